// The movement curve: one line strip of record positions over the visible window, coloured by the
// crossfader (and optionally by speed), faded outside the band, over the beat grid.

#include <algorithm>
#include <cmath>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofRenderer.h"

namespace {

// Truncation towards zero of a position value, the unit the range is kept in.
float truncated(float value) { return std::trunc(value); }

// The colour type's hue runs from 0 to 255 round the circle, so a turned hue wraps at 255.
float hueOnCircle(int hue) { return static_cast<float>(hue % 255); }

ofFloatColor withHue(ofColor color, int hue, float alpha) {
  color.setHue(hueOnCircle(hue));
  return ofFloatColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, alpha);
}

}  // namespace

int CurveFrame::y(float value) const {
  const float low = rangeMin - static_cast<float>(padding);
  const float high = rangeMax + static_cast<float>(padding);
  if (autoScale) return saturatedInt(ofMap(value, low, high, baseline, 0.0f));
  return saturatedInt(baseline * 0.5f + ((rangeMin + rangeMax) * 0.5f - value) / divisor);
}

void ofApp::refreshCurveColours() {
  if (invertClosed) {
    closedColor = waveColorBytes;
    closedColor.setHue(hueOnCircle(static_cast<int>(waveColorBytes.getHue() + 128.0f)));
  } else if (closedFollowsWave) {
    closedColor = waveColorBytes;
  }
  closedAlphaCache = closedAlpha;
  const ofColor* sources[2] = {&waveColorBytes, &closedColor};
  float* targets[2] = {waveColorRgb, closedColorRgb};
  for (int k = 0; k < 2; ++k) {
    targets[k][0] = sources[k]->r / 255.0f;
    targets[k][1] = sources[k]->g / 255.0f;
    targets[k][2] = sources[k]->b / 255.0f;
  }
}

ofFloatColor ofApp::curvePointColour(int crossfader, float velocity) const {
  const bool closed = xfaderCutsActive && entryIsClosed(crossfader, invertCuts);
  if (!colorVelocity) {
    if (closed) return ofFloatColor(closedColorRgb[0], closedColorRgb[1], closedColorRgb[2], closedAlphaCache);
    return ofFloatColor(waveColorRgb[0], waveColorRgb[1], waveColorRgb[2], 1.0f);
  }
  // The shifted hue lives in a local colour: the stored wave and closed colours are what a save writes.
  const int shift = saturatedInt(std::roundf(std::fabs(ofClamp(velocity, -5.0f, 5.0f) / 5.0f) * 42.0f));
  const int hue = static_cast<int>(std::trunc(baseHue)) + shift;
  if (closed) return withHue(closedColor, invertClosed ? hue + 128 : hue, closedAlphaCache);
  return withHue(waveColorBytes, hue, 1.0f);
}

void ofApp::drawCurve(const CurveWindow& window, float baseline) {
  CurveFrame frame;
  frame.firstVisible = firstVisible = window.historySize - window.visibleSamples;
  frame.scroll = window.scroll;
  frame.xScale = xScale;
  frame.baseline = curveBaseline = baseline;
  frame.divisor = curveDivisor = jogWheelMode ? 28.7f : 5.6f;
  frame.autoScale = vertScalingAuto;
  frame.bandMargin = (static_cast<float>(ofGetHeight()) - menuBarHeight()) * 0.0125f;
  rangeMinInt = -1;
  rangeMaxInt = 1;
  if (window.viewIsEmpty()) return;

  const int begin = window.viewBegin();
  const int end = window.viewEnd();
  float low = 0.0f;
  float high = 0.0f;
  bool first = true;
  for (int j = begin; j < end; ++j) {
    const float value = window.position(j);
    if (CurveFrame::drawable(value)) {
      if (first || value < low) low = truncated(value);
      if (first || value > high) high = truncated(value);
      first = false;
    }
    drawBeatGrid(window, frame, j, static_cast<int>(baseline));
  }
  if (low == 0.0f && high == 0.0f) {
    low = -1.0f;
    high = 1.0f;
  }
  frame.rangeMin = low;
  frame.rangeMax = high;
  frame.padding = saturatedInt((high - low) * 0.5f * vertCompress);
  rangeMinInt = static_cast<int>(low);
  rangeMaxInt = static_cast<int>(high);

  // Each vertex takes the colour current when it is emitted: a point outside the band keeps the
  // previous colour and makes the next ones transparent, so the strip fades out and back in.
  ofSetLineWidth(static_cast<float>(lineWidth));
  ofRenderer& renderer = ofGetCurrentRenderer();
  renderer.begin(ofPrimitive::LineStrip);
  for (int j = begin; j < end; ++j) {
    const float value = window.position(j);
    // The strip runs on past a point it cannot place, joining its neighbours.
    if (!CurveFrame::drawable(value)) continue;
    const float x = frame.x(j);
    const int y = frame.y(value);
    if (frame.insideBand(y)) {
      renderer.setColor(curvePointColour(window.crossfader(j), window.velocity(j)));
      renderer.vertex(x, static_cast<float>(y));
    } else {
      renderer.vertex(x, static_cast<float>(y));
      renderer.setColor(ofFloatColor(0, 0, 0, 0));
    }
  }
  renderer.end();
  drawXfader(window, frame);
}

void ofApp::drawBeatGrid(const CurveWindow& window, const CurveFrame& frame, int index, int height) {
  if (index <= 0 || !window.hasBeat(index) || !window.hasBeat(index - 1)) return;
  const float beat = window.beat(index);
  if (beat == window.beat(index - 1)) return;
  const bool barStart = beat == 1.0f;
  if (!barStart && beat != 2.0f && beat != 3.0f && beat != 4.0f) return;

  ofPushStyle();
  ofSetLineWidth(1);
  ofSetColor(barStart ? barLineColor : beatLineColor);
  const float x = frame.x(index);
  ofDrawLine(x, 0, x, static_cast<float>(height));
  if (barStart) {
    ofDrawLine(x - 2, 0, x + 2, 0);
    ofDrawLine(x - 2, static_cast<float>(height), x + 2, static_cast<float>(height));
  }
  ofPopStyle();
}

void ofApp::drawPlayMarker(const CurveFrame& frame, int index, int height) {
  ofPushStyle();
  ofSetColor(markerColor);
  const float x = frame.x(index);
  ofDrawLine(x, 0, x, static_cast<float>(height));
  ofDrawLine(x - 2, 0, x + 2, 0);
  ofDrawLine(x - 2, static_cast<float>(height), x + 2, static_cast<float>(height));
  ofPopStyle();
}
