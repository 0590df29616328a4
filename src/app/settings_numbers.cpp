/*
 * Numeric rules for settings values: wrapping colour bytes and the audio buffer size that the
 * decoder and stream share.
 */
#include "settings_numbers.h"

namespace {

constexpr unsigned int kBufferForZero = 256;

}  // namespace

unsigned char colourChannelFromInt(int value) {
  if (value < -32768 || value > 32767) return 0;
  return static_cast<unsigned char>(value & 0xFF);
}

unsigned int soundBufferSize(unsigned int frames) {
  if (frames == 0) return kBufferForZero;
  constexpr unsigned int kLargestBuffer = kMaxDecoderFrames;
  if (frames >= kLargestBuffer) return kLargestBuffer;
  // 300 frames double 1, 2, 4 up to 512.
  unsigned int size = 1;
  while (size < frames) size *= 2;
  return size;
}
