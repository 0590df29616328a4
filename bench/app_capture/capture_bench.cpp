// Run: tests/support/netns-run build/bench/app_capture/bench_app_capture
//
// FrameWithFullHistory: update() plus the main screen's drawing with 7872 history entries on screen
// (zoom 8) at uiScale 13 (a 1331 x 998 window), drawn into a renderer that only counts vertices, so the
// figure is the program's own CPU time without the GL driver (and without a recorder's bookkeeping).
// CaptureToScreen: one audio buffer through audioIn, then the next frame; checks the buffer's entry is
// the newest point of that frame's curve and reports the time from the buffer to the drawn point.
// ResidentWithTablesAndSamples: the process's resident size once both control-record formats' lookup
// tables are built and all sound files are loaded (counter "resident_MiB").

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofDataPath.h"
#include "ofDrawRecorder.h"

namespace {

// The recorder's state keeping (colour, line width, blending, matrix), but of the drawing itself only a
// vertex count: the figure is then the program's own work, not the recorder's bookkeeping.
class CountingRenderer : public ofDrawRecorder {
 public:
  void clear(const ofFloatColor&) override {}
  void begin(ofPrimitive) override {}
  void vertex(float, float) override { ++vertices; }
  void end() override {}
  void drawImage(ofTexture&, float, float, float, float) override {}
  void drawText(const std::string&, float, float, ofTexture&, const std::vector<ofTexturedQuad>&) override {}

  long vertices = 0;
};

std::unique_ptr<ofApp> makeApp() {
  char pattern[] = "/tmp/cutgraph-bench-XXXXXX";
  setenv("PUBLIC", mkdtemp(pattern), 1);
  ofSetDataPathRoot(CUTGRAPH_DATA_DIR);
  ofSetWindowShape(1331, 998);
  auto app = std::make_unique<ofApp>();
  app->uiScale = 13;
  app->fillHistoryWithZeros();
  app->zoomFactor = 8;
  app->layout = 1;
  app->xAvg = true;
  return app;
}

// A history that moves and cuts everywhere, so every step of the drawing has work to do.
void fillMovingHistory(ofApp& app) {
  for (size_t i = 0; i < app.positionData.size(); ++i) {
    app.positionData.set(i, static_cast<float>((i % 400) * 3.0));
    app.velocityData.set(i, static_cast<float>(i % 11) - 5.0f);
    app.xfaderData.set(i, (i / 13) % 2 ? 127 : 0);
    app.beatGridData.set(i, static_cast<float>((i / 50) % 4 + 1));
  }
}

void FrameWithFullHistory(benchmark::State& state) {
  auto app = makeApp();
  app->colorVelocity = state.range(0) != 0;
  fillMovingHistory(*app);
  for (int i = 0; i < 10; ++i) app->update();  // down to 7872 entries
  CountingRenderer renderer;
  for (auto _ : state) {
    app->update();
    app->drawMain();
  }
  state.counters["vertices_per_frame"] = static_cast<double>(renderer.vertices) / state.iterations();
  state.counters["history"] = static_cast<double>(app->positionData.size());
  state.counters["visible"] = app->visibleSamples.load();
}
BENCHMARK(FrameWithFullHistory)->Arg(0)->Arg(1)->ArgNames({"velocityColour"})->Unit(benchmark::kMillisecond);

void CaptureToScreen(benchmark::State& state) {
  auto app = makeApp();
  app->paused = false;
  app->timecodeReader.setup(48000, 256, "serato_2a");
  app->decoderSetupFrames = 256;
  app->vertScalingAuto = false;
  for (int i = 0; i < 10; ++i) app->update();
  std::vector<float> buffer(512, 0.0f);
  float offset = 0.0f;
  for (auto _ : state) {
    // Each buffer's entry stands 1000 above the last, so the newest drawn point shows which one it is.
    offset += 1000.0f;
    app->positionOffset = offset;
    app->audioIn(buffer.data(), 256, 2);
    ofDrawRecorder recorder;
    app->update();
    app->drawMain();
    const ofRecordedDraw* curve = nullptr;
    for (const ofRecordedDraw& draw : recorder.draws) {
      if (draw.primitive == ofPrimitive::LineStrip && draw.lineWidth == app->lineWidth) curve = &draw;
    }
    if (curve == nullptr || curve->vertices.size() != 7872u || app->rangeMaxInt != static_cast<int>(offset)) {
      state.SkipWithError("the buffer's entry is not the newest point of the next frame");
      break;
    }
  }
}
BENCHMARK(CaptureToScreen)->Unit(benchmark::kMillisecond);

double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0.0;
}

void ResidentWithTablesAndSamples(benchmark::State& state) {
  auto app = makeApp();
  TimecodeReader traktor;
  for (auto _ : state) {
    app->timecodeReader.setup(48000, 256, "serato_2a");
    traktor.setup(48000, 256, "traktor_a");
    app->loadSamples();
  }
  state.counters["resident_MiB"] = residentMiB();
}
BENCHMARK(ResidentWithTablesAndSamples)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
