/*
 * Keeps each texture's pixels in memory and creates the OpenGL texture only in bind, tagging the
 * name with the context generation it was made in. A texture whose tag differs from the live
 * generation is uploaded again, and release deletes a name only while its generation is still
 * live. Copies take the pixels but never the name, so two objects never delete one texture.
 */
#include "ofTexture.h"

#include <GL/gl.h>

#include <utility>

namespace {
// Generation of the OpenGL context that is alive, 0 when none is. A texture uploaded in an earlier
// generation has no name to delete any more; it is uploaded again when drawn.
unsigned liveContext = 0;
// Only grows, so every context gets a new generation: start gives 1, end gives 0, the next start
// gives 2, and a texture tagged 1 is uploaded anew.
unsigned contextsStarted = 0;
}  // namespace

void ofTextureContextStarted() { liveContext = ++contextsStarted; }
void ofTextureContextEnded() { liveContext = 0; }

ofTexture::~ofTexture() { release(); }

// id_ and context_ stay 0, so the copy uploads its own texture at its first bind.
ofTexture::ofTexture(const ofTexture& other)
    : pixels_(other.pixels_), width_(other.width_), height_(other.height_) {}

ofTexture& ofTexture::operator=(const ofTexture& other) {
  // setPixels releases this object's name before taking the other's pixels.
  if (this != &other) setPixels(other.pixels_, other.width_, other.height_);
  return *this;
}

void ofTexture::setPixels(std::vector<unsigned char> rgba, int width, int height) {
  release();
  pixels_ = std::move(rgba);
  width_ = width;
  height_ = height;
}

void ofTexture::clear() { setPixels({}, 0, 0); }

void ofTexture::bind() {
  if (id_ == 0 || context_ != liveContext) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    id_ = id;
    context_ = liveContext;
    return;
  }
  glBindTexture(GL_TEXTURE_2D, id_);
}

void ofTexture::release() {
  // A name from an ended context is only forgotten, never deleted.
  if (id_ != 0 && context_ != 0 && context_ == liveContext) {
    GLuint id = id_;
    glDeleteTextures(1, &id);
  }
  id_ = 0;
  context_ = 0;
}
