// Saving the history to a session file and opening one, through the desktop's file dialogs. The
// file's format is session_file.h; this is where it meets the dialogs, the disk and the history.

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "atomicFileWrite.h"
#include "ofApp.h"
#include "ofDataPath.h"
#include "ofLog.h"
#include "ofStringUtils.h"
#include "ofSystemUtils.h"
#include "regularFile.h"
#include "session_file.h"

namespace {

const ofFileDialogKind kSessionFiles{"Cutgraph sessions", ".cgs"};

// Both dialogs start here, so that the first save lands where Open looks. Made when missing; when it
// cannot be made the dialog starts where the dialog program chooses, and the log says why.
std::string sessionsFolder() {
  const std::string folder = ofToDataPath("", true) + "/sessions";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) ofLogWarning("sessions") << "cannot make the folder " << folder << ": " << error.message();
  return folder;
}

enum class ChosenFile { kSession, kNotASession, kUnreadable };

// A file chosen in Open may be anything, of any size: its first bytes are looked at before the rest is
// read, and no more than the largest session file is ever read.
ChosenFile readChosenFile(const std::string& path, std::string& bytes, std::string& problem) {
  uint64_t size = 0;
  if (!readRegularFileStart(path, kSessionMagic.size(), bytes, size, problem)) return ChosenFile::kUnreadable;
  if (bytes != kSessionMagic) return ChosenFile::kNotASession;
  if (size > largestSessionFileBytes()) {
    problem = "at " + humanByteSize(size) + " it is larger than any session file";
    return ChosenFile::kUnreadable;
  }
  return readRegularFile(path, largestSessionFileBytes(), bytes, problem) ? ChosenFile::kSession
                                                                          : ChosenFile::kUnreadable;
}

}  // namespace

void ofApp::saveSession(const HistorySnapshot& copies) {
  const ofFileDialogResult chosen =
      ofSystemSaveDialog("My_scratch_session", "Save session", sessionsFolder(), kSessionFiles);
  if (!chosen.bSuccess) {
    if (!chosen.error.empty()) tellUser("Session NOT saved: " + chosen.error + ".");
    return;
  }
  // The dialog has already added the extension to a name without it, and asked before replacing that
  // file.
  const std::string path = chosen.getPath();
  std::string problem;
  if (!writeFileAtomically(path, writeSessionBytes(copies), &problem)) {
    tellUser("Session NOT saved: " + problem + ". Any earlier file of that name is as it was.");
    return;
  }
  ofLogNotice() << "Session Saved!";
  // The history on screen is now that file's.
  sessionName = chosen.getName();
  tellUserBriefly("Session saved as " + path);
}

void ofApp::openSession() {
  const ofFileDialogResult chosen = ofSystemLoadDialog("Open session", false, sessionsFolder(), kSessionFiles);
  if (!chosen.bSuccess) {
    if (!chosen.error.empty()) tellUser("No session opened: " + chosen.error + ".");
    return;
  }
  // The bar names the file the history came from: a file that is not read leaves it as it was.
  std::string bytes, problem;
  switch (readChosenFile(chosen.getPath(), bytes, problem)) {
    case ChosenFile::kUnreadable:
      tellUser("Session NOT opened: " + chosen.getPath() + ": " + problem + ".");
      return;
    case ChosenFile::kNotASession:
      ofLogNotice() << "NOT A SESSION FILE!";
      tellUser("NOT A SESSION FILE: " + chosen.getPath() + " is not a Cutgraph session. Nothing was opened.");
      return;
    case ChosenFile::kSession:
      break;
  }
  const SessionRead file = readSessionBytes(bytes, keptHistory());
  if (!file.isSession) {
    tellUser("Session NOT opened: " + chosen.getPath() + " changed while it was read.");
    return;
  }
  sessionName = chosen.getName();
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
