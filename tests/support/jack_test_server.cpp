/*
 * Runs a named JACK test server through the jack-server script. start() asks the script to launch
 * one and parses the process id it prints. kill() sends SIGKILL, waits through the script for the
 * stop and leaves pid_ at -1 for start() to relaunch. The destructor stops any server still
 * running.
 */
#include "jack_test_server.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "child_process.h"

namespace {
const std::string kServerScript = std::string(CUTGRAPH_TEST_SUPPORT_DIR) + "/jack-server";
}

JackTestServer::JackTestServer(unsigned int sampleRate, unsigned int period) : sampleRate_(sampleRate), period_(period) {
  static std::atomic<int> serial{0};
  // The process id and a counter shared by every instance keep names apart across parallel test
  // processes and within one.
  name_ = "cgtest-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  start();
}

bool JackTestServer::start() {
  int status = -1;
  const std::string output =
      runForOutput({kServerScript, "start", name_, std::to_string(sampleRate_), std::to_string(period_)}, status);
  pid_ = status == 0 ? std::strtol(output.c_str(), nullptr, 10) : -1;
  return running();
}

void JackTestServer::kill() {
  if (pid_ <= 0) return;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  int status = -1;
  runForOutput({kServerScript, "stop", std::to_string(pid_)}, status);  // waits until it has gone
  pid_ = -1;
}

JackTestServer::~JackTestServer() {
  if (pid_ <= 0) return;
  int status = -1;
  runForOutput({kServerScript, "stop", std::to_string(pid_)}, status);
}

void JackTestServer::makeDefault() const { setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1); }

const char* jackWavPlayProgram() { return CUTGRAPH_JACK_WAV_PLAY; }
const char* jackMidiSendProgram() { return CUTGRAPH_JACK_MIDI_SEND; }
