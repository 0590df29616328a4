// Problems the user has to know about (a file that could not be written, a device that would not
// open) are shown on screen as well as logged: the log is not where a DJ looks.

#include <algorithm>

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

float ofApp::noticeWrapAt() { return ImGui::GetFontSize() * 30.0f; }

bool ofApp::modalWindowShown() const { return wizardShown() || newVersionAvailable; }

void ofApp::drawNotices() {
  // A modal window dims and blocks every window behind it: while one is shown, it shows the notices.
  if (userNotices.empty() || modalWindowShown()) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  // Brought to the front once when it comes, not every frame: a text field the user is typing into
  // keeps the keys.
  if (noticeNeedsFocus) ImGui::SetNextWindowFocus();
  noticeNeedsFocus = false;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin(kNoticeWindow, nullptr, flags)) drawFrontNotice(noticeWrapAt());
  ImGui::End();
}

void ofApp::drawNoticesInModal(float wrapAt) {
  const bool brief = briefNoticeDue();
  if (brief) {
    ImGui::PushTextWrapPos(wrapAt);
    ImGui::TextUnformatted(briefNotice.c_str());
    ImGui::PopTextWrapPos();
  }
  if (!userNotices.empty()) drawFrontNotice(wrapAt);
  if (brief || !userNotices.empty()) ImGui::Separator();
}

void ofApp::drawFrontNotice(float wrapAt) {
  // The message may come from a file name: text, never a format string.
  ImGui::PushTextWrapPos(wrapAt);
  ImGui::TextUnformatted(userNotices.front().c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();
  if (ImGui::Button("OK##notice", ImVec2(8.0f * uiScale, 0.0f))) acknowledgeNotice();
}

void ofApp::acknowledgeNotice() {
  if (userNotices.empty()) return;
  userNotices.pop_front();
  noticeNeedsFocus = !userNotices.empty();
}

void ofApp::forgetNotice(const std::string& message) {
  const bool frontForgotten = !userNotices.empty() && userNotices.front() == message;
  userNotices.erase(std::remove(userNotices.begin(), userNotices.end(), message), userNotices.end());
  if (frontForgotten) noticeNeedsFocus = !userNotices.empty();
}

void ofApp::tellUserBriefly(const std::string& message) {
  ofLogNotice() << message;
  briefNotice = message;
  briefNoticeEndMillis = ofGetElapsedTimeMillis() + kBriefNoticeMillis;
}

bool ofApp::briefNoticeDue() {
  if (briefNotice.empty()) return false;
  if (ofGetElapsedTimeMillis() < briefNoticeEndMillis) return true;
  briefNotice.clear();
  return false;
}

void ofApp::drawBriefNotice() {
  // A modal window would dim it: while one is shown, it shows the brief notice too.
  if (modalWindowShown() || !briefNoticeDue()) return;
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
