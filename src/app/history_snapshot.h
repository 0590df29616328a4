#pragma once
// The seven history queues copied out in step at one moment, oldest entry first: what a saved session
// holds, and what opening one stores back.

#include <vector>

struct HistorySnapshot {
  std::vector<float> position;
  std::vector<float> pitch;
  std::vector<int> xfader;
  std::vector<float> beatSamplePos;
  std::vector<float> scratchSamplePos;
  std::vector<float> velocity;
  std::vector<float> beatGrid;
};
