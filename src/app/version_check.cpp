// The check for a newer published version and its notice. The version file's rules are in
// version_file.cpp; this file runs them for the application and shows the result.

#include <iostream>

#include "cutgraph_version.h"
#include "ofApp.h"
#include "ofLauncher.h"
#include "ofLog.h"
#include "ofURLFileLoader.h"
#include "version_file.h"

namespace {

const char* const kNoticeTitle = "New Version Available";

}  // namespace

void ofApp::requestVersionFile() {
  ofAddListener(ofURLResponseEvent(), this, &ofApp::urlResponse, OF_EVENT_ORDER_AFTER_APP);
  const std::string address = versionFileAddress();
  if (address.empty()) {
    ofLogNotice() << "No version check address: the check for a newer version is skipped.";
    return;
  }
  ofLoadURLAsync(address, "load");
}

void ofApp::urlResponse(ofHttpResponse& response) {
  if (response.status != 200) {
    std::cout << "No online version check file found!" << std::endl;
    if (!response.error.empty()) ofLogNotice() << "version check: " << response.error;
    return;
  }
  versionXml.loadFromBuffer(response.data);
  std::cout << "Online version check file found." << std::endl;
  std::cout << "Latest stable version is: " << versionXml.getValue("MACOS:STABLE", std::string("n/a")) << std::endl;
  std::cout << "Stable version URL: " << versionXml.getValue("MACOS:URL", std::string("n/a")) << std::endl;
  checkForLatestVersion();
}

void ofApp::checkForLatestVersion() {
  installedVersion = cutgraphVersion();
  const VersionComparison comparison = compareWithPublished(versionXml, installedVersion);
  latestVersion = comparison.latestVersion;
  latestUrl = comparison.latestUrl;
  latestDigits = comparison.latestDigits;
  installedDigits = comparison.installedDigits;
  versionDiff = comparison.versionDiff;
  std::cout << "this version is " << installedVersion << std::endl;
  std::cout << "latest version is " << latestVersion << std::endl;
  std::cout << versionDiff << std::endl;
  if (versionDiff <= 0) return;
  std::cout << "newer version available! It is " << latestVersion << " download it now at " << latestUrl
            << std::endl;
  newVersionAvailable = true;
  // The address comes from the network: the browser gets it only when it is one plain https address.
  latestUrlOpens = ofIsHttpsAddress(latestUrl);
  if (!latestUrlOpens) {
    ofLogNotice() << "version check: the download address is not one https address; no download is offered";
  }
}

void ofApp::newVersionPopup() {
  // The setup wizard is a modal window too: opened in the same frame, each would close the other every
  // frame. The notice waits until the wizard has been left.
  if (wizardShown()) return;
  ImGui::OpenPopup(kNoticeTitle);
  if (!ImGui::BeginPopupModal(kNoticeTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  drawNoticesInModal(noticeWrapAt());
  ImGui::Text("There is a newer version ready for download!\n\n");
  ImGui::TextUnformatted("Build Version ");
  ImGui::SameLine();
  ImGui::TextUnformatted(latestVersion.c_str());
  ImGui::SameLine();
  ImGui::TextUnformatted(" is available.\n\n");
  const ImVec2 noticeButton(20.0f * uiScale, 0.0f);
  if (ImGui::Button("Close", noticeButton)) {
    newVersionAvailable = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SetItemDefaultFocus();
  if (latestUrlOpens) {
    ImGui::SameLine();
    if (ImGui::Button("Download now", noticeButton)) {
      newVersionAvailable = false;
      ofLaunchBrowser(latestUrl, false);
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::EndPopup();
}
