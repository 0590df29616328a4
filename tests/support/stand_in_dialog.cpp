/*
 * Writes a shell script that plays the dialog program and is steered only by small files in its
 * folder, which the methods here rewrite between runs. The script reads answer, status and pause
 * for a fixed reply, answer-N with turn for a sequence, and question-status for yes/no questions,
 * and writes arguments, question and fd100 back into the same folder, where recorded parses them.
 */
#include "stand_in_dialog.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

StandInDialog::StandInDialog(const std::string& program, bool alone) {
  // Shell built-ins only (but for sleep, for a pause), so that it runs with nothing else on PATH.
  const std::string script = folder_.file(program);
  // A question is recognised by a first argument starting with --question or a third ending in
  // --warningyesno. A turn file takes precedence over the fixed answer: run N reads answer-N and
  // bumps the counter, and exits 1 once answer-N is missing. A negative status makes the script
  // kill itself, e.g. -9 runs kill -9 on its own pid.
  writeText(script, "#!/bin/sh\n"
                    "dir='" + folder_.path() + "'\n"
                    "case \"$1 $3\" in --question*|*--warningyesno)\n"
                    "  printf '%s\\0' \"$#\" \"$@\" > \"$dir/question\"\n"
                    "  read -r status < \"$dir/question-status\"; exit \"$status\";;\n"
                    "esac\n"
                    "printf '%s\\0' \"$#\" \"$@\" > \"$dir/arguments\"\n"
                    "if [ -e /proc/$$/fd/100 ]; then echo yes; else echo no; fi > \"$dir/fd100\"\n"
                    "if [ -e \"$dir/turn\" ]; then\n"
                    "  read -r turn < \"$dir/turn\"; echo $((turn + 1)) > \"$dir/turn\"\n"
                    "  [ -e \"$dir/answer-$turn\" ] || exit 1\n"
                    "  read -r answer < \"$dir/answer-$turn\"; printf '%s\\n' \"$answer\"; exit 0\n"
                    "fi\n"
                    "read -r status < \"$dir/status\"\n"
                    "read -r pause < \"$dir/pause\"\n"
                    "[ \"$pause\" = 0 ] || sleep \"$pause\"\n"
                    "[ \"$status\" -ge 0 ] || kill -$((-status)) $$\n"
                    "if [ -s \"$dir/answer\" ]; then read -r answer < \"$dir/answer\"; printf '%s\\n' \"$answer\"; fi\n"
                    "exit \"$status\"\n");
  chmod(script.c_str(), 0755);
  // The script reads status, pause and question-status without checking that they exist, so
  // defaults are written before any run.
  cancel();
  answerQuestions(false);
  const std::string path = alone ? folder_.path() : folder_.path() + ":" + std::getenv("PATH");
  // Emplaced last, so PATH changes only once the script and its files exist. Being declared after
  // folder_, it is destroyed first, restoring PATH before the folder is removed.
  path_.emplace("PATH", path.c_str());
}

void StandInDialog::answerInTurn(const std::vector<std::string>& paths) {
  // Without this, answers from a longer earlier list would remain: after three answers, a new list
  // of one would leave answer-1 and answer-2, and the second and third runs would use them instead
  // of cancelling.
  clearTurns();
  for (size_t turn = 0; turn < paths.size(); ++turn) {
    writeText(folder_.file("answer-" + std::to_string(turn)), paths[turn] + "\n");
  }
  // Written last because its presence is what switches the script into turn mode, starting at
  // answer-0.
  writeText(folder_.file("turn"), "0\n");
}

// Drops the answers of answerInTurn, so that every run answers alike again.
void StandInDialog::clearTurns() {
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 is a starts-with test; the fixed answer file lacks the hyphen and
    // stays.
    if (name == "turn" || name.rfind("answer-", 0) == 0) std::filesystem::remove(entry.path());
  }
}

void StandInDialog::setAnswer(const std::string& path, int status, double pauseSeconds) {
  clearTurns();
  // An empty path leaves an empty file, which the script's -s test skips, so nothing is printed.
  writeText(folder_.file("answer"), path.empty() ? "" : path + "\n");
  writeText(folder_.file("status"), std::to_string(status) + "\n");
  std::ostringstream pause;
  // Default stream formatting writes 0 as "0", matching the script's test so that no sleep runs.
  pause << pauseSeconds << "\n";
  writeText(folder_.file("pause"), pause.str());
}

void StandInDialog::questionsExitWith(int status) {
  writeText(folder_.file("question-status"), std::to_string(status) + "\n");
}

bool StandInDialog::lastRunHadDescriptor100() const { return readText(folder_.file("fd100")) == "yes\n"; }

std::optional<std::vector<std::string>> StandInDialog::lastArguments() const { return recorded("arguments"); }

std::optional<std::vector<std::string>> StandInDialog::lastQuestion() const { return recorded("question"); }

std::optional<std::vector<std::string>> StandInDialog::recorded(const std::string& run) const {
  if (!std::filesystem::exists(folder_.file(run))) return std::nullopt;
  std::istringstream record(readText(folder_.file(run)));
  std::string line;
  std::getline(record, line, '\0');
  // The record starts with the count; for two arguments it reads "2", then two NUL-ended strings.
  // std::stoul throws on an empty or damaged count.
  std::vector<std::string> arguments(std::stoul(line));
  for (std::string& argument : arguments) std::getline(record, argument, '\0');
  return arguments;
}
