#pragma once
// Opening web pages and documents with the desktop's own handler, xdg-open. It is started directly
// with an argument list, never through a shell, so nothing in an address or a file name can become a
// command. Only http:// and https:// addresses and existing regular files are opened; anything else is
// refused with a log line. Both return whether xdg-open was started; what it then does is its own
// business. The finished process is collected by a short-lived thread of its own.

#include <string>

// The address is passed on as it is; the query is not encoded.
bool ofLaunchBrowser(const std::string& url, bool uriEncodeQuery = false);

// Opens a file such as "Quick Start Guide.pdf" in the program the desktop assigns to its type.
bool ofOpenDocument(const std::string& path);
