/*
 * Opens a file with libsndfile, accepts only 16-bit PCM in a plain or extensible WAV container,
 * reads every frame interleaved and keeps the chosen channel. It then fills a WavHeader from what
 * libsndfile reports. The handle is held by a unique_ptr whose deleter calls sf_close, so every
 * early return closes the file. Rates and sizes are checked against the 32-bit limit before any of
 * them is computed as int.
 */
#include "wavChannel.h"

#include <sndfile.h>

#include <limits>
#include <memory>

#include "regularFile.h"

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

bool isPcm16Wav(const SF_INFO& info) {
  const int major = info.format & SF_FORMAT_TYPEMASK;
  return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
         (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

}  // namespace

std::optional<WavChannel> readWavChannel(const std::string& path, int channel) {
  if (!isRegularFile(path)) return std::nullopt;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file || !isPcm16Wav(info) || info.channels < 1 || info.samplerate <= 0 || info.frames <= 0 ||
      channel < 0 || channel >= info.channels) {
    return std::nullopt;
  }
  // The header's byte rate and data size are 32-bit counts of bytes.
  const int64_t blockAlign = 2 * static_cast<int64_t>(info.channels);
  const int64_t limit = std::numeric_limits<int32_t>::max();
  // With 2 channels blockAlign is 4, so a 44100 Hz file gives a byte rate of 176400. A file of
  // 536870912 frames or more would push the data size past INT32_MAX, so it is refused here.
  if (info.samplerate * blockAlign > limit || info.frames * blockAlign > limit) return std::nullopt;

  // The product fits in size_t because frames times blockAlign was just held under INT32_MAX.
  std::vector<int16_t> interleaved(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t read = sf_readf_short(file.get(), interleaved.data(), info.frames);
  // A short read is accepted and only zero or an error is refused. The header and frames below use
  // the count actually read, not the count reported.
  if (read <= 0) return std::nullopt;

  WavChannel wav;
  // Tag 1 stands for plain WAV and 0xFFFE for the extensible form, the two values WavHeader
  // documents.
  wav.header.format = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX ? 0xFFFE : 1;
  wav.header.channels = info.channels;
  wav.header.sampleRate = info.samplerate;
  wav.header.blockAlign = static_cast<int>(blockAlign);
  wav.header.byteRate = info.samplerate * wav.header.blockAlign;
  wav.header.bitsPerSample = 16;
  wav.header.dataSize = static_cast<int>(read) * wav.header.blockAlign;
  wav.frames.resize(static_cast<size_t>(read));
  // Frame i of the chosen channel sits at index i*channels+channel. With 2 channels and channel 1,
  // frame 3 is element 7.
  for (sf_count_t i = 0; i < read; ++i) wav.frames[i] = interleaved[i * info.channels + channel];
  return wav;
}
