// An image file (window icon, splash, logo) as the program reads it from its data folder: decoded to
// RGBA rows whose size is what the picture claims, and loaded as a picture to draw.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "input_file.h"
#include "ofImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string imagePath = processFile("image", ".png");
  writeInput(imagePath, data, size);
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  std::string error;
  if (ofLoadImagePixels(imagePath, rgba, width, height, error)) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) std::abort();
  } else if (error.empty() || width != 0 || height != 0) {
    std::abort();
  }
  ofImage picture;
  if (picture.load(imagePath) != (width > 0)) std::abort();
  return 0;
}
