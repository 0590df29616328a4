#pragma once
// Rules for numbers read from the settings file that the document itself does not know.

// Byte colour channels keep the low eight bits of values that fit 16 bits (256 gives 0, -1 gives 255);
// anything else gives 0.
unsigned char colourChannelFromInt(int value);

// The most frames one decoder block holds; the stream's buffer is held to it.
constexpr int kMaxDecoderFrames = 512;

// Frames per audio buffer that the decoder block and the stream agree on: 0 stands for 256, other
// sizes are rounded up to a power of two and held at kMaxDecoderFrames at most.
unsigned int soundBufferSize(unsigned int frames);
