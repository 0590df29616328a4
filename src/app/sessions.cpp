// Saving the history to a session file and opening one, through the desktop's file dialogs. The
// file's format is session_file.h; this is where it meets the dialogs, the disk and the history.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "atomicFileWrite.h"
#include "ofApp.h"
#include "ofDataPath.h"
#include "ofLog.h"
#include "ofSystemUtils.h"
#include "session_file.h"

namespace {

constexpr const char* kSessionExtension = ".cgs";

// The file's bytes; false when it cannot be read (missing, a folder, no permission).
bool readFileBytes(const std::string& path, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

void ofApp::saveSession(const HistorySnapshot& copies) {
  const ofFileDialogResult chosen = ofSystemSaveDialog("My_scratch_session", "Save session");
  if (!chosen.bSuccess) return;
  // The extension goes on whatever was typed, also on a name that already ends in it.
  const std::string path = chosen.getPath() + kSessionExtension;
  std::string problem;
  if (!writeFileAtomically(path, writeSessionBytes(copies), &problem)) {
    tellUser("Session NOT saved: " + problem + ". Any earlier file of that name is as it was.");
    return;
  }
  ofLogNotice() << "Session Saved!";
}

void ofApp::openSession() {
  const ofFileDialogResult chosen = ofSystemLoadDialog("Open session", false, ofToDataPath("", true) + "/sessions");
  if (!chosen.bSuccess) return;
  sessionName = chosen.getName();
  std::string bytes;
  if (!readFileBytes(chosen.getPath(), bytes)) {
    tellUser("Session NOT opened: could not read " + chosen.getPath());
    return;
  }
  const SessionRead file = readSessionBytes(bytes, keptHistory());
  if (!file.isSession) {
    ofLogNotice() << "NOT A SESSION FILE!";
    sessionName = "-";
    return;
  }
  for (size_t section = 0; section < file.counts.size(); ++section) {
    std::cout << kSessionSections[section].sizeLabel << file.counts[section] << std::endl;
  }
  storeHistory(file.values);
  // The positions captured next (relative position plus offset) continue from the newest entry.
  if (!file.values.position.empty()) {
    HistorySnapshot stored;
    copyHistory(stored);
    positionOffset.store(stored.position.back() - timecodeReader.getRelative());
  }
  if (file.truncated) {
    tellUser("Session file " + sessionName + " ends early: only the values it holds were read.");
    return;
  }
  ofLogNotice() << "Session (rev " << file.revision << ") read succesfully!";
}
