#pragma once
// An RGBA colour whose channels run from 0 to limit(): 255 for bytes, 1.0 for floats. Hue and
// saturation use the same scale as the channels, so on a byte colour the hue runs from 0 to 255 round
// the circle (red at 0, green at 85, blue at 170) and 255 is red again.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

template <typename PixelType>
class ofColor_ {
 public:
  PixelType r, g, b, a;

  static constexpr float limit() {
    return std::is_floating_point<PixelType>::value ? 1.0f : float(std::numeric_limits<PixelType>::max());
  }

  // Opaque white.
  ofColor_() : ofColor_(limit(), limit(), limit(), limit()) {}
  ofColor_(float red, float green, float blue, float alpha = limit())
      : r(channel(red)), g(channel(green)), b(channel(blue)), a(channel(alpha)) {}
  explicit ofColor_(float gray, float alpha = limit()) : ofColor_(gray, gray, gray, alpha) {}
  ofColor_(const ofColor_& color, float alpha) : ofColor_(color.r, color.g, color.b, alpha) {}
  ofColor_(const ofColor_&) = default;
  ofColor_& operator=(const ofColor_&) = default;

  // The same colour on another channel scale (bytes to floats and back).
  template <typename Other, typename = std::enable_if_t<!std::is_same<Other, PixelType>::value>>
  ofColor_(const ofColor_<Other>& other) {
    const float scale = limit() / ofColor_<Other>::limit();
    r = channel(other.r * scale);
    g = channel(other.g * scale);
    b = channel(other.b * scale);
    a = channel(other.a * scale);
  }

  static ofColor_ fromHsb(float hue, float saturation, float brightness, float alpha = limit()) {
    ofColor_ color;
    color.setHsb(hue, saturation, brightness, alpha);
    return color;
  }
  // 0xRRGGBB.
  static ofColor_ fromHex(int hex, float alpha = limit()) {
    ofColor_ color;
    color.setHex(hex, alpha);
    return color;
  }

  void set(float red, float green, float blue, float alpha = limit()) { *this = ofColor_(red, green, blue, alpha); }

  void setHex(int hex, float alpha = limit()) {
    const float scale = limit() / 255.0f;
    r = channel(((hex >> 16) & 0xFF) * scale);
    g = channel(((hex >> 8) & 0xFF) * scale);
    b = channel((hex & 0xFF) * scale);
    a = channel(alpha);
  }
  int getHex() const {
    const float scale = 255.0f / limit();
    auto byte = [scale](PixelType v) { return int(std::lround(v * scale)) & 0xFF; };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
  }

  float getHue() const {
    const float maxc = std::max({float(r), float(g), float(b)});
    const float minc = std::min({float(r), float(g), float(b)});
    if (maxc == minc) return 0;  // grey has no hue
    const float range = maxc - minc;
    float sixth;
    if (float(r) == maxc) {
      sixth = (float(g) - float(b)) / range;
    } else if (float(g) == maxc) {
      sixth = 2 + (float(b) - float(r)) / range;
    } else {
      sixth = 4 + (float(r) - float(g)) / range;
    }
    float hue = sixth * limit() / 6;
    if (hue < 0) hue += limit();
    return hue;
  }
  float getSaturation() const {
    const float maxc = std::max({float(r), float(g), float(b)});
    const float minc = std::min({float(r), float(g), float(b)});
    return maxc == 0 ? 0 : (maxc - minc) / maxc * limit();
  }
  float getBrightness() const { return std::max({float(r), float(g), float(b)}); }

  // The hue wraps round the circle; saturation and brightness are clamped to 0..limit().
  void setHsb(float hue, float saturation, float brightness, float alpha) {
    saturation = std::clamp(saturation, 0.0f, limit());
    brightness = std::clamp(brightness, 0.0f, limit());
    hue = std::fmod(hue, limit());
    if (hue < 0) hue += limit();
    a = channel(alpha);
    if (saturation == 0) {
      r = g = b = channel(brightness);
      return;
    }
    const float sixth = hue * 6 / limit();
    const int sector = int(sixth) % 6;
    const float within = sixth - std::floor(sixth);
    const float s = saturation / limit();
    const float low = (1 - s) * brightness;
    const float falling = (1 - s * within) * brightness;
    const float rising = (1 - s * (1 - within)) * brightness;
    const float rgb[6][3] = {{brightness, rising, low}, {falling, brightness, low}, {low, brightness, rising},
                             {low, falling, brightness}, {rising, low, brightness}, {brightness, low, falling}};
    r = channel(rgb[sector][0]);
    g = channel(rgb[sector][1]);
    b = channel(rgb[sector][2]);
  }
  void setHsb(float hue, float saturation, float brightness) { setHsb(hue, saturation, brightness, a); }
  void setHue(float hue) { setHsb(hue, getSaturation(), getBrightness()); }
  void setSaturation(float saturation) { setHsb(getHue(), saturation, getBrightness()); }
  void setBrightness(float brightness) { setHsb(getHue(), getSaturation(), brightness); }

  bool operator==(const ofColor_& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const ofColor_& o) const { return !(*this == o); }

 private:
  // Byte channels round to the nearest value so that a hue or brightness survives a round trip.
  static PixelType channel(float value) {
    value = std::clamp(value, 0.0f, limit());
    if (std::is_floating_point<PixelType>::value) return PixelType(value);
    return PixelType(std::lround(value));
  }
};

using ofColor = ofColor_<unsigned char>;
using ofFloatColor = ofColor_<float>;
