#include "screens_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "wait_until.h"

namespace {

const char* const kBrowserName = "xdg-open";

// Whether a child of this process that runs `name` has not yet ended (an ended one waiting to be
// reaped does not count).
bool childRunning(const std::string& name) {
  const std::string parent = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // not a process, or gone since
    // "pid (name) state ppid ...": the name may hold blanks and parentheses of its own.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == parent && state != "Z" && line.substr(open + 1, close - open - 1) == name) return true;
  }
  return false;
}

}  // namespace

void ScreensFixture::SetUp() {
  ASSERT_TRUE(server.running()) << "could not start a JACK server with the dummy driver";
  server.makeDefault();
  beforeStart();
  AppFixture::SetUp();
  installDataFiles();
  recorder.emplace();
  testing::internal::CaptureStdout();
  app->setup();
  testing::internal::GetCapturedStdout();
  // The first frame leaves the splash.
  app->showSplash = false;
  frame();
  ASSERT_EQ(app->appState, ofApp::kMainScreen);
  // A window that sizes itself to its content shows from its second frame.
  driver.frame(2);
}

void ScreensFixture::TearDown() {
  if (app) app->exit();
  recorder.reset();
  AppFixture::TearDown();
}

void ScreensFixture::useStandInBrowser() {
  const std::string script = browserFolder_.file(kBrowserName);
  // One line per opening, appended: an opening the test did not expect cannot be overwritten by the next.
  writeText(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$BROWSED\"\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  path_.emplace("PATH", (browserFolder_.path() + ":" + std::getenv("PATH")).c_str());
  record_.emplace("BROWSED", browserFolder_.file("browsed").c_str());
}

std::vector<std::string> ScreensFixture::takeBrowsedAddresses() const {
  // The program does not wait for its opener, but it has started it before the click returns: once no
  // stand-in of this process runs, every page asked for so far is in the log.
  EXPECT_TRUE(waitUntil([] { return !childRunning(kBrowserName); })) << "the stand-in browser did not end";
  const std::string record = browserFolder_.file("browsed");
  std::vector<std::string> addresses;
  if (!std::filesystem::exists(record)) return addresses;
  std::istringstream lines(readText(record));
  for (std::string line; std::getline(lines, line);) addresses.push_back(line);
  std::filesystem::remove(record);
  return addresses;
}

void ScreensFixture::receiveControlChange(int channel, int control, int value) {
  ofxMidiMessage message;
  message.status = MIDI_CONTROL_CHANGE;
  message.channel = channel;
  message.control = control;
  message.value = value;
  app->newMidiMessage(message);
}
