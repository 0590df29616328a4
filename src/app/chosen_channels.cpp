// The chosen channel pairs against the running device: the user hears of a channel the device lacks,
// which the stream then reads or plays on the nearest channel it has.

#include "channel_pair.h"
#include "ofApp.h"

std::string ofApp::missingChannelsNotice() {
  // Asking a stream that start-up is still opening would wait for it, on the main thread.
  if (audioOpeningAtStartup || streamServerLost || soundStream.isSettingUp() || !soundStream.isOpen()) return "";
  std::string notice = missingChannelsText("input", inLeftChannel.load(), inRightChannel.load(), inputChannelCount);
  // The default output device is played on its first two channels whatever the pair.
  if (!onboardAudioOut) {
    const std::string output = missingChannelsText("output", outLeftChannel, outRightChannel, outputChannelCount);
    if (!notice.empty() && !output.empty()) notice += "\n\n";
    notice += output;
  }
  return notice;
}

void ofApp::tellOfMissingChannels() {
  const std::string notice = missingChannelsNotice();
  if (notice == missingChannelsTold) return;
  missingChannelsTold = notice;
  if (!notice.empty()) tellUser(notice);
}
