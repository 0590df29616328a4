// The main screen: background, the rounded panels of the chosen layout, the waveform panel of layout 3
// and the movement curve with its grid and marks.

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"

namespace {

// One screen layout, as fractions of the height below the menu bar.
struct LayoutPanels {
  int layout;
  float mainHeight;
  float lowerOffset;  // 0: no lower panel
  float lowerHeight;
  float baseline;     // of the curve
  bool waveform;      // the lower panel shows the scratch sample
};

constexpr LayoutPanels kLayouts[] = {
    {1, 0.8825f, 0.895f, 0.08f, 0.8575f, false},
    {2, 0.975f, 0.0f, 0.0f, 0.95f, false},
    {3, 0.8025f, 0.815f, 0.16f, 0.7775f, true},
};

const LayoutPanels* panelsOf(int layout) {
  for (const LayoutPanels& panels : kLayouts) {
    if (panels.layout == layout) return &panels;
  }
  return nullptr;
}

constexpr float kPanelRadius = 10.0f;

}  // namespace

void ofApp::drawMain() {
  if (flashFrames > 0) --flashFrames;
  ofBackground(backgroundColor);

  const float menuHeight = menuBarHeight();
  const float height = static_cast<float>(ofGetHeight()) - menuHeight;
  const float width = static_cast<float>(ofGetWidth()) - 40.0f;
  xScale = 984.0f / width * static_cast<float>(zoomFactor);
  drawWidth = static_cast<int>(width);
  const LayoutPanels* panels = panelsOf(layout);
  if (panels == nullptr) return;

  ofPushMatrix();
  ofTranslate(20, menuHeight + 20);
  ofPushStyle();
  ofPushMatrix();
  ofTranslate(0, -10);
  ofSetColor(panelColor);
  ofFill();
  ofDrawRectRounded(0, 0, width, panels->mainHeight * height, kPanelRadius);
  panelHeight = static_cast<int>(panels->mainHeight * height);
  if (panels->lowerOffset > 0.0f) {
    ofTranslate(0, panels->lowerOffset * height);
    ofPushStyle();
    ofSetColor(lowerPanelColor);
    ofDrawRectRounded(0, 0, width, panels->lowerHeight * height, kPanelRadius);
    ofPopStyle();
    if (panels->waveform) {
      drawWavFile(0, static_cast<int>(0.01f * static_cast<float>(ofGetHeight())), static_cast<int>(width),
                  static_cast<int>(0.14f * height));
    }
  }
  ofPopMatrix();
  ofPopStyle();

  copyVisibleHistory(curveWindow);
  drawCurve(curveWindow, panels->baseline * height);
  ofPopMatrix();
}
