// An image file (window icon, splash, logo) as the program reads it from its data folder: decoded to
// RGBA rows whose size is what the picture claims, and loaded as a picture to draw.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ofImage.h"

namespace {

std::string imagePath() {
  static const std::string path = "/tmp/cutgraph-fuzz-image-" + std::to_string(getpid()) + ".png";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(imagePath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  std::string error;
  if (ofLoadImagePixels(imagePath(), rgba, width, height, error)) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) std::abort();
  } else if (error.empty() || width != 0 || height != 0) {
    std::abort();
  }
  ofImage picture;
  if (picture.load(imagePath()) != (width > 0)) std::abort();
  return 0;
}
