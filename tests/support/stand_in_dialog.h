#pragma once
// A stand-in for the desktop's file dialog program, first on PATH for the life of the object (or alone
// on it, to hide the real ones). It records the arguments of its last run, the count first and then
// each argument, each ended by a NUL byte, and whether it inherited file descriptor 100, and answers as the
// test said: a path on its standard output and an exit status (0 chosen, 1 cancelled), after a pause if
// asked for (a user taking their time), or a path of its own on each run. Asked a question (whether to replace a file), it records the
// question's arguments apart and answers as told, no unless told otherwise.

#include <optional>
#include <string>
#include <vector>

#include "temporary_folder.h"

class StandInDialog {
 public:
  // program: "zenity" or "kdialog". alone: PATH holds only the stand-in's folder while it lives.
  explicit StandInDialog(const std::string& program = "zenity", bool alone = false);

  // A pause needs sleep on PATH: not with the stand-in alone.
  void answer(const std::string& path, double pauseSeconds = 0.0) { setAnswer(path, 0, pauseSeconds); }
  // The next runs answer these paths one each, in order, and every run after them cancels: a user who
  // types another name when the first one is taken.
  void answerInTurn(const std::vector<std::string>& paths);
  void cancel() { setAnswer("", 1, 0.0); }
  // The dialog program fails with this exit status, or is killed (a negative status: that signal).
  void failWith(int status) { setAnswer("", status, 0.0); }
  void answerQuestions(bool yes) { questionsExitWith(yes ? 0 : 1); }
  // Questions end with this exit status: 0 yes, 1 no, any other a failure.
  void questionsExitWith(int status);
  // The arguments of the last run, the program's name left out; nothing when it has not run.
  std::optional<std::vector<std::string>> lastArguments() const;
  // The arguments of the last question asked; nothing when none was.
  std::optional<std::vector<std::string>> lastQuestion() const;
  // Whether the last run inherited an open file descriptor 100.
  bool lastRunHadDescriptor100() const;

 private:
  void setAnswer(const std::string& path, int status, double pauseSeconds);
  void clearTurns();
  std::optional<std::vector<std::string>> recorded(const std::string& run) const;

  TemporaryFolder folder_;
  std::optional<ScopedEnvironment> path_;
};
