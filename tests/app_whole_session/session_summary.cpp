// What a saved session file holds, read with the program's own reader, for the whole-session test:
//
//   session_summary FILE CROSSFADER_OUT
//
// Prints one line "revision R counts C1 ... C7 truncated T", then "moving M closed-runs K beats B1..B2":
// M entries in which the record moves, K runs of closed crossfader entries, the beat grid's smallest and
// largest value. CROSSFADER_OUT gets the crossfader entries, oldest first, one a line. Exits 1 when
// FILE cannot be read or is no session file.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "session_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: session_summary FILE CROSSFADER_OUT\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const SessionRead file = readSessionBytes(bytes);
  if (!in || !file.isSession) {
    std::cerr << "session_summary: " << argv[1] << " is no session file\n";
    return 1;
  }
  std::cout << "revision " << file.revision << " counts";
  for (const uint64_t count : file.counts) std::cout << ' ' << count;
  std::cout << " truncated " << file.truncated << '\n';

  const HistorySnapshot& history = file.values;
  const auto moving = std::count_if(history.pitch.begin(), history.pitch.end(),
                                    [](float pitch) { return std::fabs(pitch) >= 0.5f; });
  int closedRuns = 0;
  std::ofstream crossfader(argv[2]);
  for (size_t i = 0; i < history.xfader.size(); ++i) {
    if (history.xfader[i] == 0 && (i == 0 || history.xfader[i - 1] != 0)) ++closedRuns;
    crossfader << history.xfader[i] << '\n';
  }
  const auto [lowest, highest] = std::minmax_element(history.beatGrid.begin(), history.beatGrid.end());
  std::cout << "moving " << moving << " closed-runs " << closedRuns << " beats "
            << (history.beatGrid.empty() ? 0.0f : *lowest) << ".." << (history.beatGrid.empty() ? 0.0f : *highest)
            << '\n';
  return crossfader ? 0 : 1;
}
