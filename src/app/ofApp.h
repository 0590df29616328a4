#pragma once
// The one application object. Every piece of state of the running program is a plain member here, so
// the interface can bind widgets to it directly. Members are grouped by area, one section each; an
// area's member functions live in their own source file, named in the section's heading.
//
// Threads: the main thread runs every framework event; the audio thread runs audioIn then audioOut;
// the MIDI input thread runs newMidiMessage; Link's own thread runs the tempo and play-state
// notifications. Start-up hands work that waits on files or the JACK server to threads of its own
// (startupFilesAhead, audioDevicesListedAhead, samplesLoading, the stream's background set-up); the
// main thread waits for each before it touches what that thread writes, or, where the JACK server may
// have stopped answering, only so long (jackAnswerWait.h) and then goes on without it. The MIDI
// clients live on threads of their own inside midiIn and midiOut (midiPort.h). Each section says
// which of its members another thread touches and how that is guarded.
//
// Destruction: members go in reverse order of declaration. The Link session is declared first so it
// goes last. The destructor closes the audio stream and the MIDI input before any member goes, so no
// callback can reach a released member even when exit() never ran.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "TimecodeReader.h"
#include "about_text.h"
#include "audio_mix.h"
#include "curve_window.h"
#include "history_ring.h"
#include "history_snapshot.h"
#include "interface_fonts.h"
#include "jackAnswerWait.h"
#include "midi_message_ring.h"
#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofColor.h"
#include "ofImage.h"
#include "ofSoundStream.h"
#include "ofTrueTypeFont.h"
#include "ofURLFileLoader.h"
#include "ofxAbletonLink.h"
#include "ofxImGui.h"
#include "ofxMaxim.h"
#include "ofxMidi.h"
#include "ofxXmlSettings.h"
#include "published.h"
#include "settings_numbers.h"
#include "window_geometry.h"

class ofApp : public ofBaseApp, public ofxMidiListener {
 public:
  // The mixer that the program treats apart: it runs at 48 kHz only, and without audio playback its
  // crossfader comes through a DVS's MIDI.
  static constexpr const char* kTraktorZ2 = "Traktor Kontrol Z2";
  // A mixer preset of the setup wizard's table.
  struct djMixer {
    std::string modelName;
    std::string audioDevice;
    std::string midiDevice;
    int midiChannel = 0;
    int midiController = 0;
    int leftDeckInLeft = 0;
    int leftDeckInRight = 0;
    int rightDeckInLeft = 0;
    int rightDeckInRight = 0;
    int outLeft = 0;
    int outRight = 0;
  };

  // One row of the beat loop table.
  struct BeatEntry {
    std::string soundPath;
    double bpm = 0.0;
    double barSeconds = 0.0;
    double fileSeconds = 0.0;
  };

  // Values of appState.
  static constexpr int kMainScreen = 0;
  static constexpr int kAboutScreen = 1;
  static constexpr int kLearnScreen = 2;
  static constexpr int kSplashScreen = 9;

  ofApp();
  ~ofApp() override;

  // ---------------------------------------------------------------------------------------------
  // Framework callbacks (startup.cpp, frame.cpp, input.cpp).
  void setup() override;
  void update() override;
  void draw() override;
  void exit() override;
  void keyPressed(int key) override;
  // The window's key event: a key typed into an interface text field runs no command.
  void keyPressed(ofKeyEventArgs& args) override;
  void mousePressed(int x, int y, int button) override;
  // The wheel reaches this twice per event: through the framework's delivery of the app's handlers
  // and through the extra listener setup() adds.
  void mouseScrolled(ofMouseEventArgs& args) override;
  void windowResized(int w, int h) override {}
  void keyReleased(int key) override {}
  void mouseMoved(int x, int y) override {}
  void mouseDragged(int x, int y, int button) override {}
  void mouseReleased(int x, int y, int button) override {}
  void mouseEntered(int x, int y) override {}
  void mouseExited(int x, int y) override {}
  void dragEvent(ofDragInfo dragInfo) override {}
  void gotMessage(ofMessage msg) override {}

  // ---------------------------------------------------------------------------------------------
  // Link session and interface context. Declared first so they are released last: the Link session
  // ends its threads when it goes, and the interface context outlives the fonts added to it.
  ofx::AbletonLink link;
  ofxImGui::Gui gui;

  // ---------------------------------------------------------------------------------------------
  // Program entry (main.cpp).
  std::shared_ptr<ofAppGLFWWindow> mainWindow;  // stored by main before the main loop runs

  // ---------------------------------------------------------------------------------------------
  // Start-up, screens and shutdown (startup.cpp, frame.cpp, splash.cpp, ui_scale.cpp,
  // window_geometry.cpp). Main thread only.
  void initAfterSettingsLoad();
  void fillHistoryWithZeros();
  void takeScreenRequests();
  void placeWindow(const WindowGeometry& geometry);
  void drawSplash();
  // The interface unit for a screen width in pixels.
  static int uiScaleForScreenWidth(int screenWidth);
  // main: start what setup reads that depends on nothing it sets, on threads of their own: the files
  // below before the window opens, the MIDI clients and the device list right after (not before: see
  // startAskingJackAhead in startup.cpp). Without them (the tests) each is made or read where it is
  // first needed.
  void startReadingFilesAhead();
  void startAskingJackAhead();
  // The files and answers setup reads first; the thread that reads them touches nothing of the
  // application.
  struct StartupFiles {
    std::string textFontPath;
    InterfaceFontFiles interfaceFonts;
    ofWindowIcon icon;
    ofImageFile splash, logo;
  };
  static StartupFiles readStartupFiles();
  std::future<StartupFiles> startupFilesAhead;

  int appState = kSplashScreen;
  int learnRequest = 0;  // 1: update() shows the MIDI-learn screen
  int aboutRequest = 0;  // 1: update() shows the About screen
  bool mainScreenShown = false;  // the log has said so, after the main screen's first frame
  bool splashTimerActive = false;
  double splashStartMillis = 0.0;
  bool showSplash = true;
  int screenWidth = 0;
  int windowTopY = 28;

  // ---------------------------------------------------------------------------------------------
  // Audio devices and decoder set-up (audio_devices.cpp; audio_device_labels.cpp names the devices
  // offered and finds the one a stored name means; the chosen pairs against the device in
  // chosen_channels.cpp, their rules in channel_pair.h). Main thread only, except where a member says
  // otherwise.
  void listAudioDevices();     // setup: the device list and the names the Audio tab offers
  // initAfterSettingsLoad: the configured device, opened in the background (the main screen does not
  // wait for the JACK server); the decoder follows in finishAudioAtStartup.
  void openAudioAtStartup();
  // update: finishAudioAtStartup once the stream opening at start-up has ended.
  void finishAudioAtStartupOnceOpened();
  // Waits for the stream opening at start-up, then does what follows it: the onboard output and the
  // decoder for the stream's format. The openers run it first when start-up's opening is still going.
  void finishAudioAtStartup();
  void openAudioDevice();      // the Audio tab: lists the devices, then opens the named one
  // The setup wizard, which has just listed them to name the preset's device: each listing costs the
  // JACK server a client opened and closed (jackClientGate.h).
  void openAudioDevice(const std::vector<ofSoundDevice>& listed);
  void openOnboardAudioOut();  // output on the default output device, when onboardAudioOut is set
  void changeDecoder(unsigned int sampleRate);
  // update: tells the user when the JACK server under the stream goes, and opens the same stream (and
  // the JACK MIDI ports) again once a server answers (a try every kDeviceLookMillis); capture and the
  // history wait meanwhile.
  void keepStreamAlive();
  // keepStreamAlive: the decoder follows a rate the server changed under the stream (a new buffer size
  // is only logged: audioIn takes buffers of any size), and the device's changes are followed.
  void followStreamChanges();
  // The user is told when the chosen device goes (a notice) and when it is back (briefly, the stream
  // having connected it again); one that came back with fewer channels is opened again as choosing it
  // would.
  void followDeviceChange(const ofSoundStream::DeviceChange& change);
  // exit, once the stream is closed: one log line with the worst audioIn and audioOut call and the
  // buffers the interface reported late, over the whole run, as the sound stream measured them.
  void logBufferTimes();

  // Guards itself: setup (main thread) swaps a new decoder in while update (audio thread) skips that
  // one buffer instead of waiting; the results are atomics any thread may read.
  TimecodeReader timecodeReader;
  ofSoundStream soundStream;
  ofSoundStreamSettings streamSettings;
  bool streamNeedsSetup = true;
  // The device list read ahead (startAskingJackAhead), for listAudioDevices to take; the thread that
  // reads it touches nothing of the application, and shares only the question (jackAnswerWait.h),
  // which guards itself.
  std::future<std::vector<ofSoundDevice>> audioDevicesListedAhead;
  std::shared_ptr<JackQuestion> audioDevicesListing;
  std::vector<ofSoundDevice> audioDevices;
  bool audioOpeningAtStartup = false;  // openAudioAtStartup's stream opening has not been finished
  // Grows past 20 names when the system has more devices, so every device can be chosen.
  std::vector<std::string> audioDeviceNames = std::vector<std::string>(20);
  int audioDeviceCount = 0;
  int skippedInputDevices = 0;
  std::string audioDeviceName;
  bool audioDeviceError = false;  // no device matched audioDeviceName
  // Why the last stream set-up failed on a device that exists, as the sound stream said; empty once a
  // stream opened. The Audio tab shows it, and the user was told when it happened.
  std::string audioOpenProblem;
  bool streamServerLost = false;
  uint64_t nextStreamRetryMillis = 0;
  bool midiLeftJackServer = false;  // the MIDI ports to open again with the stream
  // How often a vanished device (the JACK server, the MIDI input port) is looked for.
  static constexpr uint64_t kDeviceLookMillis = 2000;
  // The device's channel counts. The openers change them only while no stream is open, and the audio
  // callbacks are handed their own counts, which they use as the buffers' strides.
  int inputChannelCount = 0;
  int outputChannelCount = 0;
  // The 1-based input pair as the user chose it (settings, Audio tab, wizard), which a save writes.
  // Written by the main thread only; audioIn reads it once per buffer and uses it held to the buffer's
  // channels, never writing it: atomics.
  std::atomic<int> inLeftChannel{1};
  std::atomic<int> inRightChannel{2};
  // The 1-based output pair as chosen, and below whether the output goes to the default device instead:
  // main thread; audioOut reads the copies publishAudioOutputSettings makes and holds them to the
  // buffer's channels.
  int outLeftChannel = 1;
  int outRightChannel = 2;
  // What the user is told when the running device lacks a channel of a chosen pair (chosen_channels.cpp);
  // empty when it has them all.
  std::string missingChannelsNotice();
  // update: tells the user once each time that changes to a new lack. The Audio tab shows it beside
  // its sliders and marks it told, so a change made there is not told twice.
  void tellOfMissingChannels();
  std::string missingChannelsTold;
  // What the stream asks for; after every opening, what it really runs at (a JACK server fixes both),
  // with the buffer size held to kMaxDecoderFrames.
  unsigned int streamSampleRate = 44100;
  unsigned int streamBufferSize = 128;
  bool onboardAudioOut = true;
  std::string timecodeFormat;
  std::string vinylLabel;
  bool seratoSelected = true;
  bool traktorSelected = false;
  // Frames per decoder call as the decoder was last set up: 1 to kMaxDecoderFrames, so a block always fits
  // decoderInput. audioIn decodes a longer device buffer in blocks of this many frames. Written on the
  // main thread after each decoder set-up, read by the audio thread: an atomic.
  std::atomic<unsigned int> decoderSetupFrames{256};
  unsigned int decoderSampleRate = 0;  // the rate the decoder was last set up for
  unsigned int followedBufferSize = 0;  // main thread: the stream's buffer size as last logged

 private:
  // The device's input (and, without onboard output, its output) for the next set-up, with the channel
  // counts. Only while no stream runs.
  void useDevice(const ofSoundDevice& device);
  // Sets the decoder up for sampleRate and streamBufferSize with timecodeFormat.
  void setupDecoder(unsigned int sampleRate);
  // Two output channels on the default output device, with the rate and buffer size to ask for, as
  // the next set-up will use them; writes them to the console.
  void useOnboardOutputSettings();
  // Sets the stream up with streamSettings, then takeStreamSetupResult.
  void startStream();
  // On success takes back the rate and buffer size the stream really runs at, on failure keeps the
  // reason in audioOpenProblem and tells the user.
  void takeStreamSetupResult(bool opened);
  // streamSampleRate and streamBufferSize from the open stream.
  void takeRunningStreamFormat();
  // Defaults for a stored 0, and a buffer size the decoder block can hold.
  void applyStreamRateAndBufferSize();
  // After an opener: the sample players' settings and rate ratios, and the decoder when the stream's
  // rate or buffer size no longer agree with it.
  void followRunningStream();

 public:
  // ---------------------------------------------------------------------------------------------
  // MIDI input: crossfader and jog wheel (midi_input.cpp).
  // MIDI input thread, for every message of the open port while the application listens.
  void newMidiMessage(ofxMidiMessage& message) override;
  // Sets crossfaderState from the newest control change of the crossfader among midiMessages; leaves
  // it when there is none. Any thread (audioIn runs it for every buffer); lock-free.
  void crossfaderFromMessages();
  // Audio thread, once per buffer: turns the ticks received since the last call into jogPosition,
  // jogSpeed and smoothedJogSpeed.
  void jogWheelUpdate();
  // Main thread.
  void setJogParams();
  // Ticks per microsecond at 33 1/3 rpm for a jog wheel of `resolution` ticks per turn.
  static double jogScaleFor(int resolution);
  void listMidiInputPorts();     // setup: midiDeviceNames and midiDeviceCount
  void openMidiInputAtStart();   // initAfterSettingsLoad, before the audio stream
  void openMidiPort();           // the MIDI tab and the setup wizard
  // update: every kDeviceLookMillis, tells the user when the chosen port has vanished and opens it
  // again once a port of that name is back.
  void watchMidiInput();
  bool midiInputGone = false;
  uint64_t nextMidiLookMillis = 0;
  void xfaderMidiLearn();        // each frame of the MIDI-learn screen
  void updateCrossfaderLabel();  // each frame from update: the label, and publishes the settings
  // Copies the crossfader and jog settings below into midiInputShared.
  void publishMidiInputSettings();

  // The port, opened and closed on the main thread; it calls newMidiMessage on its own thread.
  ofxMidiIn midiIn{"ofxMidiIn Client"};
  // Written by the MIDI input thread only, read by any; guards itself without locks (see the class).
  static constexpr size_t maxMidiMessages = MidiMessageRing::kCapacity;
  MidiMessageRing midiMessages;
  // 127 open, 0 closed. Written by the MIDI input and the audio thread (the last writer wins), read by
  // the main thread: an atomic.
  std::atomic<int> crossfaderState{kCrossfaderOpen};
  // The settings as the interface and the settings file know them: main thread only. The MIDI and the
  // audio thread read the copies in midiInputShared instead.
  int xfaderChannel = 0;
  int xfaderCC = 0;
  bool invertXfader = false;
  std::string xfaderMidiLabel;
  std::string midiDeviceName;
  // Grows past 20 names when the system has more input ports, so every port can be chosen.
  std::vector<std::string> midiDeviceNames = std::vector<std::string>(20);
  int midiDeviceCount = 0;
  bool midiDeviceError = false;
  // The share of the old reference kept per frame: it settles within about five seconds at 60 frames.
  double velocityCalibrationFactor = 0.98;
  bool jogWheelMode = false;  // main thread; capture reads the copy in midiInputShared
  int jogController = 0;
  int jogChannel = 1;
  int jogCC = 34;
  int jogResolution = 10000;
  double jogScale = 10000.0 / 1800000.0;

  // The copies the MIDI input and the audio thread read, one lock-free atomic each, refreshed by
  // publishMidiInputSettings. A change reaches them within a frame.
  struct MidiInputShared {
    std::atomic<int> xfaderChannel{0};
    std::atomic<int> xfaderCC{0};
    std::atomic<bool> invertXfader{false};
    std::atomic<int> jogChannel{1};
    std::atomic<int> jogCC{34};
    std::atomic<double> jogScale{10000.0 / 1800000.0};
    std::atomic<bool> jogWheelMode{false};  // the audio thread's capture reads this copy
  };
  MidiInputShared midiInputShared;

  // Ticks received since the last audio buffer, or kNoJogMessage when none came. Added to by the MIDI
  // input thread, taken and reset by the audio thread in one exchange: an atomic.
  static constexpr int kNoJogMessage = std::numeric_limits<int>::min();
  std::atomic<int> jogAccumulator{1};
  // The audio thread's alone once the stream runs (start-up sets them before).
  double jogPosition = 0.0;
  double lastJogPosition = 0.0;
  double jogDelta = 0.0;
  double lastJogTime = 0.0;
  double jogSpeed = 0.0;
  double smoothedJogSpeed = 0.0;

  // ---------------------------------------------------------------------------------------------
  // Session history and capture (capture.cpp; the storage in history_ring.h).
  //
  // The seven history queues are columns of one ring of entries, so they are always in step: entry i of
  // every queue belongs to the same decoder block. The audio thread appends, and only it; the main
  // thread trims, clears, copies and stores. Neither ever waits for the other: the audio thread
  // publishes each new entry with the ring's end, the main thread hands trimmed slots back with its
  // start, and the values are relaxed atomics (see HistoryRing).
  void audioIn(float* input, int bufferSize, int nChannels) override;
  // SPACE: pause or resume capture.
  void togglePause();
  // The clear button: zeros over the newest entries, the next position continuing near 0.
  void nukePartialData();
  // update()'s history steps: at most kTrimsPerFrame trims, telling the user of entries the full ring
  // could not take; then the zoom.
  void trimHistory();
  // Main thread: the entries the history keeps once trimmed, 1000 fewer than maxHistory so the audio
  // thread has room to append between frames; 0 when maxHistory is smaller.
  size_t keptHistory() const;
  void updateVisibleSamples();
  // Frames the decoder takes per call: decoderSetupFrames, held to what decoderInput can take. One
  // history entry stands for this many frames, in capture and in the replay alike.
  int decoderBlockFrames() const;
  // Audio thread. One decoder block of decoderInput: decode, crossfader, jog, the entry, cuts.
  void captureBlock();
  // Audio thread: one entry to every queue, or none when the ring is full.
  void appendEntry(int crossfader, double jogTicks);
  // Audio thread: a change to closed is a cut.
  void countCut(int crossfader);
  // Main thread. The visible window of the history, copied for this frame's drawing.
  void copyVisibleHistory(CurveWindow& window);
  // Main thread. All seven queues, in step, as they stand now (saving a session).
  void copyHistory(HistorySnapshot& out);
  // Main thread. Opening a session: each queue's entries from the oldest on take the snapshot's values,
  // at most keptHistory() of them; the queues keep their lengths.
  void storeHistory(const HistorySnapshot& in);
  // Main thread: zeros in an entry of every queue but the beat grid.
  void zeroEntry(uint64_t entry);

  static constexpr int kMinVisibleSamples = 984;
  static constexpr int kMaxVisibleSamples = 8872;
  static constexpr size_t kTrimsPerFrame = 100;
  static constexpr size_t kHistoryCapacity = HistoryRing::kCapacity;
  HistoryRing history;                       // guards itself: audio thread appends, main thread trims
  HistoryColumn<float> positionData{history};
  HistoryColumn<float> pitchData{history};
  HistoryColumn<float> velocityData{history};
  HistoryColumn<int> xfaderData{history};
  HistoryColumn<float> beatSamplePosData{history};
  HistoryColumn<float> scratchSamplePosData{history};
  HistoryColumn<float> beatGridData{history};
  int maxHistory = 8872;                     // main thread; fixed once setup has run
  std::atomic<int> visibleSamples{1968};     // main thread writes; audio thread keeps it in range
  int zoomFactorPrev = 0;                    // main thread only
  // Keys on the main thread; the replay on the audio thread, which lowers it only if it still holds the
  // value the audio thread read (compare-exchange), so a key press is never overwritten.
  std::atomic<int> scrollOffset{0};
  std::atomic<float> positionOffset{0.0f};   // clear and session load write it; audio thread reads
  std::atomic<int> cutCount{0};              // audio thread counts; main thread shows and resets
  std::atomic<int> prevCrossfaderState{0};   // audio thread; main thread sets it when the screen starts
  std::atomic<bool> paused{true};            // main thread flips; audio thread reads once per block
  std::atomic<bool> pausedSnapshot{true};    // audio thread's copy of paused for the current block
  float decoderInput[2 * kMaxDecoderFrames] = {};  // audio thread only: interleaved stereo frames
  int decoderInputFrames = 0;                // audio thread only: frames gathered towards a block
  float beatSamplePos = 0.0f;                // audio thread only: the sample positions of this block
  float scratchSamplePos = 0.0f;

  // ---------------------------------------------------------------------------------------------
  // Movement curve and main screen (main_screen.cpp, curve.cpp). Main thread only; the history is
  // read from curveWindow, this frame's copy.
  void drawMain();
  void drawCurve(const CurveWindow& window, float baseline);
  void drawBeatGrid(const CurveWindow& window, const CurveFrame& frame, int index, int height);
  void drawPlayMarker(const CurveFrame& frame, int index, int height);
  // update()'s colour step: the closed colour rule, then the caches the curve reads.
  void refreshCurveColours();
  // The colour of a point inside the band.
  ofFloatColor curvePointColour(int crossfader, float velocity) const;
  CurveWindow curveWindow;
  int layout = 1;
  int zoomFactor = 3;
  float vertCompress = 2.0f;
  bool vertScalingAuto = true;
  float curveDivisor = 5.6f;
  int panelHeight = 0;
  int drawWidth = 0;
  float xScale = 0.0f;
  int firstVisible = 0;
  int rangeMinInt = -1;
  int rangeMaxInt = 1;
  float curveBaseline = 0.0f;

  // ---------------------------------------------------------------------------------------------
  // Crossfader marks (marks.cpp). Main thread only.
  void drawXfader(const CurveWindow& window, const CurveFrame& frame);
  bool xOpen = true;
  bool xClose = true;
  bool xAvg = false;
  bool avgPending = false;
  int avgStartIndex = 0;

  // ---------------------------------------------------------------------------------------------
  // Frame, main menu bar and popups (frame.cpp; menus.cpp, preferences.cpp, learn.cpp). Main thread
  // only.
  void drawMainMenuBar();
  void drawPreferencesWindow();
  void drawReturnWindow();
  // Opens the quick start guide in the desktop's document viewer.
  void openQSG();
  static constexpr const char* kPreferencesWindow = "Preferences";
  bool prefsOpen = false;
  // The main menu bar's lower edge in window pixels, as last drawn; 0 before it was. Pictures drawn
  // before the interface keep what matters below it.
  float menuBarBottom = 0.0f;

  // ---------------------------------------------------------------------------------------------
  // Notices to the user (notices.cpp). Main thread only. What went wrong is shown on screen, one
  // message at a time in arrival order, until the user acknowledges it.
  void tellUser(const std::string& message);
  static constexpr const char* kNoticeWindow = "Notice##notices";
  // The notice window, unless a modal window is shown, which would hide it behind its dimming.
  void drawNotices();
  // Inside a modal window, above its own content: the brief notice and the front notice, readable while
  // the modal is up.
  void drawNoticesInModal(float wrapAt);
  // Where a notice's text wraps in a window of its own (window pixels from the left), inside a frame.
  static float noticeWrapAt();
  // The front notice's text, wrapped at `wrapAt` (window pixels), and its OK button.
  void drawFrontNotice(float wrapAt);
  // The front notice has been read: the next one, if any, comes forward.
  void acknowledgeNotice();
  // A notice no longer true (a device that had gone is back) leaves the queue unread.
  void forgetNotice(const std::string& message);
  // The setup wizard or the new-version notice, the program's modal windows, is shown.
  bool modalWindowShown() const;
  std::deque<std::string> userNotices;
  bool noticeNeedsFocus = false;  // a notice came since the last frame drew one
  // What went well is shown for a few seconds, asks for nothing and takes no keys; a newer one
  // replaces it.
  void tellUserBriefly(const std::string& message);
  void drawBriefNotice();
  // The brief notice is still to be shown; clears it once its time is up.
  bool briefNoticeDue();
  std::string briefNotice;
  uint64_t briefNoticeEndMillis = 0;

  // ---------------------------------------------------------------------------------------------
  // Keyboard and mouse commands (input.cpp). Main thread only. keyPressed is the one command
  // dispatcher: the menus and the session bar's buttons call it with a key code.
  // Escape closes what the interface shows, nearest first (a text field leaves it by itself): a menu
  // or popup, the front notice, the setup wizard or the new-version notice, Preferences, the About or
  // MIDI-learn screen. Only when there is nothing of that does it quit.
  bool escapeHasSomethingToClose() const;
  // Each frame, after the interface: whether the window quits on Escape, from what this frame shows.
  void keepEscapeForInterface();
  // Each frame, at the start of the interface: closes the nearest thing for an Escape pressed since.
  void closeForEscape();
  bool escapePending = false;
  // 'd': the scroll offset 30 entries nearer the newest, not below 0.
  void scrollBackTowardsNewest();
  // 'l': layouts 1, 2 and 1 again; with audio playback 1, 2, 3.
  void selectNextLayout();
  bool fullscreen = false;

  // ---------------------------------------------------------------------------------------------
  // Settings file (settings.cpp; its keys, defaults and ranges in settings_keys.h). Main thread only.
  void loadSettings();
  void saveXmlPressed();
  // The setup wizard's "Continue Without Saving": records only that the wizard has run.
  void saveWizardFlagOnly();
  // The save flash's frame step, run by update(); the main screen counts flashFrames down.
  void updateSaveFlash();
  // Values derived from the keys just read.
  void applyRecordFormatLabel();
  void applyWaveColourBytes();
  // A buffer size the stream and the decoder agree on (the other numbers are held to their ranges as
  // they are read).
  void keepSoundValuesUsable();
  // A settings file that could not be read is moved aside before any save can write over it, and the
  // user is told.
  void keepUnreadableSettings();
  // Moves the settings file aside as unreadable; the name it is kept under, or empty when there was no
  // file or it could not be moved (unreadableSettingsInPlace then says which).
  std::string moveUnreadableSettingsAside();
  // Writes settingsXml over the settings file, first moving an unreadable file aside that is still in
  // place. A failure leaves the file as it was and tells the user, beginning with `failure`.
  bool writeSettingsFile(const std::string& failure);

  ofxXmlSettings settingsXml;
  bool saveOk = false;
  int flashFrames = 0;
  ofColor savedBackground{255, 255, 255, 255};
  bool saveFlashShowing = false;  // backgroundColor holds the flash colour, savedBackground the real one
  // The settings file could not be read at start-up and could not be moved aside yet: no save writes
  // over it until it can be.
  bool unreadableSettingsInPlace = false;

  // ---------------------------------------------------------------------------------------------
  // Session files (sessions.cpp; the file's bytes in session_file.h). Main thread only. The file
  // dialogs are modal and hold no lock, so the audio thread captures on while one is open.
  // Asks for a file name and writes the copies taken at the key press to it; a failed write leaves an
  // earlier file of that name as it was and tells the user.
  void saveSession(const HistorySnapshot& copies);
  // Asks for a session file and stores what it holds into the history through storeHistory.
  void openSession();
  // The name of the session file the history was last saved to or read from, shown by the session
  // bar: text, never a format string.
  std::string sessionName = "-";

  // ---------------------------------------------------------------------------------------------
  // Link session, beat grid and tap tempo (link.cpp). The session itself is `link`, declared first.
  // Link's own thread: they only log.
  void bpmChanged(double& bpm);
  void playStateChanged(bool& playing);
  // The beat of the four-beat bar, 1 to 4, at a phase within the quantum.
  static int beatWithinBar(double phase);
  // Audio thread, once per buffer: linkPhaseSnapshot and beatMarker from the phase Link kept at the
  // last frame.
  void takeBeatWithinBar();
  // Main thread: the keys, the menu, the Playback tab and loadBeat.
  void resetDownbeat();
  void tapTempo();
  void takeBeatLoopTempo(double loopBpm);

  // Written by the audio thread, read by any: atomics.
  std::atomic<double> linkPhaseSnapshot{0.0};
  std::atomic<int> beatMarker{1};
  // Main thread only.
  float gridBpm = 120.0f;
  int tapBeat = 1;
  double lastTapMs = 0.0;  // 0: no tap yet
  bool tapHaveBpm = false;

  // ---------------------------------------------------------------------------------------------
  // Beat loops, scratch sample and waveform panel (samples.cpp).
  // The samples guard their own data and position (maxiSample.h); the rest is main thread only, and
  // the waveform columns are written once before any stream runs. At start-up the files are read on
  // a thread of their own while setup goes on: the members readSampleFiles writes are touched by no
  // other code until finishLoadingSamples has waited for it.
  void setupBeatData();
  void loadBeat(int row);
  size_t beatRow(int row) const;  // the table's row for a stored one: past either end, the end's
  std::string beatSoundPath(int row) const;
  // The beat loop restarts within its first bar where the Link phase stands.
  void realignBeatToLink();
  // Start-up: the loop table, the first loop, the scratch sample, its waveform columns; the two halves
  // below, one after the other.
  void loadSamples();
  void startLoadingSamples();   // setup, once the settings and the interface scale are known
  void finishLoadingSamples();  // setup, after the history fill and before the version request
  void readSampleFiles();       // the loading thread
  // File rate over stream rate for both samples; the device openers call it after opening a stream.
  void updateRateRatios();
  float rateRatio(const maxiSample& sample) const;
  void fillWavDrawBuffer(int columns);
  void drawWavFile(int x, int y, int w, int h);
  void drawWavColumn(int column, float x, float midY, float height);
  maxiSample beatSample;
  maxiSample scratchSample;
  maxiSample waveformSample;
  std::array<BeatEntry, 3> beats;
  int currentBeat = 0;
  std::string beatSampleRateText;
  // Main thread; audioOut reads the copies publishAudioOutputSettings makes.
  float beatSpeed = 1.0f;
  float scratchRateRatio = 1.0f;
  std::vector<float> wavDrawMax;
  std::vector<float> wavDrawMin;
  int wavSamplesPerColumn = 0;
  int wavePlayColumn = 0;
  float wavePlayPos = 0.0f;
  // After the members the loading thread writes, so that it is waited for before they go.
  std::future<void> samplesLoading;

  // ---------------------------------------------------------------------------------------------
  // Audio output and replay (audio_output.cpp; the rules in audio_mix.h).
  // Audio thread, after audioIn: live, replayed or silent output, one history entry per decoder block
  // of output frames, as capture appends one per decoder block of input frames.
  void audioOut(float* output, int bufferSize, int nChannels) override;
  // Main thread: the keys '1' to '8' (and the session bar's cue pads through them), '0', '-'/'+' and
  // RETURN.
  void setScratchCue(double cuePoint);
  void cueReset();
  void nudgeScratch(float amount);
  void startStopReplay();
  // Main thread, each frame from update(): the settings below (and the output channels, held to the
  // device's, and the rate ratios) copied into audioOutputShared.
  void publishAudioOutputSettings();
  // The history index a cue starts the replay from: the view's left edge, held inside the history.
  int cueIndex(const HistoryRing::View& view) const;
  // Audio thread, per history entry of output frames: the mix (replayed from the entry at *replayIndex,
  // else live or silent), then the replay's advance from the index that entry was played at.
  void mixEntryFrames(float* output, int frames, int stride, const int* replayIndex,
                      const AudioOutputSettings& settings, const HistoryRing::View& view);
  void advanceReplay(int index, const AudioOutputSettings& settings, const HistoryRing::View& view);
  // The entry number a replay index reads, held inside the view, which is not empty.
  static uint64_t replayEntry(const HistoryRing::View& view, int index);

  // Settings the interface binds to: main thread only; the audio thread reads audioOutputShared.
  bool audioPlaybackEnabled = false;
  bool loopSession = false;
  bool xfaderCutsActive = true;
  bool invertCuts = false;
  float xfaderCurve = 0.333f;
  float beatVolume = 1.0f;
  float scratchVolume = 0.65f;
  float pitchMultiplier = 1.0f;
  // Published by the main thread once a frame, read whole by the audio thread (published.h).
  Published<AudioOutputSettings> audioOutputShared;
  // Written by both threads: the main thread starts and stops the replay and cues; the audio thread
  // stops it at the end and advances the position, the latter by compare-exchange so a cue made
  // meanwhile stands. Atomics; the interface loads and stores them, never binds to them.
  std::atomic<bool> audioPlaying{false};
  std::atomic<int> playIndex{0};
  // Audio thread writes, the debug window reads: an atomic.
  std::atomic<float> xfaderGain{1.0f};
  // Main thread only (the cue state).
  std::array<double, 8> scratchCuePoints{0.0, 0.91575, 0.151, 0.446, 0.241, 0.785, 0.575, 0.4825};
  float scratchCueOffset = 0.0f;
  float nudgeOffset = 0.0f;
  bool nudgePending = false;
  // Audio thread only.
  maxiMix stereoMixer;
  double stereoOut[2] = {0.0, 0.0};
  double mixSample = 0.0;
  float scratchSpeed = 0.0f;
  float scratchGain = 0.0f;
  float smoothedScratchSpeed = 0.0f;
  int outputFramesIntoEntry = 0;  // output frames already played of the current entry
  int outputEntryFrames = 0;      // the entry length those frames were counted in

  // ---------------------------------------------------------------------------------------------
  // MIDI output: note and pitch bend (midi_output.cpp; the bend's mapping in pitch_bend.h). Main
  // thread only.
  // setup: lists the output ports to the log, then opens the program's own virtual output port, which
  // receivers connect to.
  void openMidiOutput();
  // update()'s last step: the note and the pitch bend of this frame's entry.
  void sendMidiOutput();
  // The note off of a sounding note, once sending stops: a note nobody ends would sound for ever.
  void releaseHeldNote();
  // When the object goes: the held note's note off, then the port closes.
  void closeMidiOutput();
  // What this frame's output follows.
  struct MidiOutputEntry {
    bool following = false;  // false: capture is paused and no replay runs
    bool present = false;    // the entry exists (a replay's index may name none)
    int xfader = 0;
    float velocity = 0.0f;
  };
  // The replayed entry at playIndex, else the newest.
  MidiOutputEntry midiOutputEntry();
  static constexpr int kNoPitchBendSent = -1;
  ofxMidiOut midiOut{"ofxMidiOut Client"};
  bool noteIsOn = false;
  bool pitchBendEnabled = false;
  bool noteOnOffEnabled = false;
  int pitchBendValue = 8192;
  int lastPitchBendSent = kNoPitchBendSent;
  double rpm33Velocity = 5.3;
  float pitchBendSmoothing = 0.5f;

  // ---------------------------------------------------------------------------------------------
  // Preferences window (preferences.cpp; one file per tab: preferences_audio.cpp,
  // preferences_midi.cpp, preferences_graphics.cpp, preferences_playback.cpp; the widgets they share
  // in preferences_widgets.cpp). Main thread only.
  void audioPreferences();
  void midiPreferences();
  void graphicPreferences();
  void playbackPreferences();
  // The Graphics tab's colour editor changed waveColor: the bytes the curve draws with and a save
  // writes follow it, and the hue velocity colouring starts from.
  void refreshWaveColour();
  int customFrameRate = 60;
  bool darkMode = false;
  bool selectAudioDeviceOnce = true;
  bool selectMidiDeviceOnce = true;
  // The rows the device and port lists show as chosen; -1 none.
  int listbox_audio_current = -1;
  int listbox_midi_current = -1;

  // ---------------------------------------------------------------------------------------------
  // Session controls bar and status windows (session_bar.cpp with its button labels in
  // session_bar_items.h and its sliders in clamped_slider.h; debug_window.cpp). Main thread only. Of
  // what other threads write they read the atomics cutCount, crossfaderState and xfaderGain, and the
  // newest pitch from the history ring.
  void sessionInformation();
  void mainInfo();
  void devDebugUI();
  // The bar's parts, in drawing order.
  void sessionTransport();
  void sessionVolumes();
  void sessionModeColumn();
  void cuePads();
  void sessionStatus(const std::string& title);
  void playbackModifiers();
  // Play and the cue pads start the replay also where the keyboard handler would not.
  void startPlayingIfPaused();
  bool sessionPanelOpen = true;
  int panelMode = 1;
  ImVec2 buttonSize{0.0f, 0.0f};
  // The cue pads' glyphs in the merged icon font, U+0081 to U+0088 as UTF-8.
  std::array<std::string, 8> cueIcons{"\u0081", "\u0082", "\u0083", "\u0084",
                                      "\u0085", "\u0086", "\u0087", "\u0088"};
  float transportEndX = 0.0f;
  bool debugUIOpen = false;
  float pitchSmoothed = 1.0f;

  // ---------------------------------------------------------------------------------------------
  // Themes and interface scale (themes.cpp; the scale rule and the menu bar height in ui_scale.cpp).
  // Main thread only.
  void setUITheme();
  void setCGtheme();
  // Pushes two style colours (three when disabled is false) and one style value; the caller pops them.
  void disableButton(bool disabled, float hue, float saturation, float value, float alpha);
  // An interface style colour from an 8-bit colour and an alpha from 0 to 1.
  static ImVec4 styleColour(const ofColor& colour, float alpha);
  // The main menu bar's height in pixels, which the screens below it leave free.
  float menuBarHeight() const;
  int uiScale = 10;
  int themePreset = 0;
  int lineWidth = 3;
  float closedAlpha = 0.0f;
  float closedAlphaCache = 0.0f;
  bool closedFollowsWave = true;
  bool invertClosed = false;
  bool colorVelocity = false;
  float baseHue = 0.0f;
  float waveColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  ofColor waveColorBytes{255, 255, 255, 255};
  float waveColorRgb[3] = {1.0f, 1.0f, 1.0f};
  ofColor closedColor{255, 255, 255, 255};
  float closedColorRgb[3] = {1.0f, 1.0f, 1.0f};
  ofColor markerColor{0xFF, 0x00, 0x00, 255};
  ofColor pagePanelColor{0xD9, 0xD9, 0xD9, 255};
  ofColor pageTextColor{0x40, 0x40, 0x40, 255};
  ofColor accentColor{0x03, 0x53, 0xA4, 255};
  ofColor backgroundColor{0x30, 0x30, 0x30, 255};
  ofColor sessionAccentColor{0x03, 0x53, 0xA4, 255};
  ofColor panelColor{255, 255, 255, 255};
  ofColor lowerPanelColor{255, 255, 255, 255};
  ofColor wavePresetColor{255, 255, 255, 255};
  ofColor cutMarkerColor{255, 255, 255, 255};
  ofColor barLineColor{255, 255, 255, 255};
  ofColor beatLineColor{255, 255, 255, 255};

  // ---------------------------------------------------------------------------------------------
  // Setup wizard and mixer presets (wizard.cpp; mixer_names.cpp finds a preset's names on this system).
  // Main thread only.
  void setupPresetData();
  void setupWizard();
  // The wizard is drawn: asked for, and the splash has gone.
  bool wizardShown() const;
  // Every way out of the wizard: it is not shown, and opens on its first page next time.
  void closeWizard();
  // Live capture from the newest entry with the beat loop in step with Link: the wizard's last button
  // and the session bar's record button.
  void startLiveCapture();
  bool wizardOpen = true;
  int wizardStep = 1;
  int presetListHeight = 7;
  std::array<djMixer, 7> mixerPresets;
  // Only its MIDI port and crossfader controller are used: a DVS's MIDI for the Traktor Kontrol Z2, which
  // reaches this program through the ALSA sequencer's own router port.
  djMixer defaultMixer{kTraktorZ2, kTraktorZ2, "Midi Through Port-0", 5, 40, 3, 4, 5, 6, 1, 2};
  int pickList_current = -1;         // the mixer list's row, -1 none; kept while the program runs
  int wizardDecoderChoice = -1;      // the record choice the record page last set the decoder up for
  bool wizardHeardCrossfader = false;  // a crossfader message arrived since the mixer was chosen
  bool wizardPolarityUntested = false;  // "Finish Setup" had no crossfader message to judge by

  // ---------------------------------------------------------------------------------------------
  // Splash, About and MIDI-learn screens (splash.cpp; about.cpp with its text in about_text.cpp,
  // learn.cpp). Main thread only.
  void drawAbout();
  void drawLearn();
  // The logo's top on the About screen: below the main menu bar, which is drawn over the picture.
  float aboutLogoTop() const;
  // The Return window's top on the learn page: below the page's last line at every scale.
  float learnReturnWindowTop() const;
  // A click on the About screen: a link opens its page and the screen stays; anywhere else returns to
  // the main screen.
  void aboutClicked(int x, int y);
  // The About text placed for this window, font and logo: what drawAbout draws and aboutClicked tests.
  std::vector<AboutLine> layOutAboutPage();
  std::string aboutText;
  ofTrueTypeFont font;
  ofImage splashImage;
  ofImage logoImage;
  float splashWidth = 0.0f;
  float splashHeight = 0.0f;
  float imageScaleDiv = 1.0f;
  int learnLineHeight = 20;

  // ---------------------------------------------------------------------------------------------
  // Version check (version_check.cpp; the version file's rules in version_file.cpp). Main thread only:
  // the URL loader fetches on a thread of its own and delivers the response on the main thread.
  // setup's last steps: listens for the response, then requests the version file.
  void requestVersionFile();
  void urlResponse(ofHttpResponse& response);
  void checkForLatestVersion();
  void newVersionPopup();
  ofxXmlSettings versionXml;
  std::string installedVersion;
  std::string latestVersion;
  std::string installedDigits;
  std::string latestDigits;
  std::string latestUrl;
  int32_t versionDiff = 0;
  bool newVersionAvailable = false;
  bool latestUrlOpens = false;  // latestUrl is one https address, which "Download now" may open
};
