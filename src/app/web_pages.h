#pragma once
// The web pages the program opens in the desktop's browser, all in one place: the Help menu's and the
// About screen's. Pages of this project only.

namespace web_pages {

inline constexpr const char* kMakerSite = "https://dorvane.com/";
inline constexpr const char* kSetupVideo = "https://dorvane.com/cutgraph/setup-video";
inline constexpr const char* kSupportTicket = "https://dorvane.com/cutgraph/support";
inline constexpr const char* kCommunityChat = "https://dorvane.com/cutgraph/community";
inline constexpr const char* kMakerFacebook = "https://dorvane.com/facebook";
inline constexpr const char* kMakerInstagram = "https://dorvane.com/instagram";
// The About screen's pages on scratch notation and drawings, kept on the maker's site.
inline constexpr const char* kNotationMethod = "https://dorvane.com/cutgraph/ttm";
inline constexpr const char* kTurntablismDrawings = "https://dorvane.com/cutgraph/drawings";

// Not a page: the address the setup wizard gives for help with a DVS's settings.
inline constexpr const char* kSupportEmail = "support@dorvane.com";

}  // namespace web_pages
