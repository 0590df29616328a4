#include "ofImage.h"

#include <stb_image.h>

#include <cstdint>

#include "ofDataPath.h"
#include "ofLog.h"
#include "ofRenderer.h"
#include "regularFile.h"

namespace {

// A 4096 x 4096 picture; the program's own are a few hundred pixels a side.
constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

}  // namespace

bool ofLoadImagePixels(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height,
                       std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = why;
    width = height = 0;
    return false;
  };
  if (const std::string problem = regularFileProblem(path); !problem.empty()) return fail(problem);
  // Some failures leave the decoder's reason empty (a GIF without a frame).
  const auto decoderFailure = [&] {
    const char* reason = stbi_failure_reason();
    return fail(reason != nullptr && *reason != '\0' ? reason : "unreadable");
  };
  int channels = 0;
  // The size comes from the header: a file of a few bytes can claim a picture of gigabytes.
  if (!stbi_info(path.c_str(), &width, &height, &channels)) return decoderFailure();
  if (int64_t{width} * height > kMaxImagePixels) {
    return fail("the image claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) return decoderFailure();
  // The decoder hands back a GIF whose screen is 0 pixels wide as an image: it has nothing to show.
  if (width <= 0 || height <= 0) {
    stbi_image_free(data);
    return fail("the image has no pixels");
  }
  rgba.assign(data, data + size_t(width) * size_t(height) * 4);
  stbi_image_free(data);
  return true;
}

ofImageFile ofReadImageFile(const std::string& path) {
  ofImageFile file;
  file.path = path;
  ofLoadImagePixels(ofToDataPath(path), file.rgba, file.width, file.height, file.error);
  return file;
}

template <typename PixelType>
bool ofImage_<PixelType>::load(const std::string& path) {
  return load(ofReadImageFile(path));
}

template <typename PixelType>
bool ofImage_<PixelType>::load(ofImageFile file) {
  if (!file.error.empty()) {
    texture_.clear();
    ofLogError("ofImage") << "couldn't load image \"" << file.path << "\": " << file.error;
    return false;
  }
  texture_.setPixels(std::move(file.rgba), file.width, file.height);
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
