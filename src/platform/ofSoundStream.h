#pragma once
// The sound stream: lists audio devices and runs one stream whose buffers reach an input and an output
// listener, over RtAudio.
//
// Devices come from one interface at a time. The default interface is JACK while a JACK server runs and
// the ALSA hardware devices otherwise; listing, matching by name and opening all use it. Under JACK the
// server fixes the sample rate and the buffer size, so read back what the stream really got with
// getSampleRate() and getBufferSize() after setup().

#include <atomic>
#include <climits>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ofBaseSound.h"
#include "ofEvents.h"
#include "soundBufferTimes.h"

class JackServerWatch;
class RtAudio;

class ofSoundDevice {
 public:
  enum class Api {
    UNSPECIFIED,  // no interface chosen: the default one is used
    DEFAULT,      // JACK while a JACK server runs, else ALSA (hardware devices only)
    ALSA,
    JACK,
  };

  Api api = Api::UNSPECIFIED;  // a listed device always names its concrete interface, ALSA or JACK
  std::string name;
  int deviceID = -1;  // the interface's device number at the time of listing
  // Which of the listed devices of its name this is (ofSameNameIndex): it tells the device apart from
  // another of its name once the numbers have shifted.
  int sameNameIndex = 0;
  unsigned int inputChannels = 0;
  unsigned int outputChannels = 0;
  bool isDefaultInput = false;
  bool isDefaultOutput = false;
  std::vector<unsigned int> sampleRates;
};

class ofSoundStreamSettings {
 public:
  unsigned int sampleRate = 44100;
  unsigned int bufferSize = 256;  // frames; setup() rounds it up to a power of two
  unsigned int numBuffers = 4;
  unsigned int numInputChannels = 0;
  unsigned int numOutputChannels = 0;

  void setInDevice(const ofSoundDevice& device) { inDevice_ = device; }
  void setOutDevice(const ofSoundDevice& device) { outDevice_ = device; }
  // Null when none was set: channels asked for without a device go to the interface's default device.
  const ofSoundDevice* getInDevice() const { return inDevice_ ? &*inDevice_ : nullptr; }
  const ofSoundDevice* getOutDevice() const { return outDevice_ ? &*outDevice_ : nullptr; }

  void setInListener(ofBaseSoundInput* listener) { inListener_ = listener; }
  void setOutListener(ofBaseSoundOutput* listener) { outListener_ = listener; }
  ofBaseSoundInput* getInListener() const { return inListener_; }
  ofBaseSoundOutput* getOutListener() const { return outListener_; }

 private:
  std::optional<ofSoundDevice> inDevice_, outDevice_;
  ofBaseSoundInput* inListener_ = nullptr;
  ofBaseSoundOutput* outListener_ = nullptr;
};

class ofSoundStream {
 public:
  ofSoundStream();
  // Stops and closes the stream: once the destructor has returned no callback runs any more, so the
  // listeners and whatever they use may go after it.
  ~ofSoundStream();
  ofSoundStream(const ofSoundStream&) = delete;
  ofSoundStream& operator=(const ofSoundStream&) = delete;

  // The interface's devices in its own order; empty when it has none or cannot be reached.
  std::vector<ofSoundDevice> getDeviceList(ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;
  // ofMatchingSoundDevices of the interface's devices as they are now.
  std::vector<ofSoundDevice> getMatchingDevices(const std::string& name, unsigned int inChannels = UINT_MAX,
                                                unsigned int outChannels = UINT_MAX,
                                                ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;

  // Closes the open stream, then opens and starts one of interleaved 32-bit floats with the settings.
  // Realtime scheduling is asked for and done without where the system refuses it. A failure is logged
  // as an error, leaves no stream and returns false.
  //
  // For every buffer the audio thread calls the input listener's audioIn (when there are input
  // channels), then the output listener's audioOut with a zeroed buffer (when there are output
  // channels). Both get the frames of this buffer and their own channel count: use those as strides.
  bool setup(const ofSoundStreamSettings& settings);
  // setup() on a thread of its own, returning at once: a JACK server takes tens of milliseconds for each
  // client and its wiring, which the caller's frames need not wait for. Until it has ended every other
  // call waits for it first, except the listings, getBufferTimes, isSettingUp and takeServerLoss.
  void setupInBackground(const ofSoundStreamSettings& settings);
  // Main thread: whether a setupInBackground is still running.
  bool isSettingUp() const;
  // Waits for the last setupInBackground to end and returns what its setup() returned, once; nothing
  // when none was started since the last call.
  std::optional<bool> takeBackgroundSetup();
  // Why the last setup failed, as logged; empty after one that succeeded.
  const std::string& getLastError() const;
  void stop();  // no callback runs once it returns; the stream stays open
  // Stops and closes; nothing happens when no stream is open. A JACK server that stopped answering is
  // waited for a bounded time, then left behind: the stream's callbacks then only write silence.
  void close();

  // Main thread: true once after the JACK server under the open stream has gone (stopped, killed,
  // crashed). The stream is closed by then; setup() opens one again once a server runs. False while a
  // background setup runs.
  bool takeServerLoss();

  bool isOpen() const;
  // What the open stream really runs at; 0 when no stream is open.
  unsigned int getSampleRate() const;
  unsigned int getBufferSize() const;

  // Any thread: the listeners' longest audioIn and audioOut calls and the buffers the interface reported
  // late, over every stream this object has opened.
  ofSoundBufferTimes getBufferTimes() const;

 private:
  // What the audio thread reads. The listeners and channel counts are written only while no stream is
  // open (opening the stream starts the thread that reads them); `xruns` and what `timings` points to
  // are the only fields both threads touch while it runs, so they are atomics.
  struct AudioThreadState {
    ofBaseSoundInput* input = nullptr;
    ofBaseSoundOutput* output = nullptr;
    unsigned int inputChannels = 0;
    unsigned int outputChannels = 0;
    std::atomic<unsigned int> xruns{0};  // since the main thread last reported them
    std::shared_ptr<SoundBufferTimings> timings;  // the stream object's, set before any stream opens
    // Set when closing gave up on a server that stopped answering: the listeners may be gone.
    std::atomic<bool> abandoned{false};
  };

  static int onBuffer(void* output, void* input, unsigned int frames, double streamTime, unsigned int status,
                      void* state);
  void reportXruns();
  void onUpdate(ofEventArgs&) {
    if (!isSettingUp()) reportXruns();
  }

  std::shared_ptr<AudioThreadState> newAudioThreadState() const;
  bool open(const ofSoundStreamSettings& settings);
  void closeOpen();
  // Waits for a background setup; its result stays for takeBackgroundSetup.
  void awaitBackgroundSetup() const;

  std::unique_ptr<RtAudio> audio_;  // exists exactly while a stream is open
  // Kept for the whole run, whatever streams come and go.
  const std::shared_ptr<SoundBufferTimings> timings_ = std::make_shared<SoundBufferTimings>();
  // Shared with a close that may outlive its wait, so late callbacks still find it.
  std::shared_ptr<AudioThreadState> audioThread_ = newAudioThreadState();
  std::unique_ptr<JackServerWatch> serverWatch_;  // beside an open JACK stream
  unsigned int bufferSize_ = 0;
  std::string lastError_;
  // A background setup and, once it has been waited for, its result. Only the thread that calls the
  // stream touches them; every other member belongs to the background setup while it runs. Last, so
  // that it is waited for before anything it uses goes.
  mutable std::future<bool> settingUp_;
  mutable std::optional<bool> backgroundSetupResult_;
};

// In list order, the devices of `devices` whose name contains `name` and that have at least the given
// numbers of input and output channels; UINT_MAX accepts any number.
std::vector<ofSoundDevice> ofMatchingSoundDevices(const std::vector<ofSoundDevice>& devices, const std::string& name,
                                                  unsigned int inChannels = UINT_MAX,
                                                  unsigned int outChannels = UINT_MAX);

// Which of the devices of its name in `devices` the device is, in list order: 0 for the first. Systems
// may list two devices of one name (two interfaces of one model, or under PipeWire a card's sink and
// source); they are told apart by this.
int ofSameNameIndex(const std::vector<ofSoundDevice>& devices, const ofSoundDevice& device);

// The framework's own default stream, which this program never sets up; they never touch an
// ofSoundStream object of the program.
void ofSoundStreamStop();
void ofSoundStreamClose();
