// The beat loops, the scratch sample and the waveform panel that shows the scratch sample around its
// play position.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "ofApp.h"
#include "ofDataPath.h"
#include "ofGraphics.h"
#include "ofStringUtils.h"

namespace {

const char* const kScratchSamplePath = "/sounds/Dorvane_sentence_1.wav";
constexpr float kNoColumnMax = -10000000.0f;  // a column that read no value keeps these
constexpr float kNoColumnMin = 1000000.0f;
constexpr int kStandInStreamRate = 44100;  // a stored rate of 0 is opened as this

// The start of the text after "SampleRate: " in a sample's header summary, cut to five characters
// as the rate text is kept.
std::string rateText(const std::string& summary) {
  const std::vector<std::string> pieces = ofSplitString(summary, "SampleRate: ");
  return pieces.size() > 1 ? pieces[1].substr(0, 5) : std::string();
}

}  // namespace

void ofApp::setupBeatData() {
  beats = {{
      {"/sounds/beat1.wav", 77.25, 3.118, 37.306},
      {"/sounds/beat2.wav", 112.53, 2.012, 17.062},
      {"/sounds/beat3.wav", 133.0, 1.81, 7.239},
  }};
}

void ofApp::loadBeat(int row) {
  beatSample.load(beatSoundPath(row), 0);
  takeBeatLoopTempo(beats[beatRow(row)].bpm);
  if (!paused.load()) realignBeatToLink();
}

size_t ofApp::beatRow(int row) const {
  return static_cast<size_t>(std::clamp(row, 0, static_cast<int>(beats.size()) - 1));
}

std::string ofApp::beatSoundPath(int row) const { return ofToDataPath("", true) + beats[beatRow(row)].soundPath; }

void ofApp::realignBeatToLink() {
  const BeatEntry& beat = beats[beatRow(currentBeat)];
  beatSample.setPosition(0.25 * beat.barSeconds * link.getPhase() / beat.fileSeconds);
}

float ofApp::rateRatio(const maxiSample& sample) const {
  const double streamRate = streamSampleRate > 0 ? streamSampleRate : kStandInStreamRate;
  return static_cast<float>(sample.getSampleRate() / streamRate);
}

void ofApp::updateRateRatios() {
  beatSpeed = rateRatio(beatSample);
  scratchRateRatio = rateRatio(scratchSample);
}

void ofApp::loadSamples() {
  startLoadingSamples();
  finishLoadingSamples();
}

void ofApp::startLoadingSamples() {
  samplesLoading = std::async(std::launch::async, [this] { readSampleFiles(); });
}

void ofApp::readSampleFiles() {
  setupBeatData();
  beatSample.load(beatSoundPath(currentBeat), 0);
  scratchSample.load(ofToDataPath("", true) + kScratchSamplePath, 0);
  waveformSample = scratchSample;
  fillWavDrawBuffer(180 * uiScale);
  scratchSample.setPosition(0.761);
}

void ofApp::finishLoadingSamples() {
  samplesLoading.get();
  takeBeatLoopTempo(beats[beatRow(currentBeat)].bpm);
  if (!paused.load()) realignBeatToLink();
  // The summary writes the data size to the console without a line end; the ratio follows it.
  beatSampleRateText = rateText(beatSample.getSummary());
  beatSpeed = rateRatio(beatSample);
  std::cout << beatSpeed << std::endl;

  beatSampleRateText = rateText(scratchSample.getSummary());
  scratchRateRatio = rateRatio(scratchSample);
  std::cout << scratchRateRatio << std::endl;
}

void ofApp::fillWavDrawBuffer(int columns) {
  columns = std::max(columns, 1);
  // Sized for the columns asked for, so the largest interface scales get all of theirs.
  wavDrawMax.assign(static_cast<size_t>(columns), kNoColumnMax);
  wavDrawMin.assign(static_cast<size_t>(columns), kNoColumnMin);
  wavSamplesPerColumn = static_cast<int>(waveformSample.getLength() / 2 / columns);
  std::vector<double> column(static_cast<size_t>(std::max(wavSamplesPerColumn, 0)));
  for (int i = 0; i < columns && wavSamplesPerColumn >= 1; ++i) {
    float highest = kNoColumnMax;
    float lowest = kNoColumnMin;
    waveformSample.playOnce(column.data(), column.size());
    for (const double read : column) {
      const float value = static_cast<float>(read);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    wavDrawMax[static_cast<size_t>(i)] = highest;
    wavDrawMin[static_cast<size_t>(i)] = lowest;
  }
}

void ofApp::drawWavColumn(int column, float x, float midY, float height) {
  // Columns past either end of the sample, or that read nothing, are left blank.
  if (column < 0 || column >= static_cast<int>(wavDrawMax.size())) return;
  const float highest = wavDrawMax[static_cast<size_t>(column)];
  const float lowest = wavDrawMin[static_cast<size_t>(column)];
  if (highest < lowest) return;
  ofDrawLine(x, midY, x, midY + height * highest * 0.5f);
  ofDrawLine(x, midY, x, midY + height * lowest * 0.5f);
}

void ofApp::drawWavFile(int x, int y, int w, int h) {
  ofPushStyle();
  ofSetColor(ofColor(cutMarkerColor, 255));
  ofFill();
  ofSetLineWidth(1);

  wavePlayPos = static_cast<float>(scratchSample.getPosition());
  if (nudgePending) wavePlayPos += nudgeOffset;
  const int columns = static_cast<int>(wavDrawMax.size());
  const int cx = x + w / 2;
  wavePlayColumn = static_cast<int>(wavePlayPos * static_cast<float>(columns));
  if (w > 1) {
    const float midY = static_cast<float>(y + h / 2);
    for (int i = 0; i < w / 2 && i < columns; ++i) {
      drawWavColumn(wavePlayColumn + i, static_cast<float>(cx + i), midY, static_cast<float>(h));
    }
    for (int j = 1; w > 3 && j < w / 2 && wavePlayColumn - j >= 0; ++j) {
      drawWavColumn(wavePlayColumn - j, static_cast<float>(cx - j), midY, static_cast<float>(h));
    }
  }

  ofPushStyle();
  ofFill();
  ofSetLineWidth(1);
  ofSetColor(markerColor);
  const float playX = static_cast<float>(cx);
  ofDrawLine(playX, static_cast<float>(y) * 0.5f, playX, static_cast<float>(h));
  ofSetPolyMode(OF_POLY_WINDING_NONZERO);
  ofBeginShape();
  ofVertex(playX, static_cast<float>(h));
  ofVertex(playX - 4, static_cast<float>(h) + 1.5f * static_cast<float>(y));
  ofVertex(playX + 4, static_cast<float>(h) + 1.5f * static_cast<float>(y));
  ofEndShape();
  ofPopStyle();
  ofPopStyle();
}
