/*
 * Writes the WAV files the sample tests load in two ways. Well-formed sound goes through
 * libsndfile. Raw files are written byte by byte, so the header's data size can differ from the
 * data that follows it.
 */
#include "wav_files.h"

#include <sndfile.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

void writeSound(const std::string& path, const std::vector<int16_t>& interleaved, int channels, int rate,
                int format) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  // A format of zero selects 16-bit PCM WAV.
  info.format = format ? format : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw std::runtime_error(std::string("cannot write ") + path + ": " + sf_strerror(nullptr));
  // The frame count is the number of values divided by channels, so a trailing partial frame is
  // not written.
  sf_writef_short(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
  sf_close(file);
}

namespace {
void put(std::ofstream& out, uint32_t value, int bytes) {
  // Writes little-endian, lowest byte first, as RIFF requires; put(out, 36, 4) writes 24 00 00 00
  // in hex.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

void writeRawWav(const std::string& path, int channels, int rate, int bitsPerSample, uint32_t claimedDataSize,
                 const std::vector<int16_t>& data) {
  const uint32_t blockAlign = channels * bitsPerSample / 8;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size is the 36 header bytes after this field plus the claimed data size, so it
  // follows the claim rather than data.size().
  put(out, 36 + claimedDataSize, 4);
  out.write("WAVEfmt ", 8);
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, channels, 2);
  put(out, rate, 4);
  put(out, rate * blockAlign, 4);
  put(out, blockAlign, 2);
  put(out, bitsPerSample, 2);
  out.write("data", 4);
  put(out, claimedDataSize, 4);
  // Each value is written as its two's-complement bit pattern, so -2000 becomes 0xF830, low byte
  // first.
  for (int16_t value : data) put(out, static_cast<uint16_t>(value), 2);
}
