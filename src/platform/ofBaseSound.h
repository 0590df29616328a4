#pragma once
// What an object must offer to receive the sound stream's buffers. Both callbacks run on the audio
// thread: they must not block or allocate.

class ofBaseSoundInput {
 public:
  virtual ~ofBaseSoundInput() = default;
  // Interleaved input samples, frames per buffer, input channel count.
  virtual void audioIn(float* input, int bufferSize, int nChannels) {}
};

class ofBaseSoundOutput {
 public:
  virtual ~ofBaseSoundOutput() = default;
  // A zeroed interleaved output buffer to fill, frames per buffer, output channel count.
  virtual void audioOut(float* output, int bufferSize, int nChannels) {}
};
