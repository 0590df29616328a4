// Any text as an XML document (the settings file, the downloaded version file): the size and depth
// limits, the parser and the reading of values by tag path must neither crash nor take unbounded time.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofxXmlSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)xmlNestingDepth(text, kXmlMaxDepth);
  ofxXmlSettings xml;
  if (!xml.loadFromBuffer(text)) return 0;
  for (const char* path : {"SETTINGS:AUDIODEVICE", "SETTINGS:LEFTIN", "GRAPHICS:XFCURVE", "RUNSETUPWIZARD", "a:b:c"}) {
    (void)xml.getValue(path, 0);
    (void)xml.getValue(path, 0.0);
    (void)xml.getValue(path, std::string());
  }
  xml.setValue("RUNSETUPWIZARD", 0);
  return 0;
}
