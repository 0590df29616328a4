// The Preferences window's Audio tab: the device, the input and output channel pairs and the record
// format.

#include "ofApp.h"
#include "preferences_widgets.h"

namespace {

constexpr int kHighestLeftChannel = 9;
const char* const kRightChannelTip =
    "Change the Left channel to change the channel pairs. \nRight channel is shown for information only.";

}  // namespace

void ofApp::audioPreferences() {
  preferences::deviceCaption("Audio device configuration:", audioDeviceError);
  // A device that is there but would not open is another matter than a missing one: say why.
  if (!audioOpenProblem.empty()) ImGui::TextWrapped("Would not open: %s", audioOpenProblem.c_str());
  preferences::preselectRow(selectAudioDeviceOnce, listbox_audio_current, audioDeviceNames, audioDeviceCount,
                            audioDeviceName);
  if (preferences::nameList("Audio in device", &listbox_audio_current, audioDeviceNames, audioDeviceCount)) {
    audioDeviceName = audioDeviceNames[static_cast<size_t>(listbox_audio_current)];
    openAudioDevice();
  }
  ImGui::Separator();

  // The audio thread reads the input pair while the sliders change it, so they work on copies and store
  // what the user chose.
  ImGui::Text("Audio in channel pairs:");
  int left = inLeftChannel.load();
  if (preferences::sliderInt("Left channel", &left, 1, kHighestLeftChannel)) inLeftChannel.store(left);
  int right = inLeftChannel.load() + 1;
  inRightChannel.store(right);
  if (preferences::sliderInt("Right channel", &right, 2, kHighestLeftChannel + 1)) inRightChannel.store(right);
  preferences::tooltip(kRightChannelTip);
  ImGui::Separator();

  ImGui::Text("Audio out channel pairs:");
  preferences::sliderInt("Left out", &outLeftChannel, 1, kHighestLeftChannel);
  outRightChannel = outLeftChannel + 1;
  preferences::sliderInt("Right out", &outRightChannel, 2, kHighestLeftChannel + 1);
  preferences::tooltip(kRightChannelTip);
  // Shown here while the tab is open, so a change made with the sliders is not told again as a notice.
  missingChannelsTold = missingChannelsNotice();
  if (!missingChannelsTold.empty()) ImGui::TextWrapped("%s", missingChannelsTold.c_str());
  ImGui::Separator();

  ImGui::Text("Timecode format:");
  int format = seratoSelected ? 0 : traktorSelected ? 1 : -1;
  if (ImGui::RadioButton("Serato", &format, 0)) {
    seratoSelected = true;
    traktorSelected = false;
    changeDecoder(streamSampleRate);
  }
  ImGui::SameLine();
  if (ImGui::RadioButton("Traktor", &format, 1)) {
    traktorSelected = true;
    seratoSelected = false;
    changeDecoder(streamSampleRate);
  }
  ImGui::Separator();
}
