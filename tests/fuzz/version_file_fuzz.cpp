// The published version file as the application takes it from the URL loader: the first byte picks the
// response's status, the rest is the body, handed to urlResponse, which reads the file, compares the
// versions and decides whether the notice may offer the address to the browser. One application
// object serves every input (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "ofApp.h"
#include "ofEvents.h"
#include "ofURLFileLoader.h"

namespace {

ofApp* app = nullptr;
std::ostringstream discarded;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The check's console lines would cost more than the check itself.
  std::cout.rdbuf(discarded.rdbuf());
  // The application leaves the framework's events when it goes, so it must go before they do.
  ofEvents();
  ofURLResponseEvent();
  app = new ofApp();
  std::atexit([] { delete app; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kStatuses[] = {200, 404, -1, 301};
  ofHttpResponse response;
  response.status = size > 0 ? kStatuses[data[0] % 4] : 200;
  if (size > 1) response.data.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  app->newVersionAvailable = false;
  app->latestUrlOpens = false;
  app->urlResponse(response);
  discarded.str("");
  // Only one plain https address is ever offered to the browser.
  if (app->latestUrlOpens && !ofIsHttpsAddress(app->latestUrl)) std::abort();
  if (app->newVersionAvailable && app->versionDiff <= 0) std::abort();
  return 0;
}
