// Colours on the 0-255 hue scale.
#include <gtest/gtest.h>

#include "ofColor.h"

namespace {

TEST(ColorTest, HueSaturationAndBrightnessOfKnownColours) {
  struct Case {
    int hex;
    float hue, saturation, brightness;
  };
  // Hue runs on a 0-255 circle, so the primaries sit a third apart: red 0, green 85, blue 170,
  // with yellow at 42.5. For 0xFCFEFF the maximum is 255 and the minimum 252, so saturation is 3 /
  // 255 * 255 = 3. Its hue of 200 degrees scales to 200 / 360 * 255 = 141.67.
  const Case cases[] = {
      {0xFF0000, 0, 255, 255},          {0x00FF00, 85, 255, 255},   {0x0000FF, 170, 255, 255},
      {0xFFFF00, 42.5f, 255, 255},      {0xFF00FF, 212.5f, 255, 255}, {0x808080, 0, 0, 128},
      {0x000000, 0, 0, 0},              {0x7F0000, 0, 255, 127},    {0xFCFEFF, 141.6667f, 3, 255},
  };
  for (const Case& c : cases) {
    const ofColor color = ofColor::fromHex(c.hex);
    EXPECT_NEAR(color.getHue(), c.hue, 0.01) << std::hex << c.hex;
    EXPECT_NEAR(color.getSaturation(), c.saturation, 0.01) << std::hex << c.hex;
    EXPECT_NEAR(color.getBrightness(), c.brightness, 0.01) << std::hex << c.hex;
  }
}

TEST(ColorTest, EveryHueSurvivesARoundTripThroughBytes) {
  // Hues go in as floats and come back from byte channels, so up to half a step of error is
  // allowed.
  for (int hue = 0; hue < 255; ++hue) {
    const ofColor color = ofColor::fromHsb(float(hue), 255, 255);
    EXPECT_NEAR(color.getHue(), hue, 0.5) << hue;
    EXPECT_EQ(color.getBrightness(), 255);
  }
  // The circle closes at 255: red again, as is any hue past it.
  EXPECT_EQ(ofColor::fromHsb(255, 255, 255).getHex(), 0xFF0000);
  EXPECT_NEAR(ofColor::fromHsb(255 + 85, 255, 255).getHue(), 85, 0.5);
}

TEST(ColorTest, SetHueKeepsSaturationBrightnessAndAlpha) {
  ofColor color = ofColor::fromHsb(200, 180, 140, 77);
  const float saturation = color.getSaturation(), brightness = color.getBrightness();
  // (200 + 128) % 255 = 73, a hue across the circle from 200.
  color.setHue(float((200 + 128) % 255));
  EXPECT_NEAR(color.getHue(), 73, 0.5);
  // The new colour is rounded to bytes before it is measured again, so saturation may drift by up
  // to 1.5.
  EXPECT_NEAR(color.getSaturation(), saturation, 1.5);
  EXPECT_NEAR(color.getBrightness(), brightness, 0.5);
  EXPECT_EQ(color.a, 77);

  ofColor grey(128);
  grey.setHue(100);  // a grey has no saturation to carry a hue
  EXPECT_EQ(grey, ofColor(128));
}

TEST(ColorTest, ConstructionHexAndChannelScales) {
  EXPECT_EQ(ofColor(), ofColor(255, 255, 255, 255));
  EXPECT_EQ(ofColor(255).a, 255);
  // 300 clamps to 255, -4 clamps to 0, and 12.6 rounds to 13, which is 0x0D.
  EXPECT_EQ(ofColor(300, -4, 12.6f).getHex(), 0xFF000D);  // channels clamp and round
  EXPECT_EQ(ofColor(ofColor(1, 2, 3), 9), ofColor(1, 2, 3, 9));
  // getHex carries only red, green and blue; the alpha of 128 is kept apart in a.
  EXPECT_EQ(ofColor::fromHex(0x0353A4, 128).getHex(), 0x0353A4);
  EXPECT_EQ(ofColor::fromHex(0x0353A4, 128).a, 128);

  // Byte channels divide by 255, so 51 becomes 0.2 and 102 becomes 0.4. Converting back gives the
  // same bytes.
  const ofFloatColor asFloat(ofColor(255, 51, 0, 102));
  EXPECT_FLOAT_EQ(asFloat.r, 1);
  EXPECT_FLOAT_EQ(asFloat.g, 0.2f);
  EXPECT_FLOAT_EQ(asFloat.a, 0.4f);
  EXPECT_EQ(ofColor(asFloat), ofColor(255, 51, 0, 102));
  // On the float colour the hue scale runs from 0 to 1 rather than 0 to 255.
  EXPECT_NEAR(ofFloatColor::fromHsb(0.5f, 1, 1).getHue(), 0.5f, 1e-6);
}

}  // namespace
