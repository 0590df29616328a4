// The Audio tab's names for listed devices, two of one name told apart, and the device a stored name
// opens.

#include <gtest/gtest.h>

#include <vector>

#include "audio_device_labels.h"

namespace {

ofSoundDevice device(const char* name, int id) {
  ofSoundDevice d;
  d.name = name;
  d.deviceID = id;
  return d;
}

const std::vector<ofSoundDevice> kListed = {device("twin", 0), device("apart", 1), device("twin", 2),
                                            device("Mixer (2)", 3), device("twin", 4)};

TEST(AudioDeviceLabels, TheSecondAndLaterOfANameAreNumberedInListOrder) {
  std::vector<std::string> labels;
  for (const ofSoundDevice& d : kListed) labels.push_back(audioDeviceLabel(kListed, d));
  EXPECT_EQ(labels, (std::vector<std::string>{"twin", "apart", "twin (2)", "Mixer (2)", "twin (3)"}));
}

TEST(AudioDeviceLabels, AStoredNameOpensTheDeviceItLabelsElseWhatContainsIt) {
  struct Case {
    std::vector<ofSoundDevice> devices;
    const char* stored;
    std::vector<int> ids;  // the devices it opens, the first first
  };
  const std::vector<ofSoundDevice> oneTwin = {device("apart", 0), device("twin", 1)};
  const Case cases[] = {
      {kListed, "twin", {0}},
      {kListed, "twin (2)", {2}},
      {kListed, "twin (3)", {4}},
      {kListed, "Mixer (2)", {3}},    // a device's own name that looks like a label
      {kListed, "tw", {0, 2, 4}},     // a part of the name, as the opener always matched
      {kListed, "", {0, 1, 2, 3, 4}},  // every device
      {oneTwin, "twin (2)", {1}},     // its twin went: the one of that name left
      {oneTwin, "twin (1)", {}},      // no label the list gives
      {oneTwin, "twin (02)", {}},
      {oneTwin, "nothing (2)", {}},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (const ofSoundDevice& d : audioDevicesForName(c.devices, c.stored)) ids.push_back(d.deviceID);
    EXPECT_EQ(ids, c.ids) << '"' << c.stored << '"';
  }
}

}  // namespace
