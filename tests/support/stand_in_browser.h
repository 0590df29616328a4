#pragma once
// A stand-in for the desktop's opener of web pages, first on PATH for the life of the object. It writes
// down each address it is given, one line per opening, so that an opening a test did not expect is
// never overwritten by the next.

#include <string>
#include <vector>

#include "temporary_folder.h"

class StandInBrowser {
 public:
  StandInBrowser();
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;

  // The addresses given since the last call, once every stand-in this process started so far has
  // ended (a test failure when one does not end). The program does not wait for its opener, but has
  // started it by the time the press that asks for a page returns: after that, this call sees the page.
  std::vector<std::string> takeAddresses();

 private:
  TemporaryFolder folder_;
  ScopedEnvironment path_, log_;
};
