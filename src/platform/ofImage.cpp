#include "ofImage.h"

#include <stb_image.h>


#include "ofDataPath.h"
#include "ofLog.h"
#include "ofRenderer.h"
#include "regularFile.h"

bool ofLoadImagePixels(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height,
                       std::string& error) {
  if (!isRegularFile(path)) {
    error = "not a regular file";
    width = height = 0;
    return false;
  }
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
    width = height = 0;
    return false;
  }
  rgba.assign(data, data + size_t(width) * size_t(height) * 4);
  stbi_image_free(data);
  return true;
}

template <typename PixelType>
bool ofImage_<PixelType>::load(const std::string& path) {
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  std::string error;
  // Relative names are found in the data folder, as every data file of the program is.
  if (!ofLoadImagePixels(ofToDataPath(path), rgba, width, height, error)) {
    texture_.clear();
    ofLogError("ofImage") << "couldn't load image \"" << path << "\": " << error;
    return false;
  }
  texture_.setPixels(std::move(rgba), width, height);
  return true;
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y) {
  draw(x, y, getWidth(), getHeight());
}

template <typename PixelType>
void ofImage_<PixelType>::draw(float x, float y, float width, float height) {
  if (!isAllocated()) return;
  ofGetCurrentRenderer().drawImage(texture_, x, y, width, height);
}

template class ofImage_<unsigned char>;
