#include "systemTextFont.h"

#include "programRun.h"
#include "regularFile.h"

namespace {

constexpr const char* kFallbackPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// What fc-match prints for the family: the file of the best match; empty when it cannot run or fails.
std::string askFontconfig() {
  const ProgramRun run = runProgram({"fc-match", "-f", "%{file}", "Liberation Sans"});
  return run.exitStatus == 0 ? run.output : std::string();
}

}  // namespace

std::string systemTextFontPath() {
  const std::string matched = askFontconfig();
  return isRegularFile(matched) ? matched : kFallbackPath;
}
