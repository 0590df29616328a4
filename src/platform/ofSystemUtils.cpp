#include "ofSystemUtils.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "ofLog.h"
#include "programRun.h"

namespace {

// How to ask one dialog program; the arguments come after the program's name.
struct DialogProgram {
  const char* name;
  std::vector<std::string> (*loadArguments)(const std::string& title, bool folder, const std::string& start);
  std::vector<std::string> (*saveArguments)(const std::string& title, const std::string& defaultName);
};

std::vector<std::string> zenityLoad(const std::string& title, bool folder, const std::string& start) {
  std::vector<std::string> arguments{"--file-selection", "--title=" + title};
  if (folder) arguments.push_back("--directory");
  // The trailing separator makes zenity start inside the folder rather than offer it as a name.
  if (!start.empty()) arguments.push_back("--filename=" + start + "/");
  return arguments;
}

std::vector<std::string> zenitySave(const std::string& title, const std::string& defaultName) {
  return {"--file-selection", "--save", "--confirm-overwrite", "--title=" + title, "--filename=" + defaultName};
}

std::vector<std::string> kdialogLoad(const std::string& title, bool folder, const std::string& start) {
  return {"--title", title, folder ? "--getexistingdirectory" : "--getopenfilename", start.empty() ? "." : start};
}

std::vector<std::string> kdialogSave(const std::string& title, const std::string& defaultName) {
  return {"--title", title, "--getsavefilename", defaultName};
}

// zenity first; kdialog where zenity is not installed.
const DialogProgram kDialogPrograms[] = {
    {"zenity", zenityLoad, zenitySave},
    {"kdialog", kdialogLoad, kdialogSave},
};

// Runs the first dialog program found with its arguments. The path it prints, when the user chose one.
ofFileDialogResult runDialog(const char* caller,
                             const std::function<std::vector<std::string>(const DialogProgram&)>& argumentsFor) {
  ofFileDialogResult result;
  for (const DialogProgram& program : kDialogPrograms) {
    std::vector<std::string> argv{program.name};
    for (std::string& argument : argumentsFor(program)) argv.push_back(std::move(argument));
    const ProgramRun run = runProgram(argv);
    if (!run.started && run.startError == ENOENT) continue;
    if (!run.started) {
      ofLogError(caller) << "cannot start " << program.name << ": " << std::strerror(run.startError);
      return result;
    }
    // Exit status 1 is a cancel; anything else but 0 is the program's own failure.
    if (run.exitStatus != 0) {
      if (run.exitStatus != 1) ofLogError(caller) << program.name << " failed with status " << run.exitStatus;
      return result;
    }
    std::string path = run.output;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    result.filePath = path;
    result.bSuccess = !path.empty();
    return result;
  }
  ofLogError(caller) << "no file dialog: neither zenity nor kdialog is installed";
  return result;
}

}  // namespace

std::string ofFileDialogResult::getName() const {
  const auto slash = filePath.rfind('/');
  return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

std::string ofFileDialogResult::getPath() const { return filePath; }

ofFileDialogResult ofSystemLoadDialog(std::string windowTitle, bool bFolderSelection, std::string defaultPath) {
  return runDialog("ofSystemLoadDialog", [&](const DialogProgram& program) {
    return program.loadArguments(windowTitle, bFolderSelection, defaultPath);
  });
}

ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName) {
  return runDialog("ofSystemSaveDialog", [&](const DialogProgram& program) {
    return program.saveArguments(messageName, defaultName);
  });
}
