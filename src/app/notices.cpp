// Problems the user has to know about (a file that could not be written, a device that would not
// open) are shown on screen as well as logged: the log is not where a DJ looks.

#include "ofApp.h"
#include "ofElapsedTime.h"
#include "ofLog.h"

namespace {

// Older notices wait behind the one shown; a fault that repeats every frame must not grow the queue
// without bound.
constexpr size_t kMaxWaitingNotices = 8;

// Long enough to read a file's path, short enough not to stand in the way.
constexpr uint64_t kBriefNoticeMillis = 4000;

}  // namespace

void ofApp::tellUser(const std::string& message) {
  ofLogNotice() << message;
  if (!userNotices.empty() && userNotices.back() == message) return;
  if (userNotices.size() >= kMaxWaitingNotices) userNotices.pop_front();
  userNotices.push_back(message);
  noticeNeedsFocus = true;
}

void ofApp::drawNotices() {
  if (userNotices.empty()) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  // Brought to the front once when it comes, not every frame: a text field the user is typing into
  // keeps the keys.
  if (noticeNeedsFocus) ImGui::SetNextWindowFocus();
  noticeNeedsFocus = false;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Notice##notices", nullptr, flags)) {
    // The message may come from a file name: text, never a format string.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(userNotices.front().c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (ImGui::Button("OK", ImVec2(8.0f * uiScale, 0.0f))) {
      userNotices.pop_front();
      noticeNeedsFocus = !userNotices.empty();
    }
  }
  ImGui::End();
}

void ofApp::tellUserBriefly(const std::string& message) {
  ofLogNotice() << message;
  briefNotice = message;
  briefNoticeEndMillis = ofGetElapsedTimeMillis() + kBriefNoticeMillis;
}

void ofApp::drawBriefNotice() {
  if (briefNotice.empty()) return;
  if (ofGetElapsedTimeMillis() >= briefNoticeEndMillis) {
    briefNotice.clear();
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  // Below the status line at the top, clear of the notices in the middle.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, static_cast<float>(windowTopY + 3 * uiScale)),
                          ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  // One line high: the theme's smallest window is taller.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoInputs;
  if (ImGui::Begin("##briefNotice", nullptr, flags)) ImGui::TextUnformatted(briefNotice.c_str());
  ImGui::End();
  ImGui::PopStyleVar();
}
