// The crossfader's marks on the curve: an open ring where it opens, a filled dot where it closes, the
// average dot halfway between a close and the next open, the crossfader lane of layout 1 and the play
// marker.

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"

namespace {

constexpr float kMarkRadius = 5.0f;
constexpr float kAverageRadius = 7.0f;

}  // namespace

void ofApp::drawXfader(const CurveWindow& window, const CurveFrame& frame) {
  ofPushMatrix();
  ofPushStyle();
  ofSetColor(wavePresetColor);
  ofSetLineWidth(1);
  ofNoFill();
  ofBeginShape();
  avgPending = false;

  const float laneBottom = 0.95f * (static_cast<float>(ofGetHeight()) - menuBarHeight());
  const float laneHeight = static_cast<float>(ofGetHeight()) * 0.055f;
  const ofColor markColour(cutMarkerColor, 255);
  bool markerGateOpen = false;
  for (int j = window.viewBegin(); j < window.viewEnd(); ++j) {
    const int state = window.crossfader(j);
    if (layout == 1) {
      ofVertex(frame.x(j), laneBottom - std::trunc(ofMap(static_cast<float>(state), kCrossfaderClosed, kCrossfaderOpen, 0, laneHeight)));
    }
    markerGateOpen = markerGateOpen || j > 0;
    if (j <= 0 || state == window.crossfader(j - 1)) continue;
    const float value = window.position(j);
    if (!CurveFrame::drawable(value)) continue;
    const int y = frame.y(value);
    if (!frame.insideBand(y)) continue;

    ofPushStyle();
    ofSetColor(markColour);
    if (state == kCrossfaderOpen) {
      if (xOpen) {
        ofNoFill();
        ofDrawCircle(frame.x(j) - 1, static_cast<float>(y), kMarkRadius);
      }
      if (xAvg && avgPending) {
        const int k = j - (j - avgStartIndex) / 2;
        if (CurveFrame::drawable(window.position(k))) {
          ofFill();
          ofDrawCircle(frame.x(k) - 1, static_cast<float>(frame.y(window.position(k))), kAverageRadius);
        }
        avgPending = false;
      }
    } else if (state == kCrossfaderClosed) {
      if (xClose) {
        ofFill();
        ofDrawCircle(frame.x(j) - 1, static_cast<float>(y), kMarkRadius);
      }
      if (xAvg && !avgPending) {
        avgStartIndex = j;
        avgPending = true;
      }
    }
    ofPopStyle();
  }

  // The marker is the same line for every point, so drawing it once after all marks shows the same
  // picture: on top of the marks, and only when the view holds a point past the very first entry.
  if (markerGateOpen && (audioPlaying.load() || paused.load())) {
    drawPlayMarker(frame, playIndex.load(), static_cast<int>(frame.baseline));
  }
  ofEndShape(false);
  ofPopStyle();
  ofPopMatrix();
}
