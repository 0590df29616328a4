#include "maxiSample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>

#include "maxiSettings.h"

namespace {

// The one place this player writes to the console.
void writeConsole(const std::string& text) { std::cout << text << std::flush; }

constexpr double kFullScale = 32767.0;

// The step is the caller's speed as it stands: callers already scale it by file rate ÷ stream rate,
// so dividing it again by the whole ratio of the two rates would play a file recorded at a higher
// rate than the stream's never (a ratio of 0) and one played on a stream at twice its rate or more an
// octave or further too low.
double advanced(double position, double speed, double length) {
  if (!std::isfinite(speed)) return position;
  position += speed;
  if (speed >= 0) {
    if (position >= length - 1) position = 1;
  } else if (position < 0) {
    position = length;
  }
  return position;
}

// Reads between the two frames around position; positions outside the data read its first or last frame.
double interpolated(const std::vector<int16_t>& frames, double position) {
  const size_t last = frames.size() - 1;
  const double at = std::clamp(position, 0.0, static_cast<double>(last));
  const size_t i = static_cast<size_t>(at);
  const size_t j = std::min(i + 1, last);
  const double fraction = at - static_cast<double>(i);
  return frames[i] + (frames[j] - frames[i]) * fraction;
}

}  // namespace

maxiSample::maxiSample(const maxiSample& other) { *this = other; }

maxiSample& maxiSample::operator=(const maxiSample& other) {
  if (this == &other) return *this;
  header_ = other.header_;
  header_.sampleRate = maxiSettings::sampleRate;
  replaceFrames(other.owned_);
  position_.store(0.0);
  return *this;
}

maxiSample::~maxiSample() { writeConsole("freeing SampleData\n"); }

bool maxiSample::load(const std::string& path, int channel) {
  auto wav = readWavChannel(path, channel);
  if (!wav) {
    replaceFrames(nullptr);
    header_.dataSize = 0;
    writeConsole("ERROR: Could not load sample.\n");
    return false;
  }
  header_ = wav->header;
  const size_t length = wav->frames.size();
  replaceFrames(std::make_shared<const Frames>(std::move(wav->frames)));
  writeConsole("Ch: " + std::to_string(header_.channels) + ", len: " + std::to_string(length) + "\n");
  return true;
}

double maxiSample::play(double speed) {
  const Frames* frames = acquireFrames();
  double value = 0.0;
  if (frames && !frames->empty()) {
    const double length = static_cast<double>(frames->size());
    double position = position_.load();
    double next = advanced(position, speed, length);
    while (!position_.compare_exchange_weak(position, next)) next = advanced(position, speed, length);
    value = interpolated(*frames, next);
  }
  releaseFrames();
  return value / kFullScale;
}

double maxiSample::playOnce() {
  double value = 0.0;
  playOnce(&value, 1);
  return value;
}

void maxiSample::playOnce(double* values, size_t count) {
  std::fill_n(values, count, 0.0);
  const Frames* frames = acquireFrames();
  if (frames) {
    const double steps = static_cast<double>(count);
    double position = position_.load();
    while (!position_.compare_exchange_weak(position, position + steps)) {
    }
    const double length = static_cast<double>(frames->size());
    for (size_t i = 0; i < count; ++i) {
      const double next = position + 1 + static_cast<double>(i);
      if (next >= 0 && next < length) values[i] = (*frames)[static_cast<size_t>(next)] / kFullScale;
    }
  }
  releaseFrames();
}

void maxiSample::setPosition(double fraction) {
  fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  position_.store(static_cast<double>(length_.load()) * fraction);
}

double maxiSample::getPosition() const {
  const long length = length_.load();
  return length > 0 ? position_.load() / static_cast<double>(length) : 0.0;
}

long maxiSample::getLength() const { return header_.dataSize / 2; }

std::string maxiSample::getSummary() const {
  writeConsole(std::to_string(header_.dataSize));
  char text[256];
  std::snprintf(text, sizeof text,
                " Format: %d\n Channels: %d\n SampleRate: %d\n ByteRate: %d\n BlockAlign: %d\n"
                " BitsPerSample: %d\n DataSize: %d\n",
                header_.format, header_.channels, header_.sampleRate, header_.byteRate, header_.blockAlign,
                header_.bitsPerSample, header_.dataSize);
  return text;
}

// Announces the block about to be read; the re-check makes sure the main thread, which exchanges the
// block before it looks at playing_, either sees this announcement or has already published a newer
// block that the loop then takes instead.
const maxiSample::Frames* maxiSample::acquireFrames() {
  const Frames* frames = frames_.load();
  for (;;) {
    playing_.store(frames);
    const Frames* current = frames_.load();
    if (current == frames) return frames;
    frames = current;
  }
}

void maxiSample::releaseFrames() { playing_.store(nullptr); }

void maxiSample::replaceFrames(std::shared_ptr<const Frames> frames) {
  const Frames* old = frames_.exchange(frames.get());
  length_.store(frames ? static_cast<long>(frames->size()) : 0);
  // A player still inside one call on the old block finishes within microseconds.
  while (old && old != frames.get() && playing_.load() == old) std::this_thread::yield();
  owned_ = std::move(frames);
}
