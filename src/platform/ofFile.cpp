/*
 * Opens on a name resolved through ofToDataPath, closing any earlier file and clearing the error
 * flags first so a reused ofFile starts fresh.
 */
#include "ofFile.h"

#include "ofDataPath.h"

bool ofFile::open(const std::string& path, Mode mode, bool binaryMode) {
  if (is_open()) close();
  clear();
  path_ = ofToDataPath(path);
  std::ios::openmode flags = mode == WriteOnly ? std::ios::out | std::ios::trunc : std::ios::in;
  if (binaryMode) flags |= std::ios::binary;
  std::fstream::open(path_, flags);
  return is_open();
}
