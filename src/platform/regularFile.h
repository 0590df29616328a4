#pragma once
// Data files (sounds, images, fonts, settings) are opened only when they are regular files: a FIFO or a
// device under a data file's name would block the reader for ever or feed it without end.

#include <cstddef>
#include <string>

// True when the path names a regular file (after following symbolic links).
bool isRegularFile(const std::string& path);

// Reads a regular file of at most maxBytes into contents. False, with contents empty and the reason in
// `error`, when the file is missing, not regular, unreadable or larger.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents, std::string& error);

// Renames the file at path to the first free "<path>.<label>-<n>" (n from 1), so that what stood there is
// kept before anything is written over it. Returns the new path, or empty (reason logged) when the file
// could not be moved.
std::string moveAside(const std::string& path, const std::string& label);
