#pragma once
// Finding a mixer preset's device or port among the names this system lists. The presets hold the names
// the mixers show on Windows; on Linux the same mixer is listed under a longer name ("hw:DJM-S9,0" for
// the sound card, "DJM-S9:DJM-S9 MIDI 1 24:0" for its ALSA sequencer port) whose case may differ, and
// RtMidi on Windows appends the port's number to a name ("Traktor Kontrol Z2 MIDI 0").

#include <string>
#include <vector>

// The index in `names` of the name a preset's name means, -1 when none does. In this order:
// 1. a name exactly equal to it;
// 2. a name equal to it once ALSA's trailing " client:port" numbers are taken off both;
// 3. the first name that contains it, ignoring the case of ASCII letters, once ALSA's numbers are taken
//    off the listed name and a trailing blank and number (Windows' port number) off the preset's name.
// An empty preset name means no device.
int findMixerName(const std::vector<std::string>& names, const std::string& presetName);
