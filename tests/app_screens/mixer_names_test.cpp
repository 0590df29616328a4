// A preset's Windows names found among the names Linux lists for the same mixers.
#include <gtest/gtest.h>

#include "mixer_names.h"

TEST(MixerNames, ExactThenWithoutAlsaNumbersThenContainedIgnoringCaseAndWindowsPortNumbers) {
  const std::vector<std::string> names{
      "hw:HDA Intel PCH,0",                                  // 0
      "hw:DJM-S9,0",                                         // 1
      "DJM-S9:DJM-S9 MIDI 1 24:0",                           // 2
      "SEVENTY-TWO:SEVENTY-TWO MIDI 1 28:0",                 // 3
      "Traktor Kontrol Z2:Traktor Kontrol Z2 MIDI 1 20:0",   // 4
      "Midi Through:Midi Through Port-0 14:0",               // 5
      "DJM-S9:DJM-S9 MIDI 1 28:0",                           // 6
  };
  const std::pair<const char*, int> cases[] = {
      {"hw:DJM-S9,0", 1},
      {"DJM-S9:DJM-S9 MIDI 1 28:0", 6},  // exact wins over an earlier near one
      {"DJM-S9:DJM-S9 MIDI 1 30:0", 2},  // numbered otherwise on another run
      {"DJM-S9", 1},                     // the first name that contains it
      {"Seventy-Two", 3},                // case differs
      {"Traktor Kontrol Z2 MIDI 0", 4},  // Windows' port number dropped
      {"Midi Through Port-0", 5},        // "-0" is part of the name, not a port number
      {"Rane Seventy MIDI", -1},         // the Rane 70 is not the Seventy-Two
      {"DJM-S11", -1},
      {"loopMIDI Port 1", -1},
      {"", -1},
  };
  for (const auto& [preset, expected] : cases) EXPECT_EQ(findMixerName(names, preset), expected) << preset;
  EXPECT_EQ(findMixerName({}, "DJM-S9"), -1);
}
