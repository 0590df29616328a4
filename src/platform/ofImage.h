#pragma once
// A picture loaded from a PNG or JPEG file (stb_image), drawn tinted by the current colour. The file
// is read into memory by load and reaches OpenGL on the first draw. Decoding may be done ahead on any
// thread with ofReadImageFile, and the result handed to load.

#include <string>
#include <type_traits>
#include <vector>

#include "ofTexture.h"

// An image file as read and decoded, or why it could not be.
struct ofImageFile {
  std::string path;  // as asked for
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  std::string error;  // empty when the pixels are there
};

// Any thread. Relative names are found in the data folder, as every data file of the program is.
ofImageFile ofReadImageFile(const std::string& path);

template <typename PixelType>
class ofImage_ {
  static_assert(std::is_same<PixelType, unsigned char>::value, "only 8-bit images are supported");

 public:
  // False when the file cannot be read or decoded; the image is then empty and the reason is logged.
  bool load(const std::string& path);
  // The same with a file read ahead.
  bool load(ofImageFile file);
  void clear() { texture_.clear(); }
  bool isAllocated() const { return texture_.isAllocated(); }
  float getWidth() const { return float(texture_.getWidth()); }
  float getHeight() const { return float(texture_.getHeight()); }
  // Top left corner at (x, y), at the image's own size or stretched to width x height. An empty image
  // draws nothing.
  void draw(float x, float y);
  void draw(float x, float y, float width, float height);

 private:
  ofTexture texture_;
};

using ofImage = ofImage_<unsigned char>;

// Reads an image file as RGBA rows from the top. On failure returns false and sets error: also for a
// picture without pixels or one whose header claims more than 4096 x 4096 pixels' worth.
bool ofLoadImagePixels(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height,
                       std::string& error);
