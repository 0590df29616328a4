#include "TimecodeReader.h"

#include <thread>

namespace {
// The lookup tables are shared by every reader, so the last reader to go releases them.
std::atomic<int> liveReaders{0};
// A decoder initialised only for its table's sake: the table does not depend on the rate.
constexpr unsigned int kAnyRate = 44100;
}  // namespace

int16_t floatToSample16(float x) {
    // Limit before converting: converting a float outside the 16-bit range, or NaN, is undefined.
    float scaled = x == x ? x * 32768.0f : 0.0f;
    scaled = scaled < 32767.0f ? scaled : 32767.0f;
    scaled = scaled > -32768.0f ? scaled : -32768.0f;
    return static_cast<int16_t>(scaled);
}

TimecodeReader::TimecodeReader() { liveReaders.fetch_add(1); }

TimecodeReader::~TimecodeReader() {
    if (tableBuild.joinable()) tableBuild.join();
    if (liveReaders.fetch_sub(1) == 1) timecoder_free_lookup();
}

void TimecodeReader::prepare(const std::string& formatName) {
    if (tableBuild.joinable() || timecode_find_def(formatName.c_str()) == nullptr) return;
    tableBuild = std::thread([formatName] {
        // A decoder of its own, thrown away: initialising it builds the shared table under the lock
        // that every initialisation takes.
        timecoder scratch{};
        timecoder_init(&scratch, formatName.c_str(), 1.0, kAnyRate);
    });
}

void TimecodeReader::setup(unsigned int sampleRate, unsigned int bufferSize, const std::string& formatName) {
    if (tableBuild.joinable()) tableBuild.join();
    // The slow part (a first table build) happens here, before the audio thread can be kept out.
    timecoder fresh{};
    timecoder_init(&fresh, formatName.c_str(), 1.0, sampleRate);
    std::vector<int16_t> buffer(2 * static_cast<size_t>(bufferSize));

    while (decoderBusy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    decoder = fresh;
    decoderSampleRate = sampleRate;
    decoderBufferSize = bufferSize;
    shortBuffer.swap(buffer);
    decoderBusy.store(false, std::memory_order_release);
}

void TimecodeReader::update(const float* buffer) {
    // setup is swapping in a new decoder: drop this buffer rather than wait for it.
    if (decoderBusy.exchange(true, std::memory_order_acquire)) return;

    for (size_t i = 0; i < shortBuffer.size(); ++i) shortBuffer[i] = floatToSample16(buffer[i]);
    timecoder_submit(&decoder, shortBuffer.data(), static_cast<int>(decoderBufferSize));
    const int position = timecoder_get_position(&decoder);

    // Without a known format the record's movement is unknown: report it as standing still.
    float pitch = 0.0f, velocity = 0.0f;
    if (decoder.definition != nullptr) {
        pitch = static_cast<float>(decoder.pitchEstimate.estimatedVelocity / decoder.speed);
        velocity = pitch * static_cast<float>(decoderBufferSize * 1000.0 / decoderSampleRate);
    }
    decoderBusy.store(false, std::memory_order_release);

    lastPitch.store(pitch, std::memory_order_relaxed);
    lastVelocity.store(velocity, std::memory_order_relaxed);
    relativePosition.store(relativePosition.load(std::memory_order_relaxed) + velocity,
                           std::memory_order_relaxed);
    if (position == -1) {
        absolutePosition.store(absolutePosition.load(std::memory_order_relaxed) + velocity,
                               std::memory_order_relaxed);
        absoluteValid.store(false, std::memory_order_relaxed);
    } else {
        absolutePosition.store(static_cast<float>(position), std::memory_order_relaxed);
        absoluteValid.store(true, std::memory_order_relaxed);
    }
}
