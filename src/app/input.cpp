// The user's keys, clicks and mouse wheel. keyPressed is the one command dispatcher: the menus and
// the session bar's buttons call it with a key code, so a command behaves the same whichever way it is
// given.

#include <imgui_internal.h>

#include <algorithm>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofKeys.h"
#include "ofLog.h"
#include "ofMath.h"

namespace {

constexpr int kScrollStep = 30;          // history entries per 'a' or 'd'
constexpr float kNudgeStep = 0.0025f;    // of the scratch sample's length, per '-' or '+'

// A text field of the interface has the keyboard: a Ctrl+click turns a slider into one, for example.
bool interfaceTakesText() { return ImGui::GetIO().WantTextInput; }

// The interface's open popups, bottom to top, are its menus and their submenus, and the modal windows.
// The topmost modal popup's level, or -1 when none is open.
int topModalLevel() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (int level = g.OpenPopupStack.Size - 1; level >= 0; --level) {
    const ImGuiWindow* popup = g.OpenPopupStack[level].Window;
    if (popup != nullptr && (popup->Flags & ImGuiWindowFlags_Modal) != 0) return level;
  }
  return -1;
}

// The level of the lowest popup above the topmost modal one (a menu, say), or -1 when there is none.
int firstPopupAboveModals() {
  const int level = topModalLevel() + 1;
  return level < ImGui::GetCurrentContext()->OpenPopupStack.Size ? level : -1;
}

// Where the library draws a window among its others, the front one last; -1 for a window it never drew.
int drawingOrder(const char* name) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* window = ImGui::FindWindowByName(name);
  for (int i = 0; window != nullptr && i < g.Windows.Size; ++i) {
    if (g.Windows[i] == window) return i;
  }
  return -1;
}

// Whether window `front` was drawn over window `back`.
bool drawnInFrontOf(const char* front, const char* back) { return drawingOrder(front) > drawingOrder(back); }

}  // namespace

void ofApp::keyPressed(ofKeyEventArgs& args) {
  // The window hands every key to the interface as well; what is typed into a field is text there,
  // not a command here.
  if (interfaceTakesText()) return;
  // Escape is no command: it closes what the interface shows, or the window quits on it.
  if (args.key == OF_KEY_ESC) {
    escapePending = escapeHasSomethingToClose();
    return;
  }
  keyPressed(args.key);
}

bool ofApp::escapeHasSomethingToClose() const {
  // The splash has nothing to close: Escape quits there as everywhere the interface shows nothing.
  return interfaceTakesText() || ImGui::GetCurrentContext()->OpenPopupStack.Size > 0 || !userNotices.empty() ||
         modalWindowShown() || prefsOpen || appState == kAboutScreen || appState == kLearnScreen;
}

void ofApp::keepEscapeForInterface() {
  // Decided on what this frame showed, which is what the user pressed Escape at: quitting then would
  // lose the capture for a key meant to close a menu, a notice or a window.
  ofSetEscapeQuitsApp(!escapeHasSomethingToClose());
}

void ofApp::closeForEscape() {
  if (!escapePending) return;
  escapePending = false;
  // Nearest first: a menu or a popup; a modal window, after the notice it shows; then Preferences or the
  // notice window, whichever is in front; then a page screen.
  const bool preferencesInFront =
      prefsOpen && (userNotices.empty() || drawnInFrontOf(kPreferencesWindow, kNoticeWindow));
  if (const int level = firstPopupAboveModals(); level >= 0) {
    ImGui::ClosePopupToLevel(level, true);
  } else if (modalWindowShown()) {
    if (!userNotices.empty()) {
      acknowledgeNotice();
      return;
    }
    if (wizardShown()) {
      closeWizard();
    } else {
      newVersionAvailable = false;
    }
    // Neither is drawn again once it is not asked for, so its popup is closed here as its buttons do.
    if (const int modal = topModalLevel(); modal >= 0) ImGui::ClosePopupToLevel(modal, true);
  } else if (preferencesInFront) {
    prefsOpen = false;
  } else if (!userNotices.empty()) {
    acknowledgeNotice();
  } else if (appState == kAboutScreen || appState == kLearnScreen) {
    appState = kMainScreen;
  }
}

void ofApp::keyPressed(int key) {
  // The splash takes no keys (Escape still quits: the framework handles it).
  if (appState == kSplashScreen) return;
  const bool audioMode = audioPlaybackEnabled;
  const bool replaying = audioPlaying.load();

  switch (key) {
    case 'y':
      debugUIOpen = !debugUIOpen;
      break;
    case 't':
      sessionPanelOpen = !sessionPanelOpen;
      break;
    case 'p':
      prefsOpen = !prefsOpen;
      break;
    case 's': {
      // All seven queues in step at the key press; the capture runs on while the dialog is open.
      HistorySnapshot copies;
      copyHistory(copies);
      saveSession(copies);
      break;
    }
    case 'o':
      openSession();
      break;
    case OF_KEY_DOWN:
      if (audioMode) tapTempo();
      break;
    case 'x':
      if (audioMode && replaying) xfaderCutsActive = !xfaderCutsActive;
      break;
    case 'i':
      if (audioMode && replaying) invertCuts = !invertCuts;
      break;
    case '0':
      if (audioMode) cueReset();
      break;
    case '-':
      if (audioMode && !replaying) nudgeScratch(-kNudgeStep);
      break;
    case '+':
      if (audioMode && !replaying) nudgeScratch(kNudgeStep);
      break;
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
      if (audioMode) setScratchCue(scratchCuePoints[static_cast<size_t>(key - '1')]);
      break;
    case OF_KEY_RETURN:
      if (audioMode && paused.load()) startStopReplay();
      break;
    case ' ':
      togglePause();
      break;
    case 'r':
      resetDownbeat();
      break;
    case 'a':
      scrollOffset.fetch_add(kScrollStep);
      break;
    case 'd':
      scrollBackTowardsNewest();
      break;
    case 'f':
      fullscreen = !fullscreen;
      ofSetFullscreen(fullscreen);
      break;
    case 'l':
      selectNextLayout();
      break;
    default:
      break;
  }
}

void ofApp::scrollBackTowardsNewest() {
  // The replay lowers the offset on the audio thread meanwhile; neither change may undo the other.
  int offset = scrollOffset.load();
  while (!scrollOffset.compare_exchange_weak(offset, std::max(0, offset - kScrollStep))) {
  }
}

void ofApp::selectNextLayout() {
  // Layout 3 shows the scratch sample, so it is offered only with audio playback.
  if (layout > 2) {
    layout = 1;
  } else if (audioPlaybackEnabled) {
    ++layout;
  } else {
    layout = layout == 1 ? 2 : 1;
  }
}

void ofApp::mousePressed(int x, int y, int button) {
  if (appState == kSplashScreen) {
    // Any press anywhere ends the splash at once.
    ofLogNotice() << "splash ended by a press";
    initAfterSettingsLoad();
  } else if (appState == kAboutScreen) {
    aboutClicked(x, y);
  }
}

void ofApp::mouseScrolled(ofMouseEventArgs& args) {
  vertCompress = ofClamp(vertCompress + args.scrollY / 10.0f, 0.0f, 3.0f);
}
