// The loader's answer to the version check as the check receives it: any status (the server's, or -1
// with the loader's error text), any body, delivered through the loader's response event to the
// listener the check registers, which reads the version file, compares the versions and decides whether
// the notice may offer the address to the browser. Layout: one byte picks the status, one byte gives
// the length of the error text that follows, the rest is the body. One application object serves every
// input (it joins Link, so the fuzzer runs inside the loopback-only namespace).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include "ofApp.h"
#include "ofEvents.h"
#include "ofURLFileLoader.h"
#include "version_verdict.h"

namespace {

ofApp* app = nullptr;
std::ostringstream discarded;

// What the loader gives: no answer (-1), the statuses a web server sends, and one read as it stands.
int statusFrom(const uint8_t*& data, size_t& size) {
  static const int kStatuses[] = {200, 404, -1, 301, 0, 204, 206, 500, 199, 299};
  const uint8_t pick = data[0];
  ++data;
  --size;
  if (pick < 0xF0 || size < 4) return kStatuses[pick % std::size(kStatuses)];
  int32_t raw = 0;
  std::memcpy(&raw, data, sizeof raw);
  data += sizeof raw;
  size -= sizeof raw;
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The check's console lines would cost more than the check itself.
  std::cout.rdbuf(discarded.rdbuf());
  // No address: registering the check's listener fetches nothing.
  setenv("CUTGRAPH_VERSION_FILE_URL", "", 1);
  // The application leaves the framework's events when it goes, so it must go before they do.
  ofEvents();
  ofURLResponseEvent();
  app = new ofApp();
  app->requestVersionFile();
  std::atexit([] { delete app; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ofHttpResponse response;
  response.request = {"https://example.invalid/cgversion.xml", "load", 1};
  response.status = statusFrom(data, size);
  if (size > 0) {
    const size_t errorLength = data[0] < size - 1 ? data[0] : size - 1;
    response.error.assign(reinterpret_cast<const char*>(data + 1), errorLength);
    data += 1 + errorLength;
    size -= 1 + errorLength;
  }
  response.data.assign(reinterpret_cast<const char*>(data), size);

  clearVersionVerdict(*app);
  ofNotifyEvent(ofURLResponseEvent(), response);
  discarded.str("");
  requireSoundVersionVerdict(*app, response.status);
  return 0;
}
