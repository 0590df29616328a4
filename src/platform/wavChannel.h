#pragma once
// Reads one channel of a 16-bit PCM WAV file, with the header fields the sample player reports.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WavHeader {
  int format = 1;  // the WAV format tag: 1 for PCM, 0xFFFE for the extensible header
  int channels = 1;
  int sampleRate = 44100;
  int byteRate = 88200;
  int blockAlign = 2;
  int bitsPerSample = 16;
  int dataSize = 0;  // bytes of sample data, all channels
};

struct WavChannel {
  WavHeader header;
  std::vector<int16_t> frames;  // the chosen channel, one value per frame
};

// Nothing when the file cannot be opened, is no 16-bit PCM WAV, claims no channel, no positive rate or
// no data, or has no channel of that index.
std::optional<WavChannel> readWavChannel(const std::string& path, int channel);
