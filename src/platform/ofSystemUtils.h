#pragma once
// The desktop's own open and save dialogs. The dialog is a program of its own, zenity, or kdialog where
// zenity is absent, started with an argument list (never a shell, so no title or path can become a
// command) and inheriting no open file of ours but its standard streams. The calls are modal: they
// return when the user has chosen or cancelled. Main thread only; the calling thread waits, other
// threads (the audio callbacks) run on untouched.
//
// bSuccess is set only when a path was chosen and confirmed. A cancel leaves the result empty; when no
// dialog could be shown, or the dialog program failed or was killed, the result is empty too and
// `error` says why, in words for the user.

#include <string>

class ofFileDialogResult {
 public:
  // The chosen file's name without its folder.
  std::string getName() const;
  // The chosen path as the dialog returned it: absolute.
  std::string getPath() const;

  std::string filePath;
  bool bSuccess = false;
  std::string error;
};

// The files a dialog is about: listed on their own first, every other file still choosable. A name
// chosen in the save dialog without the extension is given it.
struct ofFileDialogKind {
  std::string description;  // "Cutgraph sessions"
  std::string extension;    // ".cgs"; empty for files of any kind
};

// Asks for a file (or, with bFolderSelection, a folder) to open, starting in the folder defaultPath
// when it is given.
ofFileDialogResult ofSystemLoadDialog(std::string windowTitle = "", bool bFolderSelection = false,
                                      std::string defaultPath = "", const ofFileDialogKind& kind = {});

// Asks for a name to save under, offering defaultName in startFolder (or the working folder);
// messageName is the dialog's title. The path returned is the file to write, the kind's extension
// included: an existing file there is overwritten only after the user was asked about that very file.
// Declining that question brings the save dialog back with the name as typed, as the dialog's own
// question does; only a cancel in the save dialog itself ends the save without a path.
ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName, std::string startFolder = "",
                                      const ofFileDialogKind& kind = {});
