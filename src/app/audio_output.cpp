// Audio output: the beat loop and the scratch sample, live or replayed from the history, and the replay's
// cues, nudges, start and stop.

#include <algorithm>

#include "ofApp.h"

namespace {

// What one history entry gives the scratch sample: its crossfader state and its pitch. With no entry
// (a history not yet filled) the crossfader reads closed and the record stands.
struct ScratchEntry {
  int crossfader = kCrossfaderClosed;
  float pitch = 0.0f;
};

}  // namespace

void ofApp::audioOut(float* output, int bufferSize, int nChannels) {
  if (output == nullptr || bufferSize <= 0 || nChannels <= 0) return;
  const int block = decoderBlockFrames();
  // A new decoder block length starts a new entry with this buffer: finishing the old entry's count
  // in the new length would put every later entry across two device buffers.
  if (block != outputEntryFrames) {
    outputEntryFrames = block;
    outputFramesIntoEntry = 0;
  }
  // The buffer is played entry by entry: a device buffer longer than the decoder block holds several
  // entries, and a shorter one part of an entry, which the next buffer goes on with.
  for (int frame = 0; frame < bufferSize;) {
    if (outputFramesIntoEntry >= block) outputFramesIntoEntry = 0;
    // Taken per entry, so a setting changed together with a cue applies from the cued entry on.
    const AudioOutputSettings settings = audioOutputShared.read();
    const HistoryRing::View view = history.view();
    // The entry this span plays; the advance moves on from it only if no cue moved it meanwhile.
    const int index = playIndex.load();
    if (outputFramesIntoEntry == 0) {
      const int crossfader = view.empty() ? kCrossfaderClosed : xfaderData.at(replayEntry(view, index));
      xfaderGain.store(rampedCrossfaderGain(xfaderGain.load(), entryIsOpen(crossfader, settings.invertCuts),
                                            settings.xfaderCurve));
    }
    const int frames = std::min(bufferSize - frame, block - outputFramesIntoEntry);
    // Decided once per span: only an entry that was replayed moves the replay on, also when RETURN
    // starts or stops it between two entries of one buffer.
    const bool replay = audioPlaying.load();
    if (settings.playbackEnabled) {
      mixEntryFrames(output + static_cast<size_t>(frame) * nChannels, frames, nChannels, replay ? &index : nullptr,
                     settings, view);
    }
    frame += frames;
    outputFramesIntoEntry += frames;
    if (outputFramesIntoEntry >= block && settings.playbackEnabled && replay) advanceReplay(index, settings, view);
  }
}

void ofApp::mixEntryFrames(float* output, int frames, int stride, const int* replayIndex,
                           const AudioOutputSettings& settings, const HistoryRing::View& view) {
  const bool replay = replayIndex != nullptr;
  const bool silent = !replay && paused.load();
  ScratchEntry entry;
  if (!view.empty()) {
    const uint64_t at = replay ? replayEntry(view, *replayIndex) : view.end - 1;
    entry = {xfaderData.at(at), pitchData.at(at)};
  }
  // Live, only an open crossfader sounds the sample and the replay's switches do not apply.
  const bool cutsGate = replay ? settings.cutsActive : true;
  const bool open = replay ? entryIsOpen(entry.crossfader, settings.invertCuts) : entry.crossfader == kCrossfaderOpen;
  const float speed = finiteSpeed(static_cast<double>(entry.pitch) * settings.scratchRateRatio *
                                  (replay ? settings.pitchMultiplier : 1.0f));
  const float rampGain = replay && settings.cutsActive ? xfaderGain.load() : 1.0f;
  const OutputPair pair = outputPairFor(settings, stride);

  for (int i = 0; i < frames; ++i) {
    double mix = 0.0;
    if (!silent) {
      if (cutsGate && !open) {
        scratchGain = 0.0f;
      } else {
        smoothedScratchSpeed = smoothedSpeed(smoothedScratchSpeed, scratchSpeed);
        scratchGain = scratchGainFor(smoothedScratchSpeed, settings.scratchVolume);
      }
      scratchSpeed = speed;
      const double beat = beatSample.play(settings.beatSpeed) * settings.beatVolume;
      const double scratch = scratchSample.play(scratchSpeed) * scratchGain * rampGain;
      mix = beat + scratch;
    }
    mixSample = mix;
    stereoMixer.stereo(mixSample, stereoOut, 0.5);
    float* frame = output + static_cast<size_t>(i) * stride;
    frame[pair.left] = static_cast<float>(stereoOut[0]);
    frame[pair.right] = static_cast<float>(stereoOut[1]);
  }
}

uint64_t ofApp::replayEntry(const HistoryRing::View& view, int index) {
  const int last = static_cast<int>(view.size()) - 1;
  return view.entry(static_cast<size_t>(std::clamp(index, 0, last)));
}

void ofApp::advanceReplay(int index, const AudioOutputSettings& settings, const HistoryRing::View& view) {
  const int n = static_cast<int>(view.size());
  // Past the view's right edge the view scrolls along; a view scrolled back past the oldest entry
  // stays where it is.
  int scroll = scrollOffset.load();
  if (scroll > 0 && scroll <= n && index >= n - scroll) scrollOffset.compare_exchange_strong(scroll, scroll - 1);
  if (index + 1 < n) {
    playIndex.compare_exchange_strong(index, std::max(0, index + 1));
  } else if (settings.loopSession) {
    playIndex.compare_exchange_strong(index, std::max(0, n - visibleSamples.load()));
  } else if (playIndex.load() == index) {
    // The end rule applies as soon as the newest entry has played, so no buffer reads past it. A replay
    // cued again meanwhile goes on.
    audioPlaying.store(false);
  }
}

int ofApp::cueIndex(const HistoryRing::View& view) const {
  const int n = static_cast<int>(view.size());
  return std::clamp(n - scrollOffset.load() - visibleSamples.load(), 0, std::max(0, n - 1));
}

void ofApp::setScratchCue(double cuePoint) {
  nudgeOffset = 0.0f;
  const HistoryRing::View view = history.view();
  const int index = cueIndex(view);
  playIndex.store(index);
  scratchSample.setPosition(scratchCueOffset + cuePoint);
  if (audioPlaying.load() && !view.empty()) beatSample.setPosition(beatSamplePosData.at(view.entry(index)));
}

void ofApp::cueReset() {
  scratchCueOffset = 0.0f;
  nudgeOffset = 0.0f;
  const HistoryRing::View view = history.view();
  const int index = cueIndex(view);
  playIndex.store(index);
  if (view.empty()) return;
  scratchSample.setPosition(scratchSamplePosData.at(view.entry(index)));
  if (audioPlaying.load() || paused.load()) beatSample.setPosition(beatSamplePosData.at(view.entry(index)));
}

void ofApp::nudgeScratch(float amount) {
  nudgePending = true;
  scratchCueOffset += amount;
  nudgeOffset += amount;
}

void ofApp::startStopReplay() {
  if (nudgePending) {
    scratchSample.setPosition(scratchSample.getPosition() + nudgeOffset);
    nudgePending = false;
    nudgeOffset = 0.0f;
  }
  audioPlaying.store(!audioPlaying.load());
}

void ofApp::publishAudioOutputSettings() {
  // The chosen pair goes as chosen: the audio thread holds it to the buffer's channels (outputPairFor),
  // and the default output uses its first two whatever the pair.
  audioOutputShared.publish({audioPlaybackEnabled, xfaderCutsActive, invertCuts, loopSession, onboardAudioOut,
                             outLeftChannel, outRightChannel, xfaderCurve, beatVolume, scratchVolume,
                             pitchMultiplier, beatSpeed, scratchRateRatio});
}
