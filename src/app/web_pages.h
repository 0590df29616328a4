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

}  // namespace web_pages
