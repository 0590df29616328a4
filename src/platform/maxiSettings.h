#pragma once
// The audio settings the sample players work with. The device openers set them to the stream's rate,
// channel count and buffer size; the sample player reads them only on the main thread (a copy takes
// sampleRate as its rate), so they are plain integers used from the main thread alone.

struct maxiSettings {
  static inline int sampleRate = 44100;
  static inline int channels = 2;
  static inline int bufferSize = 1024;
};
