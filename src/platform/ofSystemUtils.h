#pragma once
// The desktop's own open and save dialogs. The dialog is a program of its own, zenity, or kdialog where
// zenity is absent, started with an argument list (never a shell, so no title or path can become a
// command) and inheriting no open file of ours but its standard streams. The calls are modal: they
// return when the user has chosen or cancelled. Main thread only; the calling thread waits, other
// threads (the audio callbacks) run on untouched.
//
// bSuccess is set only when a path was chosen and confirmed. Without a dialog program, or when it fails,
// the result is empty and a log line says why.

#include <string>

class ofFileDialogResult {
 public:
  // The chosen file's name without its folder.
  std::string getName() const;
  // The chosen path as the dialog returned it: absolute.
  std::string getPath() const;

  std::string filePath;
  bool bSuccess = false;
};

// Asks for a file (or, with bFolderSelection, a folder) to open, starting in the folder defaultPath
// when it is given.
ofFileDialogResult ofSystemLoadDialog(std::string windowTitle = "", bool bFolderSelection = false,
                                      std::string defaultPath = "");

// Asks for a name to save under, offering defaultName; messageName is the dialog's title. An existing
// file is overwritten only after the dialog asked.
ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName);
