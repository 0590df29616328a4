#pragma once
// An RGBA picture kept in memory and handed to OpenGL the first time it is drawn, so images and fonts
// can be loaded before a window exists and tested without one.

#include <string>
#include <vector>

class ofTexture {
 public:
  ofTexture() = default;
  ~ofTexture();
  ofTexture(const ofTexture& other);
  ofTexture& operator=(const ofTexture& other);

  // rgba holds width * height * 4 bytes, rows from the top.
  void setPixels(std::vector<unsigned char> rgba, int width, int height);
  void clear();
  bool isAllocated() const { return width_ > 0 && height_ > 0; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const std::vector<unsigned char>& getPixels() const { return pixels_; }

  // Binds the texture to GL_TEXTURE_2D, uploading it first if this context has not seen it. Needs a
  // current OpenGL context; only the OpenGL renderer calls it.
  void bind();

 private:
  void release();

  std::vector<unsigned char> pixels_;
  int width_ = 0, height_ = 0;
  unsigned id_ = 0;
  unsigned context_ = 0;  // the context generation id_ belongs to
};

// Called when the window and its OpenGL context go away: textures made in it are not deleted again.
void ofTextureContextEnded();
// Called when a window's context becomes current.
void ofTextureContextStarted();
