// A small application in a real window on a virtual X server: frames run, input arrives as events,
// the picture reaches the screen, and the loop ends through ofExit or the Escape key.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofKeys.h"
#include "ofTrueTypeFont.h"
#include "ofxImGui.h"
#include "systemTextFont.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// Where the window sits on the virtual screen. xdotool moves and screenshot pixels add this offset
// to window coordinates.
constexpr int kWindowX = 10, kWindowY = 20;
// ProbeApp exits with status 1 at this update, so a lost input ends the loop instead of hanging.
// The tests expect 0 or 7.
constexpr int kGiveUpFrame = 600;  // a loop still running here has missed its input

// Counts each callback and logs its arguments. Each frame it draws shapes, an image, text and a
// gui window, and each update it runs the test's script.
class ProbeApp : public ofBaseApp {
 public:
  explicit ProbeApp(std::function<void(ProbeApp&)> script) : script_(std::move(script)) {}

  int setups = 0, updates = 0, draws = 0, exits = 0;
  std::vector<int> keysPressed, keysReleased;
  std::vector<std::array<int, 3>> presses;  // x, y, button
  std::vector<float> wheelCalls;            // the scroll amount, once per call of the wheel handler
  std::vector<std::array<int, 2>> resizes;

  void setup() override {
    ++setups;
    // A second registration beside the framework's call of the override, so each wheel notch
    // reaches mouseScrolled twice. exit removes it, so the test can expect no listeners
    // afterwards.
    ofAddListener(ofEvents().mouseScrolled, this, &ProbeApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);
    font.load(systemTextFontPath(), 14);
    // A per-process temporary PNG is loaded as both the drawn image and the window icon, then
    // deleted.
    const fs::path icon = fs::temp_directory_path() / ("cutgraph-probe-" + std::to_string(getpid()) + ".png");
    std::vector<unsigned char> blue(32 * 32 * 3);
    // Starting at index 2 in steps of 3 sets only the blue byte of each pixel.
    for (size_t i = 2; i < blue.size(); i += 3) blue[i] = 255;
    stbi_write_png(icon.c_str(), 32, 32, 3, blue.data(), 32 * 3);
    image.load(icon.string());
    iconSet = ofSetWindowIcon(icon.string());
    fs::remove(icon);
    gui.setup();
  }
  void update() override {
    ++updates;
    script_(*this);
    if (updates >= kGiveUpFrame) ofExit(1);
  }
  // The screenshot checks sample grey 0x30 background, the orange rounded rectangle at (20, 20)
  // sized 120 by 80, and the 32 by 32 blue image at (200, 20).
  void draw() override {
    ++draws;
    ofBackground(0x30);
    ofSetHexColor(0xFF8000);
    ofFill();
    ofDrawRectRounded(20, 20, 120, 80, 10);
    ofSetColor(255);
    image.draw(200, 20);
    font.drawString("Cutgraph", 20, 150);
    gui.begin();
    ImGui::SetNextWindowPos(ImVec2(150, 120));
    ImGui::SetNextWindowSize(ImVec2(150, 80));
    ImGui::Begin("Probe");
    ImGui::Button("Hello");
    ImGui::End();
    gui.end();
  }
  void exit() override {
    ++exits;
    ofRemoveListener(ofEvents().mouseScrolled, this, &ProbeApp::mouseScrolled, OF_EVENT_ORDER_AFTER_APP);
  }
  void keyPressed(int key) override { keysPressed.push_back(key); }
  void keyReleased(int key) override { keysReleased.push_back(key); }
  void mousePressed(int x, int y, int button) override { presses.push_back({x, y, button}); }
  void mouseScrolled(ofMouseEventArgs& args) override { wheelCalls.push_back(args.scrollY); }
  void windowResized(int width, int height) override { resizes.push_back({width, height}); }

  bool iconSet = false;

 private:
  std::function<void(ProbeApp&)> script_;
  ofTrueTypeFont font;
  ofImage image;
  ofxImGui::Gui gui;
};

class WindowTest : public ::testing::Test {
 protected:
  // Points the process at the virtual X server and clears WAYLAND_DISPLAY, so the 320 by 240
  // window opens there at (10, 20).
  void SetUp() override {
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start:\n" << xvfb.log();
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    ofGLFWWindowSettings settings;
    settings.setSize(320, 240);
    settings.setPosition(kWindowX, kWindowY);
    settings.title = "Platform window test";
    window = ofCreateWindow(settings);
    ASSERT_NE(window, nullptr);
  }

  XvfbServer xvfb;
  std::shared_ptr<ofAppGLFWWindow> window;
};

// Reads a pixel from tightly packed RGB rows: the offset is (y × width + x) × 3.
std::array<int, 3> pixelAt(const std::vector<unsigned char>& rgb, int width, int x, int y) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

// Allows up to 8 per channel.
void expectPixelNear(const std::array<int, 3>& pixel, int r, int g, int b, const char* what) {
  EXPECT_NEAR(pixel[0], r, 8) << what;
  EXPECT_NEAR(pixel[1], g, 8) << what;
  EXPECT_NEAR(pixel[2], b, 8) << what;
}

// Update 1 resizes the window to 330 by 250. Update 3 records sizes, finds the window title and
// sends a left click, one wheel-up notch (button 4) and the key a. inputFrame marks the first
// update that has seen all the input; two updates later the screenshot is taken and the loop exits
// with status 0.
TEST_F(WindowTest, RunsFramesDeliversInputDrawsAndEndsThroughExit) {
  const fs::path artifacts = CUTGRAPH_ARTIFACTS_DIR;
  fs::create_directories(artifacts);
  const fs::path screenshot = artifacts / "window.png";
  fs::remove(screenshot);
  int inputFrame = 0, widthSeen = 0, screenWidthSeen = 0, titleFound = -1;

  auto app = std::make_shared<ProbeApp>([&](ProbeApp& self) {
    if (self.updates == 1) ofSetWindowShape(330, 250);
    if (self.updates == 3) {
      widthSeen = ofGetWidth();
      screenWidthSeen = ofGetScreenWidth();
      titleFound = runOnDisplay({"xdotool", "search", "--name", "^Platform window test$"});
      // Inside the window at (90, 80): a left click, one wheel notch up, the key 'a'.
      runOnDisplay({"xdotool", "mousemove", std::to_string(kWindowX + 90), std::to_string(kWindowY + 80), "click",
                    "1", "click", "4", "key", "a"});
    }
    // At least two wheel calls, because one notch arrives twice.
    const bool inputArrived = !self.keysReleased.empty() && !self.presses.empty() && self.wheelCalls.size() >= 2;
    if (inputArrived && inputFrame == 0) inputFrame = self.updates;
    // Two frames after the input the picture on screen is a finished frame.
    if (inputFrame != 0 && self.updates == inputFrame + 2) {
      runOnDisplay({"import", "-window", "root", screenshot.string()});
      ofExit(0);
    }
  });

  ofRunApp(window, app);
  // ofRunApp has already run setup, but no update has run yet.
  EXPECT_EQ(app->setups, 1);  // before the loop runs
  EXPECT_EQ(app->updates, 0);
  const int status = ofRunMainLoop();

  EXPECT_EQ(status, 0) << "input did not arrive";
  EXPECT_EQ(app->exits, 1);
  EXPECT_EQ(app->setups, 1);
  // Every update is paired with a draw.
  EXPECT_EQ(app->draws, app->updates);
  EXPECT_TRUE(app->iconSet);
  EXPECT_EQ(titleFound, 0);
  EXPECT_EQ(widthSeen, 330);
  EXPECT_EQ(screenWidthSeen, 1280);
  ASSERT_FALSE(app->resizes.empty());
  EXPECT_EQ(app->resizes.back(), (std::array<int, 2>{330, 250}));

  EXPECT_EQ(app->keysPressed, std::vector<int>{'a'});
  EXPECT_EQ(app->keysReleased, std::vector<int>{'a'});
  ASSERT_EQ(app->presses.size(), 1u);  // the wheel scrolls and presses no button
  // The press arrives in window coordinates (90, 80), although it was sent at screen (100, 100).
  EXPECT_EQ(app->presses[0], (std::array<int, 3>{90, 80, OF_MOUSE_BUTTON_LEFT}));
  // One notch reaches the handler twice: through the framework's registration and the app's own.
  EXPECT_EQ(app->wheelCalls, (std::vector<float>{1, 1}));

  // The loop let go of the application's handlers; the application removed its own.
  EXPECT_EQ(ofEvents().update.size(), 0u);
  EXPECT_EQ(ofEvents().mouseScrolled.size(), 0u);

  int width = 0, height = 0, channels = 0;
  // Asking stbi_load for 3 channels forces RGB. The pixels are copied before the buffer is freed.
  unsigned char* data = stbi_load(screenshot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(data, nullptr) << "no screenshot at " << screenshot;
  const std::vector<unsigned char> rgb(data, data + size_t(width) * size_t(height) * 3);
  stbi_image_free(data);
  expectPixelNear(pixelAt(rgb, width, kWindowX + 50, kWindowY + 60), 0xFF, 0x80, 0x00, "rounded rectangle");
  expectPixelNear(pixelAt(rgb, width, kWindowX + 216, kWindowY + 36), 0, 0, 255, "image");
  // Screen (320, 260) lies inside the 330 by 250 window, clear of everything drawn on it.
  expectPixelNear(pixelAt(rgb, width, kWindowX + 310, kWindowY + 240), 0x30, 0x30, 0x30, "background");
}

// Escape sent at update 3 must end the loop with status 0 and run exit once. It is still delivered
// as OF_KEY_ESC, well before the give-up update.
TEST_F(WindowTest, EscapeEndsTheLoopAndExitRuns) {
  auto app = std::make_shared<ProbeApp>([](ProbeApp& self) {
    if (self.updates == 3) {
      runOnDisplay({"xdotool", "mousemove", std::to_string(kWindowX + 50), std::to_string(kWindowY + 50), "key",
                    "Escape"});
    }
  });
  ofRunApp(window, app);
  EXPECT_EQ(ofRunMainLoop(), 0) << "Escape did not end the loop";
  EXPECT_EQ(app->exits, 1);
  EXPECT_EQ(app->keysPressed, std::vector<int>{OF_KEY_ESC});
  EXPECT_LT(app->updates, kGiveUpFrame);
}

// Escape quitting is turned off at update 2 and the key is sent at update 3. Five updates after
// the key is seen, the loop ends with 7, so a status of 7 proves Escape did not end it.
TEST_F(WindowTest, WhileEscapeMayNotQuitItIsOnlyAKey) {
  int escapeAt = 0;  // the update that saw the key
  auto app = std::make_shared<ProbeApp>([&escapeAt](ProbeApp& self) {
    if (self.updates == 2) ofSetEscapeQuitsApp(false);
    if (self.updates == 3) {
      runOnDisplay({"xdotool", "mousemove", std::to_string(kWindowX + 50), std::to_string(kWindowY + 50), "key",
                    "Escape"});
    }
    if (escapeAt == 0 && !self.keysPressed.empty()) escapeAt = self.updates;
    if (escapeAt != 0 && self.updates == escapeAt + 5) {
      // Escape is made to quit again before the loop ends with status 7.
      ofSetEscapeQuitsApp(true);
      ofExit(7);
    }
  });
  ofRunApp(window, app);
  EXPECT_EQ(ofRunMainLoop(), 7) << "Escape ended the loop";
  EXPECT_EQ(app->keysPressed, std::vector<int>{OF_KEY_ESC});
}

}  // namespace
