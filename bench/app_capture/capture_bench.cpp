// Run: tests/support/netns-run build/bench/app_capture/bench_app_capture
//
// FrameWithFullHistory: update() plus the main screen's drawing with 7872 history entries on screen
// (zoom 8) at uiScale 13 (a 1331 x 998 window), drawn into a renderer that only counts vertices, so the
// figure is the program's own CPU time without the GL driver (and without a recorder's bookkeeping).
// FrameWithSessionBar: the same history through update() and the whole draw(), the interface with the
// session controls bar included (its layout and draw lists, not the GL upload).
// WideCurveMesh: the band of triangles the OpenGL renderer draws a full curve with.
// FrameWithPreferencesOpen: the same frame, now the whole draw() with the interface, the Preferences
// window open on each of its four tabs in turn (every optional row shown).
// CaptureToScreen: one audio buffer through audioIn, then the next frame; checks the buffer's entry is
// the newest point of that frame's curve and reports the time from the buffer to the drawn point.
// The frame benchmarks also report "frame_cpu_percent": the frame's CPU time as a share of one frame
// at the program's default 60 frames a second, the main thread's own load with the GL driver left out.
// ResidentWithTablesAndSamples: the process's resident size once both control-record formats' lookup
// tables are built and all sound files are loaded (counter "resident_MiB").

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "interface_fonts.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofDataPath.h"
#include "ofDrawRecorder.h"
#include "ofWideLine.h"
#include "systemTextFont.h"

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

constexpr double kFramesPerSecond = 60.0;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The frames' CPU time since `cpuStart` as a share of one frame's time, in percent.
void reportFrameShare(benchmark::State& state, double cpuStart) {
  const double cpuPerFrame = (threadCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
  state.counters["frame_cpu_percent"] = 100.0 * cpuPerFrame * kFramesPerSecond;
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
  const double cpuStart = threadCpuSeconds();
  for (auto _ : state) {
    app->update();
    app->drawMain();
  }
  state.counters["vertices_per_frame"] = static_cast<double>(renderer.vertices) / state.iterations();
  state.counters["history"] = static_cast<double>(app->positionData.size());
  state.counters["visible"] = app->visibleSamples.load();
  reportFrameShare(state, cpuStart);
}
BENCHMARK(FrameWithFullHistory)->Arg(0)->Arg(1)->ArgNames({"velocityColour"})->Unit(benchmark::kMillisecond);

// The whole frame as the program runs it on the main screen: update, the picture, and the interface
// with the session controls bar and the Info line (and the Debug window when asked), laid out by the
// interface library and turned into its draw lists; only handing those to OpenGL is left out.
void FrameWithSessionBar(benchmark::State& state) {
  auto app = makeApp();
  addInterfaceFonts(app->uiScale, checkInterfaceFonts(systemTextFontPath()));
  app->gui.setup(nullptr, true);
  app->setUITheme();
  app->themePreset = 2;  // "PCB": open and close marks
  app->setCGtheme();
  app->xAvg = true;
  app->buttonSize = ImVec2(5.0f * app->uiScale, 3.0f * app->uiScale);
  app->appState = ofApp::kMainScreen;
  app->wizardOpen = false;
  app->debugUIOpen = state.range(0) != 0;
  fillMovingHistory(*app);
  for (int i = 0; i < 10; ++i) app->update();
  CountingRenderer renderer;
  const double cpuStart = threadCpuSeconds();
  for (auto _ : state) {
    app->update();
    app->draw();
  }
  state.counters["vertices_per_frame"] = static_cast<double>(renderer.vertices) / state.iterations();
  state.counters["visible"] = app->visibleSamples.load();
  reportFrameShare(state, cpuStart);
}
BENCHMARK(FrameWithSessionBar)->Arg(0)->Arg(1)->ArgNames({"debugWindow"})->Unit(benchmark::kMillisecond);

void FrameWithPreferencesOpen(benchmark::State& state) {
  const char* const tabs[] = {"Audio", "MIDI", "Graphics", "Playback"};
  auto app = makeApp();
  fillMovingHistory(*app);
  app->gui.setup(nullptr, true);
  app->appState = ofApp::kMainScreen;
  app->wizardOpen = false;
  app->prefsOpen = true;
  app->jogWheelMode = true;
  app->audioPlaybackEnabled = true;
  CountingRenderer renderer;
  app->update();
  app->draw();
  // The tab chosen as a click would choose it.
  const ImGuiWindow* window = ImGui::FindWindowByName("Preferences");
  ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetByKey(ImHashStr("##tabs", 0, window->ID));
  const ImGuiID tab = ImHashStr(tabs[state.range(0)], 0, bar->ID);
  bar->NextSelectedTabId = tab;
  for (int i = 0; i < 10; ++i) {
    app->update();
    app->draw();
  }
  if (bar->SelectedTabId != tab) state.SkipWithError("the tab did not open");
  const double cpuStart = threadCpuSeconds();
  for (auto _ : state) {
    app->update();
    app->draw();
  }
  state.SetLabel(tabs[state.range(0)]);
  state.counters["history"] = static_cast<double>(app->positionData.size());
  reportFrameShare(state, cpuStart);
}
BENCHMARK(FrameWithPreferencesOpen)->DenseRange(0, 3)->ArgNames({"tab"})->Unit(benchmark::kMillisecond);

// What the OpenGL renderer adds to the frame for the curve: its 7872 points made into the band of
// triangles that is drawn in place of OpenGL's own wide lines.
void WideCurveMesh(benchmark::State& state) {
  std::vector<ofColouredPoint> points;
  for (int i = 0; i < 7872; ++i) {
    points.push_back({static_cast<float>(i) / 6.1f, std::trunc(300.0f + 200.0f * std::sin(i / 300.0f)), ofFloatColor()});
  }
  ofWideStripMesh mesh;
  for (auto _ : state) {
    ofBuildWideLineStrip(points, 5.0f, mesh);
    benchmark::DoNotOptimize(mesh.positions.data());
  }
}
BENCHMARK(WideCurveMesh)->Unit(benchmark::kMicrosecond);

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
