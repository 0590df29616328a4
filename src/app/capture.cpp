// Capture into the session history: the audio thread's audioIn appends one entry per decoder block to
// every queue; the main thread trims, clears and copies them. Neither waits for the other (history_ring.h).

#include <algorithm>
#include <string>

#include "ofApp.h"

namespace {

// Calls visit(column, values) for each queue with its part of a snapshot, in the session file's order.
template <typename Snapshot, typename Visit>
void forEachQueue(ofApp& app, Snapshot& snapshot, Visit visit) {
  visit(app.positionData, snapshot.position);
  visit(app.pitchData, snapshot.pitch);
  visit(app.xfaderData, snapshot.xfader);
  visit(app.beatSamplePosData, snapshot.beatSamplePos);
  visit(app.scratchSamplePosData, snapshot.scratchSamplePos);
  visit(app.velocityData, snapshot.velocity);
  visit(app.beatGridData, snapshot.beatGrid);
}

int limitChannel(std::atomic<int>& channel, int channels) {
  int wanted = channel.load();
  const int used = std::clamp(wanted, 1, channels);
  if (used != wanted) channel.compare_exchange_strong(wanted, used);
  return used;
}

int clampVisibleSamples(int samples) {
  return std::clamp(samples, ofApp::kMinVisibleSamples, ofApp::kMaxVisibleSamples);
}

}  // namespace

int ofApp::decoderBlockFrames() const {
  return std::clamp(static_cast<int>(decoderSetupFrames.load()), 1, kMaxDecoderFrames);
}

void ofApp::audioIn(float* input, int bufferSize, int nChannels) {
  if (input == nullptr || bufferSize <= 0 || nChannels <= 0) {
    // A buffer without frames holds no audio to decode and so no history entry, but a crossfader close
    // that arrived with it still counts.
    crossfaderFromMessages();
    countCut(crossfaderState.load());
    return;
  }
  // The stride is the buffer's own channel count, so a device reopened with fewer channels never
  // makes this read past the buffer. Channels outside the device are pulled in, and the pulled value
  // is what the Audio tab then shows.
  const int left = limitChannel(inLeftChannel, nChannels);
  const int right = limitChannel(inRightChannel, nChannels);

  // A device buffer longer than the decoder's block is captured as consecutive blocks; frames short
  // of a block wait for the next buffer.
  const int block = decoderBlockFrames();
  for (int frame = 0; frame < bufferSize; ++frame) {
    const float* samples = input + static_cast<size_t>(frame) * nChannels;
    decoderInput[2 * decoderInputFrames] = samples[left - 1];
    decoderInput[2 * decoderInputFrames + 1] = samples[right - 1];
    if (++decoderInputFrames >= block) {
      captureBlock();
      decoderInputFrames = 0;
    }
  }
}

void ofApp::captureBlock() {
  // One look at the flag for the whole block, so a pause pressed meanwhile cannot feed the decoder a
  // block whose entry is then left out (or the other way round).
  pausedSnapshot.store(paused.load());
  const bool isPaused = pausedSnapshot.load();
  if (!isPaused) timecodeReader.update(decoderInput);

  crossfaderFromMessages();
  const double jogBefore = jogPosition;
  jogWheelUpdate();
  takeBeatWithinBar();
  const int crossfader = crossfaderState;

  if (!isPaused) {
    beatSamplePos = static_cast<float>(beatSample.getPosition());
    scratchSamplePos = static_cast<float>(scratchSample.getPosition());
    appendEntry(crossfader, jogPosition - jogBefore);
  }

  int visible = visibleSamples.load();
  if (visible != clampVisibleSamples(visible)) {
    visibleSamples.compare_exchange_strong(visible, clampVisibleSamples(visible));
  }
  countCut(crossfader);
}

void ofApp::appendEntry(int crossfader, double jogTicks) {
  uint64_t entry = 0;
  if (!history.beginAppend(entry)) return;
  if (midiInputShared.jogWheelMode.load()) {
    // The jog wheel stands in for the record: position in ticks, and ticks turned in this block as the
    // velocity, so every queue keeps one entry per block.
    positionData.write(entry, static_cast<float>(jogPosition));
    pitchData.write(entry, static_cast<float>(smoothedJogSpeed));
    velocityData.write(entry, static_cast<float>(jogTicks));
  } else {
    positionData.write(entry, timecodeReader.getRelative() + positionOffset.load());
    pitchData.write(entry, timecodeReader.getPitch());
    velocityData.write(entry, timecodeReader.getVelocity());
  }
  xfaderData.write(entry, crossfader);
  beatSamplePosData.write(entry, beatSamplePos);
  scratchSamplePosData.write(entry, scratchSamplePos);
  beatGridData.write(entry, static_cast<float>(beatMarker));
  history.publish(entry);
}

void ofApp::countCut(int crossfader) {
  // Cuts count while paused too: the counter shows the hands, not the recording.
  if (crossfader != prevCrossfaderState.load() && crossfader == kCrossfaderClosed) cutCount.fetch_add(1);
  prevCrossfaderState.store(crossfader);
}

void ofApp::togglePause() {
  audioPlaying.store(false);
  const bool nowPaused = !paused.load();
  paused.store(nowPaused);
  if (nowPaused) {
    keyPressed('0');
  } else {
    scrollOffset.store(0);
    realignBeatToLink();
  }
}

void ofApp::trimHistory() {
  // All seven queues are trimmed together, the beat grid too, so they stay in step.
  const size_t keep = keptHistory();
  const size_t size = history.size();
  if (size > keep) history.dropOldest(std::min<size_t>(kTrimsPerFrame, size - keep));
  if (const uint64_t dropped = history.takeDropped()) {
    tellUser("The history was full while the program was held up: the newest " + std::to_string(dropped) +
             " captured buffers were not recorded.");
  }
}

size_t ofApp::keptHistory() const { return static_cast<size_t>(std::max(0, maxHistory - 1000)); }

void ofApp::updateVisibleSamples() {
  if (zoomFactor == zoomFactorPrev) return;
  visibleSamples.store(clampVisibleSamples(kMinVisibleSamples * zoomFactor));
  zoomFactorPrev = zoomFactor;
}

void ofApp::nukePartialData() {
  const size_t keep = keptHistory();
  if (keep == 0) return;
  const HistoryRing::View view = history.view();
  for (size_t i = view.size() > keep ? view.size() - keep : 0; i < view.size(); ++i) zeroEntry(view.entry(i));
  // The newest position is now 0, and the next one continues from there.
  positionOffset.store(0.0f - timecodeReader.getRelative());
}

void ofApp::copyVisibleHistory(CurveWindow& window) {
  window.positions.clear();
  window.xfader.clear();
  window.velocities.clear();
  window.beatGrid.clear();
  window.visibleSamples = clampVisibleSamples(visibleSamples.load());
  // No upper bound is kept on the scroll offset; a view past the oldest entry is simply empty.
  window.scroll = std::max(0, scrollOffset.load());
  const HistoryRing::View view = history.view();
  window.historySize = static_cast<int>(view.size());
  if (window.viewIsEmpty()) return;
  // The entry left of the view is copied too: the grid and the marks compare with it.
  window.first = std::max(0, window.viewBegin() - 1);
  const size_t from = static_cast<size_t>(window.first);
  const size_t to = static_cast<size_t>(window.viewEnd());
  positionData.copyRange(view, from, to, window.positions);
  xfaderData.copyRange(view, from, to, window.xfader);
  velocityData.copyRange(view, from, to, window.velocities);
  beatGridData.copyRange(view, from, to, window.beatGrid);
}

void ofApp::copyHistory(HistorySnapshot& out) {
  // One view for all seven, so the copies are in step whatever the audio thread appends meanwhile.
  const HistoryRing::View view = history.view();
  forEachQueue(*this, out, [&view](const auto& column, auto& values) {
    values.clear();
    column.copyRange(view, 0, view.size(), values);
  });
}

void ofApp::storeHistory(const HistorySnapshot& in) {
  const size_t most = keptHistory();
  const HistoryRing::View view = history.view();
  forEachQueue(*this, in, [&view, most](auto& column, const auto& values) {
    const size_t count = std::min({values.size(), view.size(), most});
    for (size_t i = 0; i < count; ++i) column.write(view.entry(i), values[i]);
  });
}

void ofApp::zeroEntry(uint64_t entry) {
  positionData.write(entry, 0.0f);
  pitchData.write(entry, 0.0f);
  velocityData.write(entry, 0.0f);
  xfaderData.write(entry, 0);
  beatSamplePosData.write(entry, 0.0f);
  scratchSamplePosData.write(entry, 0.0f);
}
