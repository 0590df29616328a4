#pragma once
// The sound stream: lists audio devices and runs one stream whose buffers reach an input and an output
// listener: over RtAudio on ALSA, and as a JACK client of its own (jackDuplexStream.h) on JACK.
//
// Devices come from one interface at a time. The default interface is JACK while a JACK server runs and
// the ALSA hardware devices otherwise; listing, matching by name and opening all use it. Under JACK the
// server fixes the sample rate and the buffer size, and may change the buffer size at any time: read
// back what the stream runs at with getSampleRate() and getBufferSize().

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

class JackDuplexStream;
class JackQuestion;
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

  // Any thread: the interface's devices in its own order; empty when it has none or cannot be reached.
  std::vector<ofSoundDevice> getDeviceList(ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;
  // Any thread: ofMatchingSoundDevices of the interface's devices as they are now.
  std::vector<ofSoundDevice> getMatchingDevices(const std::string& name, unsigned int inChannels = UINT_MAX,
                                                unsigned int outChannels = UINT_MAX,
                                                ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;

  // Every call below is for the one thread that owns the stream (the main thread).
  //
  // Closes the open stream, then opens and starts one of interleaved 32-bit floats with the settings.
  // Realtime scheduling is asked for and done without where the system refuses it. A failure is logged
  // as an error, leaves no stream and returns false.
  //
  // For every buffer the audio thread calls the input listener's audioIn (when there are input
  // channels), then the output listener's audioOut with a zeroed buffer (when there are output
  // channels). Both get the frames of this buffer and their own channel count: use those as strides.
  // Under JACK a buffer follows the server's buffer size as it changes, in pieces of at most
  // JackDuplexStream::kPieceFrames frames.
  bool setup(const ofSoundStreamSettings& settings);
  // setup() on a thread of its own, returning at once: a JACK server takes tens of milliseconds for each
  // client and its wiring, which the caller's frames need not wait for. Until it has ended every other
  // call waits for it first, except the listings, getBufferTimes, isSettingUp, stop, takeServerLoss and
  // takeDeviceChange; close waits a bounded time only.
  void setupInBackground(const ofSoundStreamSettings& settings);
  bool isSettingUp() const;
  // Waits for the last setupInBackground to end and returns what its setup() returned, once; nothing
  // when none was started since the last call.
  std::optional<bool> takeBackgroundSetup();
  // Why the last setup failed, as logged; empty after one that succeeded.
  const std::string& getLastError();
  // No callback runs once it returns; the stream stays open. Never waits for a server.
  void stop();
  // Stops and closes; nothing happens when no stream is open. A JACK server that stopped answering (or
  // a background setup held up by one) is waited for a bounded time, then left behind: the stream's
  // callbacks then only write silence. Like every wait on the JACK server (jackAnswerWait.h), it is
  // skipped while an earlier one has run out, and one that runs out makes the later ones skip theirs.
  void close();

  // True once after the JACK server under the open stream has gone (stopped, killed, crashed). The
  // stream is closed by then; setup() opens one again once a server runs. False while a background
  // setup runs.
  bool takeServerLoss();
  // What happened to the chosen JACK device since the last call: its client went away (the stream
  // reads silence), or came back and its ports are connected again. Both when it went and came back.
  // `shrunk`: it came back with fewer ports than the stream has channels, and stays unwired; setting up
  // a stream for the device as it is now wires it again.
  struct DeviceChange {
    bool left = false;
    bool back = false;
    bool shrunk = false;
  };
  DeviceChange takeDeviceChange();

  bool isOpen();
  // What the open stream runs at now (a JACK server may change its buffer size at any time); 0 when no
  // stream is open.
  unsigned int getSampleRate();
  unsigned int getBufferSize();

  // Any thread: the listeners' longest audioIn and audioOut calls and the buffers the interface reported
  // late, over every stream this object has opened.
  ofSoundBufferTimes getBufferTimes() const;

 private:
  // What the audio thread reads. The listeners and channel counts are written before the stream that
  // reads them opens; `xruns`, the gate and what `timings` points to are what both threads touch while
  // it runs, so they are atomics.
  struct AudioThreadState {
    ofBaseSoundInput* input = nullptr;
    ofBaseSoundOutput* output = nullptr;
    unsigned int inputChannels = 0;
    unsigned int outputChannels = 0;
    std::atomic<unsigned int> xruns{0};  // since the main thread last reported them
    std::shared_ptr<SoundBufferTimings> timings;  // the stream object's, set before any stream opens
    // The gate stop() closes: once `stopped` is set and `inCallback` is seen clear, no callback reaches
    // the listeners again, whatever the server does.
    std::atomic<bool> stopped{false};
    std::atomic<bool> inCallback{false};
  };
  // What an opening made: one of the two streams when it succeeded, else why not.
  struct Opened {
    // What the stream's callbacks read, when the opening ran in the background: kept until the stream
    // has gone (members go in reverse order), whoever lets go of the opening last.
    std::shared_ptr<AudioThreadState> audioThread;
    std::unique_ptr<RtAudio> alsa;
    std::unique_ptr<JackDuplexStream> jack;
    unsigned int bufferSize = 0;
    std::string error;
  };

  static int onBuffer(void* output, void* input, unsigned int frames, double streamTime, unsigned int status,
                      void* state);
  // Opens and starts a stream for `state`, touching nothing of the object: runs on any thread.
  static Opened openStream(const ofSoundStreamSettings& settings, AudioThreadState& state);
  void reportXruns();
  void onUpdate(ofEventArgs&) {
    if (!isSettingUp()) reportXruns();
  }

  std::shared_ptr<AudioThreadState> newAudioThreadState(const ofSoundStreamSettings& settings) const;
  bool adopt(Opened opened);
  void closeOpen();
  // Waits for a background setup and adopts what it made; its result stays for takeBackgroundSetup.
  void awaitBackgroundSetup();

  // Exactly one exists while a stream is open: RtAudio's ALSA stream or the JACK client.
  std::unique_ptr<RtAudio> audio_;
  std::unique_ptr<JackDuplexStream> jack_;
  // Kept for the whole run, whatever streams come and go.
  const std::shared_ptr<SoundBufferTimings> timings_ = std::make_shared<SoundBufferTimings>();
  // The open (or opening) stream's; shared with a close or a background setup that may outlive its
  // wait, so late callbacks still find it.
  std::shared_ptr<AudioThreadState> audioThread_ = newAudioThreadState({});
  unsigned int bufferSize_ = 0;
  std::string lastError_;
  // A background setup and, once it has been waited for, its result. Only the owning thread touches
  // them: the background thread touches nothing of the object, so no thread waits on itself. Last, so
  // that it is waited for before anything goes.
  std::future<Opened> settingUp_;
  // Its question to the server (jackAnswerWait.h): a close that stops waiting for it makes it overdue.
  std::shared_ptr<JackQuestion> settingUpAsked_;
  std::optional<bool> backgroundSetupResult_;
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

