#pragma once
// Drives interface code through real frames of the interface library, without a window or OpenGL: the
// code under test runs between begin and end exactly as it does in the program, and the driver feeds
// what a user would do between frames.
//
// Items are named the way the library names them: the window's name, then each label or id pushed on
// the way down (a tab bar's id, a tab's label), then the item's own label. Menus open in popup windows
// of their own, so a menu item is reached through pressMenu. A press is a real mouse click on the
// item's rectangle, so a hidden, covered or disabled item takes none, as for a user; one scrolled out
// of sight is scrolled into it first.
//
// Main thread only, like the interface itself.

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class ImGuiDriver {
 public:
  // drawFrame runs one whole frame, the interface's begin and end included (the application's draw).
  explicit ImGuiDriver(std::function<void()> drawFrame);

  void frame(int count = 1);

  // The id of an item: the window's name, then the labels and ids on the way down to the item.
  static ImGuiID idOf(const std::string& window, std::initializer_list<std::string> path);

  // Where the last frame drew the item with this id in the named window (its own window, for an item
  // in a child window or a popup); nothing when it drew no such item. Runs one frame.
  std::optional<ImRect> locate(const std::string& window, ImGuiID id);
  // Clicks the middle of the item. Whether the item was drawn (pressing a disabled item does nothing).
  bool press(const std::string& window, std::initializer_list<std::string> path);
  // Clicks the main menu bar's menu and each submenu on the path, then the last label. Whether every
  // step was drawn.
  bool pressMenu(std::initializer_list<std::string> path);

  // Clicks a row of the list box on the path (the list's label last); rowText is what the row shows.
  // Whether the row was drawn.
  bool pressListRow(const std::string& window, std::initializer_list<std::string> path, int row,
                    const std::string& rowText);
  // Types text into the slider or drag on the path as a user does: Ctrl+click turns it into a text
  // field, the text replaces its value, Enter ends the edit. Whether the item was drawn.
  bool typeInto(const std::string& window, std::initializer_list<std::string> path, const std::string& text);

  // A real mouse click at window pixels: the button goes down in one frame and up in the next.
  void clickAt(float x, float y);
  // A key press with its character, as the keyboard delivers it, into whatever has the focus.
  void typeText(const std::string& text);

  // The text the last frame drew in the named window and its child windows, read back from the glyphs
  // it drew: one line per line of text, top to bottom, a space where glyphs stand apart.
  static std::string textIn(const std::string& window);

  // The window of this name as the last frame left it; nullptr when it was never drawn.
  static ImGuiWindow* window(const std::string& name);
  // Whether the last frame drew the window of this name (a menu closed by a choice was still drawn in
  // the frame of the choice).
  static bool windowShown(const std::string& name);

 private:
  // Like locate, but an item scrolled out of its window's sight is scrolled into it first.
  std::optional<ImRect> reach(const std::string& window, ImGuiID id);

  std::function<void()> drawFrame_;
};
