// The application's life from the framework's first call to its last: setup, the end of the splash
// (initAfterSettingsLoad) and exit. Everything here runs on the main thread, except readStartupFiles.

#include <thread>
#include <utility>

#include "interface_fonts.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofDataPath.h"
#include "ofElapsedTime.h"
#include "ofLog.h"
#include "soundDevices.h"
#include "systemTextFont.h"
#include "window_geometry.h"

void ofApp::setup() {
  ofSetWindowTitle("Cutgraph - by DORVANE");
  ofSetWindowPosition((ofGetScreenWidth() - ofGetWidth()) / 2, (ofGetScreenHeight() - ofGetHeight()) / 2);
  lastJogTime = static_cast<double>(ofGetElapsedTimeMicros());
  setJogParams();

  ofSetVerticalSync(false);
  ofSetFrameRate(60);
  loadSettings();
  // The decoder's table is built beside the rest of start-up; the decoder is set up when the splash ends.
  timecodeReader.prepare(timecodeFormat);
  ofSetFrameRate(customFrameRate);
  // Neither stored choice takes effect at start-up, though both are saved again.
  xAvg = false;
  vertScalingAuto = true;

  screenWidth = ofGetScreenWidth();
  uiScale = uiScaleForScreenWidth(screenWidth);
  windowTopY = windowTop(uiScale);
  buttonSize = ImVec2(5.0f * uiScale, 3.0f * uiScale);
  // The stored preset's wave colour, closed alpha and mark flags replace those just read.
  setCGtheme();

  StartupFiles files = startupFilesAhead.valid() ? startupFilesAhead.get() : readStartupFiles();
  // The sample files load beside the rest of setup; they are taken where the samples load.
  startLoadingSamples();

  for (const std::string& problem : addInterfaceFonts(uiScale, files.interfaceFonts)) tellUser(problem);
  gui.setup(nullptr, true);
  setUITheme();
  // The atlas is rasterised beside the rest of setup, which makes no interface call until awaitFonts.
  gui.buildFontsAhead();
  setupPresetData();
  ofAddListener(ofEvents().mouseScrolled, this, &ofApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);

  if (font.load(files.textFontPath, uiScale, true, true, false, 0.3f, 0)) {
    ofLogNotice() << "Font loaded succesfully.";
  } else {
    ofLogNotice() << "Failed to load font!";
  }
  ofSetWindowIcon(files.icon);

  appState = kSplashScreen;
  ofLogNotice() << "screenwidth " << ofGetScreenWidth();
  ofLogNotice() << "window width " << ofGetWidth();
  splashImage.load(std::move(files.splash));
  logoImage.load(std::move(files.logo));
  listMidiInputPorts();
  listAudioDevices();
  flashFrames = 0;
  ofAddListener(link.bpmChanged, this, &ofApp::bpmChanged, OF_EVENT_ORDER_AFTER_APP);
  ofAddListener(link.playStateChanged, this, &ofApp::playStateChanged, OF_EVENT_ORDER_AFTER_APP);

  splashStartMillis = static_cast<double>(ofGetElapsedTimeMillis());
  splashTimerActive = true;
  openMidiOutput();

  fillHistoryWithZeros();
  finishLoadingSamples();
  requestVersionFile();
  gui.awaitFonts();
}

void ofApp::startReadingFilesAhead() {
  // The files take decoding and a question to fontconfig.
  startupFilesAhead = std::async(std::launch::async, &ofApp::readStartupFiles);
}

// Each MIDI client and the listing ask the JACK server for clients of their own. Not before the window
// is open: its graphics driver is loaded then (dlopen) with thread-local storage of its own, and every
// thread running by then takes the loader's slow path at its next thread-local access, which allocates
// and may take the loader's lock. libjack cancels its threads asynchronously when it closes a client:
// one cancelled on that path would leave the allocator or the loader locked for good, and the program
// would hang at the next library the driver opens or closes. Threads started after the loading never
// take that path for it.
void ofApp::startAskingJackAhead() {
  midiIn.makeClientAhead();
  midiOut.makeClientAhead();
  // Detached and touching nothing of the application: a server that stopped answering holds this
  // thread, not the quit (setup waits for the list only so long).
  std::promise<std::vector<ofSoundDevice>> listing;
  audioDevicesListedAhead = listing.get_future();
  audioDevicesListing = std::make_shared<JackQuestion>();
  std::thread([listing = std::move(listing), question = audioDevicesListing]() mutable {
    listing.set_value(listSoundDevices(ofSoundDevice::Api::DEFAULT));
    question->ended();
  }).detach();
}

ofApp::StartupFiles ofApp::readStartupFiles() {
  StartupFiles files;
  files.textFontPath = systemTextFontPath();
  files.interfaceFonts = checkInterfaceFonts(files.textFontPath);
  files.icon = ofReadWindowIcon(ofToDataPath("images/cg.png", true));
  files.splash = ofReadImageFile("images/splash.png");
  files.logo = ofReadImageFile("images/Logo_trans.PNG");
  return files;
}

void ofApp::fillHistoryWithZeros() {
  maxHistory = 8872;
  scrollOffset = 0;
  const HistoryRing::View view = history.keepNewest(static_cast<size_t>(maxHistory));
  for (uint64_t entry = view.start; entry < view.end; ++entry) {
    zeroEntry(entry);
    beatGridData.write(entry, 0.0f);
  }
}

void ofApp::initAfterSettingsLoad() {
  pausedSnapshot = false;
  visibleSamples = 1968;
  windowTopY = windowTop(uiScale);
  zoomFactorPrev = 0;  // the next update computes visibleSamples from zoomFactor
  crossfaderState = kCrossfaderOpen;
  prevCrossfaderState = 0;
  // The devices last, so their callbacks find the values above in place.
  openMidiInputAtStart();
  openAudioAtStartup();

  appState = kMainScreen;
  const WindowGeometry geometry = mainWindowGeometry(uiScale, ofGetScreenWidth());
  placeWindow(geometry);
}

void ofApp::placeWindow(const WindowGeometry& geometry) {
  ofSetWindowShape(geometry.width, geometry.height);
  ofSetWindowPosition(geometry.x, geometry.y);
}

void ofApp::exit() {
  // The stream goes first: from here on no audio callback runs.
  soundStream.stop();
  soundStream.close();
  logBufferTimes();
  midiIn.closePort();
  midiIn.removeListener(this);
  ofRemoveListener(ofEvents().mouseScrolled, this, &ofApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);
}
