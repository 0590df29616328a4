#pragma once
// A JACK server with the dummy driver and a name of its own for one test, started and stopped by
// tests/support/jack-server. Tests run in parallel, each with its own server; run the test program under
// tests/support/jack-isolated (for example as its CROSSCOMPILING_EMULATOR) so the servers stay apart.

#include <string>

class JackTestServer {
 public:
  // Buffers of `period` frames at `sampleRate`.
  explicit JackTestServer(unsigned int sampleRate = 48000, unsigned int period = 256);
  ~JackTestServer();  // stops the server by its process id
  JackTestServer(const JackTestServer&) = delete;
  JackTestServer& operator=(const JackTestServer&) = delete;

  bool running() const { return pid_ > 0; }
  long pid() const { return pid_; }
  // Stops the server as a crash would (SIGKILL), and starts it again under the same name.
  void kill();
  bool start();
  const std::string& name() const { return name_; }
  // Points JACK clients created from now on in this process at this server (JACK_DEFAULT_SERVER).
  void makeDefault() const;

 private:
  std::string name_;
  unsigned int sampleRate_, period_;
  long pid_ = -1;
};

// Paths of the JACK test tools, built beside the tests.
const char* jackWavPlayProgram();
const char* jackMidiSendProgram();
