#include "ofLog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<ofLogLevel> minimumLevel{OF_LOG_NOTICE};

// Serialises whole lines across threads; stdio's own lock alone would not order the write and the
// flush of one line against another thread's line.
std::mutex writeMutex;

const char* levelName(ofLogLevel level) {
  switch (level) {
    case OF_LOG_VERBOSE: return "verbose";
    case OF_LOG_NOTICE: return "notice";
    case OF_LOG_WARNING: return "warning";
    case OF_LOG_ERROR: return "error";
    case OF_LOG_FATAL_ERROR: return "fatal";
    case OF_LOG_SILENT: break;
  }
  return "silent";
}

// "[notice ] module: message" and a line break; no module part when the module is empty.
std::string formatLine(ofLogLevel level, const std::string& module, const std::string& message) {
  std::string name = levelName(level);
  name.resize(std::max<size_t>(name.size(), 7), ' ');
  std::string line = "[" + name + "] ";
  if (!module.empty()) line += module + ": ";
  return line + message + "\n";
}

}  // namespace

void ofSetLogLevel(ofLogLevel level) { minimumLevel = level; }

ofLog::ofLog() : ofLog(OF_LOG_NOTICE, "", "") {}
ofLog::ofLog(ofLogLevel level) : ofLog(level, "", "") {}
ofLog::ofLog(ofLogLevel level, const std::string& message) : ofLog(level, "", message) {}
ofLog::ofLog(ofLogLevel level, const std::string& module, const std::string& message)
    : level_(level), module_(module) {
  message_ << message;
}

ofLog::~ofLog() {
  if (level_ < minimumLevel.load() || level_ >= OF_LOG_SILENT) return;
  const std::string line = formatLine(level_, module_, message_.str());
  std::FILE* stream = level_ >= OF_LOG_ERROR ? stderr : stdout;
  std::lock_guard<std::mutex> lock(writeMutex);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}
