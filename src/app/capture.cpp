// Capture into the session history: the audio thread's audioIn appends one entry per decoder block to
// every queue; the main thread trims, clears and copies them. All queue access holds historyLock.

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "ofApp.h"

namespace {

// Replaces the newest `keep` values by zeros; a shorter queue becomes `keep` zeros.
template <typename T>
void zeroNewest(HistoryQueue<T>& queue, size_t keep) {
  if (queue.size() < keep) {
    queue.assign(keep, T{});
    return;
  }
  for (size_t i = queue.size() - keep; i < queue.size(); ++i) queue[i] = T{};
}

template <typename T>
void dropOldestAbove(HistoryQueue<T>& queue, size_t keep) {
  if (queue.size() > keep) queue.pop_front();
}

// The 1-based channel to read, limited to the buffer's channels. A limited value is written back, unless
// the main thread has chosen another one meanwhile.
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
  if (input == nullptr || bufferSize <= 0 || nChannels <= 0) return;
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
  if (!paused.load()) timecodeReader.update(decoderInput);
  const bool isPaused = paused.load();
  pausedSnapshot.store(isPaused);

  crossfaderFromMessages();
  const double jogBefore = jogPosition;
  jogWheelUpdate();
  takeBeatWithinBar();
  const int crossfader = crossfaderState;

  if (!isPaused) {
    beatSamplePos = static_cast<float>(beatSample.getPosition());
    scratchSamplePos = static_cast<float>(scratchSample.getPosition());
  }
  {
    std::lock_guard<HistoryLock> hold(historyLock);
    if (!isPaused) {
      if (jogWheelMode) {
        // The jog wheel stands in for the record: position in ticks, and ticks turned in this block
        // as the velocity, so every queue keeps one entry per block.
        positionData.push_back(static_cast<float>(jogPosition));
        pitchData.push_back(static_cast<float>(smoothedJogSpeed));
        velocityData.push_back(static_cast<float>(jogPosition - jogBefore));
      } else {
        positionData.push_back(timecodeReader.getRelative() + positionOffset.load());
        pitchData.push_back(timecodeReader.getPitch());
        velocityData.push_back(timecodeReader.getVelocity());
      }
      xfaderData.push_back(crossfader);
      beatSamplePosData.push_back(beatSamplePos);
      scratchSamplePosData.push_back(scratchSamplePos);
      beatGridData.push_back(static_cast<float>(beatMarker));
    }
    dropOldestAbove(beatGridData, static_cast<size_t>(maxHistory - 1000));
  }

  int visible = visibleSamples.load();
  if (visible != clampVisibleSamples(visible)) {
    visibleSamples.compare_exchange_strong(visible, clampVisibleSamples(visible));
  }

  // Cuts count while paused too: the counter shows the hands, not the recording.
  if (crossfader != prevCrossfaderState.load() && crossfader == 0) cutCount.fetch_add(1);
  prevCrossfaderState.store(crossfader);
}

void ofApp::togglePause() {
  audioPlaying = false;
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
  const size_t keep = static_cast<size_t>(maxHistory - 1000);
  std::lock_guard<HistoryLock> hold(historyLock);
  for (int pass = 0; pass < 100 && positionData.size() > keep; ++pass) {
    positionData.pop_front();
    dropOldestAbove(pitchData, keep);
    dropOldestAbove(velocityData, keep);
    dropOldestAbove(xfaderData, keep);
    dropOldestAbove(beatSamplePosData, keep);
    dropOldestAbove(scratchSamplePosData, keep);
  }
}

void ofApp::updateVisibleSamples() {
  if (zoomFactor == zoomFactorPrev) return;
  visibleSamples.store(clampVisibleSamples(kMinVisibleSamples * zoomFactor));
  zoomFactorPrev = zoomFactor;
}

void ofApp::nukePartialData() {
  if (maxHistory <= 1000) return;
  const size_t keep = static_cast<size_t>(maxHistory - 1000);
  std::lock_guard<HistoryLock> hold(historyLock);
  zeroNewest(positionData, keep);
  zeroNewest(pitchData, keep);
  zeroNewest(velocityData, keep);
  zeroNewest(xfaderData, keep);
  zeroNewest(beatSamplePosData, keep);
  zeroNewest(scratchSamplePosData, keep);
  positionOffset.store(positionData.back() - timecodeReader.getRelative());
}

void ofApp::copyVisibleHistory(CurveWindow& window) {
  window.positions.clear();
  window.xfader.clear();
  window.velocities.clear();
  window.beatGrid.clear();
  window.visibleSamples = clampVisibleSamples(visibleSamples.load());
  // No upper bound is kept on the scroll offset; a view past the oldest entry is simply empty.
  window.scroll = std::max(0, scrollOffset.load());
  // Room for the view and the entry left of it, made before taking the lock: the audio thread spins
  // on it, so nothing under it may allocate.
  const size_t most = static_cast<size_t>(window.visibleSamples) + 1;
  window.positions.reserve(most);
  window.xfader.reserve(most);
  window.velocities.reserve(most);
  window.beatGrid.reserve(most);

  std::lock_guard<HistoryLock> hold(historyLock);
  window.historySize = static_cast<int>(positionData.size());
  if (window.viewIsEmpty()) return;
  // The entry left of the view is copied too: the grid and the marks compare with it.
  window.first = std::max(0, window.viewBegin() - 1);
  const size_t from = static_cast<size_t>(window.first);
  const size_t to = static_cast<size_t>(window.viewEnd());
  positionData.copyRange(from, to, window.positions);
  // The others are read from their newest ends in step with it: the beat grid, trimmed apart, can be
  // shorter or longer.
  const long size = static_cast<long>(positionData.size());
  auto copyAligned = [&](const auto& queue, auto& out, auto missing) {
    const long shift = static_cast<long>(queue.size()) - size;
    for (size_t i = from; i < to; ++i) {
      const long at = static_cast<long>(i) + shift;
      out.push_back(at >= 0 ? queue[static_cast<size_t>(at)] : missing);
    }
  };
  copyAligned(xfaderData, window.xfader, 0);
  copyAligned(velocityData, window.velocities, 0.0f);
  copyAligned(beatGridData, window.beatGrid, std::numeric_limits<float>::quiet_NaN());
}

void ofApp::copyHistory(HistorySnapshot& out) {
  // Room for the fullest queue, made before taking the lock: nothing under it may allocate.
  for (auto* values : {&out.position, &out.pitch, &out.beatSamplePos, &out.scratchSamplePos, &out.velocity,
                       &out.beatGrid}) {
    values->clear();
    values->reserve(kHistoryCapacity);
  }
  out.xfader.clear();
  out.xfader.reserve(kHistoryCapacity);

  std::lock_guard<HistoryLock> hold(historyLock);
  positionData.copyRange(0, positionData.size(), out.position);
  pitchData.copyRange(0, pitchData.size(), out.pitch);
  xfaderData.copyRange(0, xfaderData.size(), out.xfader);
  beatSamplePosData.copyRange(0, beatSamplePosData.size(), out.beatSamplePos);
  scratchSamplePosData.copyRange(0, scratchSamplePosData.size(), out.scratchSamplePos);
  velocityData.copyRange(0, velocityData.size(), out.velocity);
  beatGridData.copyRange(0, beatGridData.size(), out.beatGrid);
}

void ofApp::storeHistory(const HistorySnapshot& in) {
  const size_t most = static_cast<size_t>(std::max(0, maxHistory - 1000));
  auto store = [most](auto& queue, const auto& values) {
    const size_t count = std::min({values.size(), queue.size(), most});
    for (size_t i = 0; i < count; ++i) queue[i] = values[i];
  };
  std::lock_guard<HistoryLock> hold(historyLock);
  store(positionData, in.position);
  store(pitchData, in.pitch);
  store(xfaderData, in.xfader);
  store(beatSamplePosData, in.beatSamplePos);
  store(scratchSamplePosData, in.scratchSamplePos);
  store(velocityData, in.velocity);
  store(beatGridData, in.beatGrid);
}
