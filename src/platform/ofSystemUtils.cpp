#include "ofSystemUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <strings.h>
#include <vector>

#include "ofLog.h"
#include "programRun.h"

namespace {

using Arguments = std::vector<std::string>;

// How to ask one dialog program; the arguments come after the program's name. Exit status 0 is a
// choice (or a yes), 1 a cancel (or a no) for both programs.
struct DialogProgram {
  const char* name;
  Arguments (*loadArguments)(const std::string& title, bool folder, const std::string& start,
                             const ofFileDialogKind& kind);
  Arguments (*saveArguments)(const std::string& title, const std::string& suggested, const ofFileDialogKind& kind);
  Arguments (*replaceQuestion)(const std::string& title, const std::string& question);
};

constexpr int kCancelStatus = 1;

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// zenity lists the kind's files first and offers every file in a second filter.
void addZenityFilters(Arguments& arguments, const ofFileDialogKind& kind) {
  if (kind.extension.empty()) return;
  const std::string pattern = "*" + kind.extension;
  arguments.push_back("--file-filter=" + kind.description + " (" + pattern + ") | " + pattern);
  arguments.push_back("--file-filter=All files | *");
}

Arguments zenityLoad(const std::string& title, bool folder, const std::string& start, const ofFileDialogKind& kind) {
  Arguments arguments{"--file-selection", "--title=" + title};
  if (folder) arguments.push_back("--directory");
  // The trailing separator makes zenity start inside the folder rather than offer it as a name.
  if (!start.empty()) arguments.push_back("--filename=" + joinPath(start, ""));
  addZenityFilters(arguments, kind);
  return arguments;
}

Arguments zenitySave(const std::string& title, const std::string& suggested, const ofFileDialogKind& kind) {
  Arguments arguments{"--file-selection", "--save", "--confirm-overwrite", "--title=" + title, "--filename=" + suggested};
  addZenityFilters(arguments, kind);
  return arguments;
}

// Without markup, so that a file name with '&' or '<' shows as it is.
Arguments zenityQuestion(const std::string& title, const std::string& question) {
  return {"--question", "--no-markup", "--title=" + title, "--text=" + question, "--ok-label=Replace",
          "--cancel-label=Cancel"};
}

std::string kdialogFilter(const ofFileDialogKind& kind) {
  const std::string pattern = "*" + kind.extension;
  return pattern + "|" + kind.description + " (" + pattern + ")\n*|All files";
}

Arguments kdialogLoad(const std::string& title, bool folder, const std::string& start, const ofFileDialogKind& kind) {
  Arguments arguments{"--title", title, folder ? "--getexistingdirectory" : "--getopenfilename",
                      start.empty() ? "." : start};
  if (!folder && !kind.extension.empty()) arguments.push_back(kdialogFilter(kind));
  return arguments;
}

Arguments kdialogSave(const std::string& title, const std::string& suggested, const ofFileDialogKind& kind) {
  Arguments arguments{"--title", title, "--getsavefilename", suggested};
  if (!kind.extension.empty()) arguments.push_back(kdialogFilter(kind));
  return arguments;
}

Arguments kdialogQuestion(const std::string& title, const std::string& question) {
  return {"--title", title, "--warningyesno", question, "--yes-label", "Replace", "--no-label", "Cancel"};
}

// zenity first; kdialog where zenity is not installed.
const DialogProgram kDialogPrograms[] = {
    {"zenity", zenityLoad, zenitySave, zenityQuestion},
    {"kdialog", kdialogLoad, kdialogSave, kdialogQuestion},
};

// What the dialog program answered. A failure is logged under `caller` and kept in the result's error.
struct DialogAnswer {
  const DialogProgram* program = nullptr;  // the one that ran; null when none could be started
  bool yes = false;                        // exit status 0
  std::string output;                      // its standard output without the closing line break
  std::string error;
};

DialogAnswer failed(const char* caller, DialogAnswer answer, const std::string& why) {
  ofLogError(caller) << why;
  answer.error = why;
  return answer;
}

DialogAnswer interpret(const char* caller, const DialogProgram& program, const ProgramRun& run) {
  DialogAnswer answer;
  answer.program = &program;
  const std::string name = program.name;
  if (!run.started) return failed(caller, answer, "cannot start " + name + ": " + std::strerror(run.startError));
  if (run.exitStatus < 0) return failed(caller, answer, name + " was ended before it answered");
  if (run.exitStatus != 0 && run.exitStatus != kCancelStatus) {
    return failed(caller, answer, name + " failed with status " + std::to_string(run.exitStatus));
  }
  answer.yes = run.exitStatus == 0;
  answer.output = run.output;
  if (!answer.output.empty() && answer.output.back() == '\n') answer.output.pop_back();
  return answer;
}

// Runs the first dialog program found with its arguments.
DialogAnswer runDialog(const char* caller, const std::function<Arguments(const DialogProgram&)>& argumentsFor) {
  for (const DialogProgram& program : kDialogPrograms) {
    Arguments argv{program.name};
    for (std::string& argument : argumentsFor(program)) argv.push_back(std::move(argument));
    const ProgramRun run = runProgram(argv);
    if (!run.started && run.startError == ENOENT) continue;  // not installed
    return interpret(caller, program, run);
  }
  return failed(caller, {}, "no file dialog can be shown: neither zenity nor kdialog is installed");
}

// Asks the program that showed the save dialog whether the file may be replaced.
DialogAnswer askToReplace(const DialogProgram& program, const std::string& title, const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string question =
      "A file named \"" + name + "\" already exists in \"" + folder + "\". Do you want to replace it?";
  Arguments argv{program.name};
  for (std::string& argument : program.replaceQuestion(title, question)) argv.push_back(std::move(argument));
  return interpret("ofSystemSaveDialog", program, runProgram(argv));
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

ofFileDialogResult resultOf(const DialogAnswer& answer) {
  ofFileDialogResult result;
  result.error = answer.error;
  if (answer.error.empty() && answer.yes && !answer.output.empty()) {
    result.filePath = answer.output;
    result.bSuccess = true;
  }
  return result;
}

}  // namespace

std::string ofFileDialogResult::getName() const {
  const auto slash = filePath.rfind('/');
  return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

std::string ofFileDialogResult::getPath() const { return filePath; }

ofFileDialogResult ofSystemLoadDialog(std::string windowTitle, bool bFolderSelection, std::string defaultPath,
                                      const ofFileDialogKind& kind) {
  return resultOf(runDialog("ofSystemLoadDialog", [&](const DialogProgram& program) {
    return program.loadArguments(windowTitle, bFolderSelection, defaultPath, kind);
  }));
}

ofFileDialogResult ofSystemSaveDialog(std::string defaultName, std::string messageName, std::string startFolder,
                                      const ofFileDialogKind& kind) {
  std::string suggested = joinPath(startFolder, defaultName);
  // Each turn shows the save dialog, and goes round again only when the user has answered the question
  // after it with a no: a failure or a cancel anywhere ends the loop.
  for (;;) {
    const DialogAnswer chosen = runDialog("ofSystemSaveDialog", [&](const DialogProgram& program) {
      return program.saveArguments(messageName, suggested, kind);
    });
    ofFileDialogResult result = resultOf(chosen);
    if (!result.bSuccess || kind.extension.empty() || endsWithIgnoringCase(result.filePath, kind.extension)) {
      return result;
    }
    // The dialog confirmed the name as typed; the file written is another one, so the question is asked
    // again about that file.
    const std::string typed = result.filePath;
    result.filePath += kind.extension;
    if (!exists(result.filePath)) return result;
    const DialogAnswer replace = askToReplace(*chosen.program, messageName, result.filePath);
    if (!replace.error.empty()) {
      ofFileDialogResult failedQuestion;
      failedQuestion.error = replace.error;
      return failedQuestion;
    }
    if (replace.yes) return result;
    // As after the dialog's own question: back to the dialog, in the folder chosen and with the name
    // typed, for another name.
    suggested = typed;
  }
}
