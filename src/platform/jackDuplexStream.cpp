#include "jackDuplexStream.h"

#include <jack/jack.h>

#include <algorithm>

#include "jackClientGate.h"

namespace {

constexpr std::chrono::milliseconds kWatchInterval{500};

}  // namespace

JackDuplexStream::JackDuplexStream(const std::string& name, unsigned int inChannels, unsigned int outChannels,
                                   Callback callback, void* user)
    : callback_(callback), user_(user) {
  jack_status_t status{};
  const JackClientGateHold gate = holdJackClientGate();
  if (!gate.owns_lock()) {
    error_ = "the JACK server did not answer";
    return;
  }
  client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (client_ && jack_get_client_name(client_) != name) {
    // The name is taken, and the server made one up: other clients connect to the stream by a name
    // they can tell before it opens, the first free one of name-2, name-3, ...
    const std::string unused = unusedJackClientName(client_, name);
    jack_client_close(client_);
    client_ = jack_client_open(unused.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
                               &status);
  }
  if (!client_) {
    error_ = (status & JackServerFailed) != 0 ? "no JACK server is running" : "the JACK server refused a client";
    return;
  }
  generation_ = jackClientGeneration();
  clientName_ = jack_get_client_name(client_);
  if (!registerPorts(inChannels, outChannels)) {
    error_ = "the JACK server refused the stream's ports";
    return;
  }
  sampleRate_.store(jack_get_sample_rate(client_));
  bufferSize_.store(jack_get_buffer_size(client_));
  jack_set_process_callback(client_, &JackDuplexStream::onProcess, this);
  jack_set_buffer_size_callback(client_, &JackDuplexStream::onBufferSize, this);
  jack_set_sample_rate_callback(client_, &JackDuplexStream::onSampleRate, this);
  jack_set_xrun_callback(client_, &JackDuplexStream::onXrun, this);
  jack_set_port_registration_callback(client_, &JackDuplexStream::onPortRegistration, this);
  jack_set_client_registration_callback(client_, &JackDuplexStream::onClientRegistration, this);
  jack_on_shutdown(client_, &JackDuplexStream::onShutdown, this);
}

JackDuplexStream::~JackDuplexStream() {
  if (watcher_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(watchMutex_);
      stopWatching_ = true;
    }
    watchWake_.notify_one();
    watcher_.join();
  }
  if (!client_) return;
  // Closed even when the gate did not come free: the client calls into this object until it is. Only
  // a holder stuck on a server that stopped answering keeps the gate that long, and this closing then
  // waits on that server as well.
  const JackClientGateHold gate = holdJackClientGate();
  // libjack has freed it, with its threads, at another client's opening after its server went.
  if (!clientKept()) return;
  // A server that has gone only needs the client's memory given back; closing does that without it.
  if (!serverGone()) jack_deactivate(client_);
  jack_client_close(client_);
}

bool JackDuplexStream::clientKept() const { return jackClientGeneration() == generation_; }

bool JackDuplexStream::registerPorts(unsigned int inChannels, unsigned int outChannels) {
  const auto add = [this](const std::string& port, unsigned long flags, std::vector<jack_port_t*>& ports) {
    jack_port_t* made = jack_port_register(client_, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
    if (made) ports.push_back(made);
    return made != nullptr;
  };
  for (unsigned int i = 0; i < inChannels; ++i) {
    if (!add("inport " + std::to_string(i), JackPortIsInput, inPorts_)) return false;
  }
  for (unsigned int i = 0; i < outChannels; ++i) {
    if (!add("outport " + std::to_string(i), JackPortIsOutput, outPorts_)) return false;
  }
  inBuffers_.resize(inChannels);
  outBuffers_.resize(outChannels);
  interleavedIn_.resize(static_cast<size_t>(kPieceFrames) * inChannels);
  interleavedOut_.resize(static_cast<size_t>(kPieceFrames) * outChannels);
  return true;
}

std::vector<JackPortRun> JackDuplexStream::otherClientsPortRuns() const {
  if (!client_) return {};
  const JackClientGateHold gate = holdJackClientGate();
  if (!gate.owns_lock() || !clientKept()) return {};
  std::vector<JackPortRun> runs = jackPortRuns(client_);
  const auto own = [this](const JackPortRun& run) { return run.client == clientName_; };
  runs.erase(std::remove_if(runs.begin(), runs.end(), own), runs.end());
  return runs;
}

std::string JackDuplexStream::start(JackStreamWiring wiring) {
  if (!client_) return error_;
  const JackClientGateHold gate = holdJackClientGate();
  if (!gate.owns_lock()) return "the JACK server did not answer";
  if (!clientKept()) return "the JACK server has gone";
  if (jack_activate(client_) != 0) return "the JACK server would not run the stream";
  wiring.stream = clientName_;
  const std::string problem = connectJackStream(client_, wiring);
  if (!problem.empty()) return problem;
  wiring_ = std::move(wiring);
  deviceWired_ = true;
  watcher_ = std::thread(&JackDuplexStream::watchDevice, this);
  return "";
}

int JackDuplexStream::onProcess(unsigned int frames, void* arg) {
  auto& stream = *static_cast<JackDuplexStream*>(arg);
  for (size_t c = 0; c < stream.inPorts_.size(); ++c) {
    stream.inBuffers_[c] = static_cast<float*>(jack_port_get_buffer(stream.inPorts_[c], frames));
  }
  for (size_t c = 0; c < stream.outPorts_.size(); ++c) {
    stream.outBuffers_[c] = static_cast<float*>(jack_port_get_buffer(stream.outPorts_[c], frames));
  }
  const size_t inChannels = stream.inBuffers_.size();
  const size_t outChannels = stream.outBuffers_.size();
  unsigned int status = stream.xrun_.exchange(false, std::memory_order_relaxed) ? 1 : 0;
  for (unsigned int done = 0; done < frames;) {
    const unsigned int piece = std::min(frames - done, kPieceFrames);
    for (unsigned int f = 0; f < piece; ++f) {
      for (size_t c = 0; c < inChannels; ++c) stream.interleavedIn_[f * inChannels + c] = stream.inBuffers_[c][done + f];
    }
    stream.callback_(outChannels > 0 ? stream.interleavedOut_.data() : nullptr,
                     inChannels > 0 ? stream.interleavedIn_.data() : nullptr, piece, 0.0, status, stream.user_);
    status = 0;
    for (unsigned int f = 0; f < piece; ++f) {
      for (size_t c = 0; c < outChannels; ++c) stream.outBuffers_[c][done + f] = stream.interleavedOut_[f * outChannels + c];
    }
    done += piece;
  }
  return 0;
}

int JackDuplexStream::onBufferSize(unsigned int frames, void* stream) {
  static_cast<JackDuplexStream*>(stream)->bufferSize_.store(frames, std::memory_order_relaxed);
  return 0;
}

int JackDuplexStream::onSampleRate(unsigned int rate, void* stream) {
  static_cast<JackDuplexStream*>(stream)->sampleRate_.store(rate, std::memory_order_relaxed);
  return 0;
}

int JackDuplexStream::onXrun(void* stream) {
  static_cast<JackDuplexStream*>(stream)->xrun_.store(true, std::memory_order_relaxed);
  return 0;
}

void JackDuplexStream::onPortRegistration(unsigned int /*port*/, int /*registered*/, void* stream) {
  static_cast<JackDuplexStream*>(stream)->wakeWatcher();
}

void JackDuplexStream::onClientRegistration(const char* /*client*/, int /*registered*/, void* stream) {
  static_cast<JackDuplexStream*>(stream)->wakeWatcher();
}

void JackDuplexStream::wakeWatcher() {
  // Only notes it: asking the server about ports from its own notification would wait on itself.
  auto& stream = *this;
  {
    const std::lock_guard<std::mutex> lock(stream.watchMutex_);
    stream.portsChanged_ = true;
  }
  stream.watchWake_.notify_one();
}

void JackDuplexStream::onShutdown(void* stream) {
  static_cast<JackDuplexStream*>(stream)->serverGone_.store(true, std::memory_order_release);
}

JackDuplexStream::DevicePorts JackDuplexStream::devicePorts() const {
  // Counted in the device's own run of ports: a twin's leaving leaves the other twin's ports behind.
  const auto count = [this](const std::string& device, int run, unsigned int channels, bool input) -> size_t {
    return channels == 0 ? 0 : jackDevicePorts(client_, device, input, run).size();
  };
  const size_t in = count(wiring_.inDevice, wiring_.inRun, wiring_.inChannels, true);
  const size_t out = count(wiring_.outDevice, wiring_.outRun, wiring_.outChannels, false);
  if (in >= wiring_.inChannels && out >= wiring_.outChannels) return DevicePorts::enough;
  return in + out > 0 ? DevicePorts::fewer : DevicePorts::none;
}

void JackDuplexStream::watchDevice() {
  // Told once for each return with fewer ports: the owner opens the device again, or leaves it be.
  bool shrinkTold = false;
  std::unique_lock<std::mutex> lock(watchMutex_);
  for (;;) {
    // A notification can come before the server's port list shows the change, so the device is also
    // looked at now and then without one.
    const bool woken = watchWake_.wait_for(lock, kWatchInterval, [this] { return stopWatching_ || portsChanged_; });
    if (stopWatching_) return;
    portsChanged_ = false;
    lock.unlock();
    const JackClientGateHold gate = holdJackClientGate();
    if (gate.owns_lock() && !clientKept()) return;
    if (gate.owns_lock() && !serverGone()) {
      const DevicePorts ports = devicePorts();
      if (deviceWired_ && ports != DevicePorts::enough) {
        deviceWired_ = false;
        deviceLeft_.store(true, std::memory_order_release);
      } else if (!deviceWired_ && ports == DevicePorts::enough && connectJackStream(client_, wiring_).empty()) {
        deviceWired_ = true;
        shrinkTold = false;
        deviceBack_.store(true, std::memory_order_release);
      } else if (!deviceWired_ && ports == DevicePorts::fewer && !woken && !shrinkTold) {
        // A returning device registers its ports one by one: only ports that stayed as they are for a
        // whole interval are what it came back as.
        shrinkTold = true;
        deviceShrunk_.store(true, std::memory_order_release);
      } else if (ports == DevicePorts::none) {
        shrinkTold = false;
      }
    }
    lock.lock();
  }
}
