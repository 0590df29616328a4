#pragma once
// Data files (sounds, images, fonts, settings, sessions) are opened only when they are regular files: a
// FIFO or a device under a data file's name would block the reader for ever or feed it without end.

#include <cstddef>
#include <cstdint>
#include <string>

// Why the path cannot be read as a regular file (after following symbolic links), in words for the
// user: "the file is missing", "not a regular file" or the system's reason; empty when it can.
std::string regularFileProblem(const std::string& path);

// True when the path names a regular file (after following symbolic links).
bool isRegularFile(const std::string& path);

// Reads a regular file of at most maxBytes into contents. False, with contents empty and the reason in
// `error`, when the file is missing, not regular, unreadable or larger.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents, std::string& error);

// Reads no more than the first headBytes of a regular file into `head`, and tells its size: a caller can
// look at a file before it takes all of it. False, with the reason in `error`, as readRegularFile.
bool readRegularFileStart(const std::string& path, std::size_t headBytes, std::string& head, std::uint64_t& size,
                          std::string& error);

// Renames the file at path to the first free "<path>.<label>-<n>" (n from 1), so that what stood there is
// kept before anything is written over it. Returns the new path, or empty (reason logged) when the file
// could not be moved.
std::string moveAside(const std::string& path, const std::string& label);
