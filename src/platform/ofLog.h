#pragma once
// The program's log. A line reads "[level  ] module: message": the level name padded to seven
// characters, then the module and ": " only when a module is given. Verbose, notice and warning lines
// go to standard output, error and fatal lines to standard error.
//
// Use it as a stream that writes its line when the statement ends:
//   ofLogNotice("bpmChanged") << bpm;
//   ofLog() << "Font loaded succesfully.";
//   ofLogError("ofSoundStream", "no such device");
//
// Any thread may log (Link's thread and the audio-device code do): each line is assembled privately
// and written with one call under a lock, so lines never interleave. Logging allocates and locks, so
// the audio callback must not log.

#include <sstream>
#include <string>

enum ofLogLevel {
  OF_LOG_VERBOSE,
  OF_LOG_NOTICE,
  OF_LOG_WARNING,
  OF_LOG_ERROR,
  OF_LOG_FATAL_ERROR,
  OF_LOG_SILENT,
};

// Lines below this level are dropped; notice by default.
void ofSetLogLevel(ofLogLevel level);

class ofLog {
 public:
  ofLog();  // notice, no module
  explicit ofLog(ofLogLevel level);
  ofLog(ofLogLevel level, const std::string& message);
  ~ofLog();

  ofLog(const ofLog&) = delete;
  ofLog& operator=(const ofLog&) = delete;

  template <class T>
  ofLog& operator<<(const T& value) {
    message_ << value;
    return *this;
  }
  ofLog& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    manipulator(message_);
    return *this;
  }

 protected:
  ofLog(ofLogLevel level, const std::string& module, const std::string& message);

 private:
  ofLogLevel level_;
  std::string module_;
  std::ostringstream message_;
};

// One name per level, each with a module name (may be empty) and an optional message.
template <ofLogLevel Level>
class ofLogAtLevel : public ofLog {
 public:
  explicit ofLogAtLevel(const std::string& module = "") : ofLog(Level, module, "") {}
  ofLogAtLevel(const std::string& module, const std::string& message) : ofLog(Level, module, message) {}
};
using ofLogVerbose = ofLogAtLevel<OF_LOG_VERBOSE>;
using ofLogNotice = ofLogAtLevel<OF_LOG_NOTICE>;
using ofLogWarning = ofLogAtLevel<OF_LOG_WARNING>;
using ofLogError = ofLogAtLevel<OF_LOG_ERROR>;
using ofLogFatalError = ofLogAtLevel<OF_LOG_FATAL_ERROR>;
