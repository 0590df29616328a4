#pragma once
// How the settings file's texts read as numbers: a number is read from the start of the text after
// any leading blanks, and a text that does not begin with one reads as 0 ("3.7" reads as the integer 3,
// "abc" as 0).

#include <optional>
#include <string>

// The integer at the start of text, or nothing when it lies outside the range of int.
std::optional<int> readLeadingInt(const std::string& text);

// The real number at the start of text, or nothing when it is not finite (NaN, an infinity, or a
// magnitude beyond double).
std::optional<double> readLeadingReal(const std::string& text);

// Byte colour channels keep the low eight bits of values that fit 16 bits (256 gives 0, -1 gives 255);
// anything else gives 0.
unsigned char colourChannelFromInt(std::optional<int> value);

// Frames per audio buffer that the decoder block and the stream agree on: 0 stands for 256, other
// sizes are rounded up to a power of two and held at 512 at most (the decoder block's size).
unsigned int soundBufferSize(unsigned int frames);
