#pragma once
// Replacing a file so that it is never left broken or empty: the new contents go to a temporary file in
// the same folder, every write is checked, the data is flushed to the disk and only then is the
// temporary file renamed over the old one. Any failure leaves the old file as it was, removes the
// temporary file, logs the reason and returns false. A write-protected file is a failure too: it is
// left as it is, although the folder would allow renaming over it. A path that is a symbolic link is
// written through: the file it points to is replaced (beside itself) and the link stays a link.

#include <string>

// On failure `problem`, when given, receives the reason in words the user can act on ("cannot write
// \"...\": No space left on device").
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* problem = nullptr);
