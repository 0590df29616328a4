#pragma once
// Small WAV files the sample tests write for themselves, in a TemporaryFolder removed after the test.

#include <cstdint>
#include <string>
#include <vector>

#include "temporary_folder.h"

// Writes interleaved values through libsndfile in the given sndfile format (16-bit PCM WAV by default).
void writeSound(const std::string& path, const std::vector<int16_t>& interleaved, int channels,
                int rate = 44100, int format = 0);

// Writes a WAV file byte by byte, so that its header may claim what no library would write.
void writeRawWav(const std::string& path, int channels, int rate, int bitsPerSample, uint32_t claimedDataSize,
                 const std::vector<int16_t>& data);
