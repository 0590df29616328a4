#pragma once
// The one place the sound and MIDI layer writes its log lines. It stands in until the framework's log
// (ofLog) is in this library; then its body becomes a call to that log and nothing else changes.
// Line format: "[", the level name padded to seven characters, "] ", "module: ", then the message;
// warnings and below go to standard output, errors to standard error. Safe from any thread but the audio
// thread, which never logs (it counts and lets the main thread report).

#include <string>

enum class PlatformLogLevel { notice, warning, error };

void platformLog(PlatformLogLevel level, const std::string& module, const std::string& message);
