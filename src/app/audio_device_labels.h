#pragma once
// The names the Audio tab offers for the listed audio devices, and the devices a stored name opens.
// Two devices of one name (two interfaces of one model, or a PipeWire card's sink and source) would
// show as two equal rows: the second and later of a name get " (2)", " (3)", ... after it, the way
// desktop programs tell copies apart, in the order the system lists them. That label is what the
// settings store, so the same device opens at the next start while the system lists the same devices.

#include <string>
#include <vector>

#include "ofSoundStream.h"

// The device's name, with " (N)" when it is the N-th of its name in `devices`.
std::string audioDeviceLabel(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& device);

// The devices a stored name opens, the first of them first: the device labelled exactly so; else, as
// the opener always matched, every device whose name contains the stored name; else, for a label of a
// device that is no longer listed, those the name without its " (N)" matches.
std::vector<ofSoundDevice> audioDevicesForName(const std::vector<ofSoundDevice>& devices, const std::string& stored);
