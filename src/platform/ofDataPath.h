#pragma once
// Where the program's data files live, and how relative names reach them. Paths use '/' separators.
// The root is set on the main thread at start-up and read there afterwards; a mutex guards it anyway,
// since it is plain global state.

#include <string>

// The program's data folder: $PUBLIC/Documents/Dorvane. When PUBLIC is unset or empty, HOME (then the
// user's home folder from the password database) stands in for it, so user data never lands at the
// top of the file system. Always absolute (a relative PUBLIC is taken from the working directory);
// trailing separators of the base are dropped.
std::string cutgraphDataFolder();

// Relative names given to ofToDataPath always resolve under the data root; start-up still calls this
// to say so, and it keeps that meaning.
void ofEnableDataPath();

// The root for relative data paths; "data" (under the working directory) until set.
void ofSetDataPathRoot(const std::string& root);

// A relative path under the data root; an absolute path is returned as it is. With absolute set the
// result is made absolute against the working directory (left relative if that cannot be read). The result has no trailing separator, so
// ofToDataPath("", true) is the absolute data folder.
std::string ofToDataPath(const std::string& path, bool absolute = false);

namespace ofFilePath {
// An absolute path for the given one: relative names resolve under the data root, or under the
// working directory when relativeToData is false.
std::string getAbsolutePath(const std::string& path, bool relativeToData = true);
}  // namespace ofFilePath
