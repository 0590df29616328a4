#include "ofxImGui.h"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>

#include "ofAppRunner.h"

namespace ofxImGui {

namespace {
// Runs after the application's exit handler: the backends let go of the window while it still exists.
constexpr int kAfterAppExit = OF_EVENT_ORDER_AFTER_APP + 100;
constexpr float kHeadlessFrameSeconds = 1.0f / 60;
}  // namespace

void DefaultTheme::setup() { ImGui::StyleColorsDark(); }

Gui::Gui() : context_(ImGui::CreateContext()) {
  ImGui::SetCurrentContext(context_);
  ImGui::GetIO().IniFilename = nullptr;
}

Gui::~Gui() {
  awaitFonts();
  ofRemoveListener(ofEvents().exit, this, &Gui::disconnect, kAfterAppExit);
  ImGui::SetCurrentContext(context_);
  ofEventArgs args;
  disconnect(args);
  ImGui::DestroyContext(context_);
}

void Gui::setup(BaseTheme* theme, bool /*autoDraw*/) {
  ImGui::SetCurrentContext(context_);
  if (setUp_) return;
  setUp_ = true;
  if (auto window = ofGetCurrentWindow()) {
    // Installed after the window's own input callbacks, so the interface sees the input and passes it
    // on to them.
    windowBackends_ = ImGui_ImplGlfw_InitForOpenGL(window->getGLFWWindow(), true) && ImGui_ImplOpenGL2_Init();
    ofAddListener(ofEvents().exit, this, &Gui::disconnect, kAfterAppExit);
  } else {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  DefaultTheme defaultTheme;
  (theme != nullptr ? theme : &defaultTheme)->setup();
}

void Gui::buildFontsAhead() {
  ImGui::SetCurrentContext(context_);
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  if (atlas->IsBuilt() || fontBuild_.joinable()) return;
  // The pixels as the OpenGL back end asks for them, so the first frame only uploads them.
  fontBuild_ = std::thread([atlas] {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
  });
}

void Gui::awaitFonts() {
  if (fontBuild_.joinable()) fontBuild_.join();
}

void Gui::begin() {
  awaitFonts();
  ImGui::SetCurrentContext(context_);
  if (windowBackends_) {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGlfw_NewFrame();
  } else {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(ofGetWidth()), float(ofGetHeight()));
    io.DeltaTime = kHeadlessFrameSeconds;
  }
  ImGui::NewFrame();
}

void Gui::end() {
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  if (windowBackends_) ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void Gui::disconnect(ofEventArgs&) {
  if (!windowBackends_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  windowBackends_ = false;
}

}  // namespace ofxImGui
