#include "imgui_driver.h"

#include <vector>

namespace {

// The library's own name for the popup window of a menu opened at this depth of the popup stack.
std::string menuWindowName(size_t depth) {
  char name[20];
  ImFormatString(name, sizeof name, "##Menu_%02d", static_cast<int>(depth));
  return name;
}

}  // namespace

ImGuiDriver::ImGuiDriver(std::function<void()> drawFrame) : drawFrame_(std::move(drawFrame)) {}

void ImGuiDriver::frame(int count) {
  for (int i = 0; i < count; ++i) drawFrame_();
}

ImGuiID ImGuiDriver::idOf(const std::string& window, std::initializer_list<std::string> path) {
  ImGuiID id = ImHashStr(window.c_str());
  for (const std::string& label : path) id = ImHashStr(label.c_str(), 0, id);
  return id;
}

std::optional<ImRect> ImGuiDriver::locate(const std::string& windowName, ImGuiID id) {
  ImGuiWindow* inWindow = window(windowName);
  if (inWindow == nullptr) return std::nullopt;
  // The library records the rectangle of the item that has the navigation focus as it draws it.
  ImGuiContext& context = *ImGui::GetCurrentContext();
  context.NavWindow = inWindow;
  context.NavId = id;
  context.NavIdIsAlive = false;
  frame();
  if (context.NavId != id || !context.NavIdIsAlive || context.NavWindow == nullptr) return std::nullopt;
  return ImGui::WindowRectRelToAbs(context.NavWindow, context.NavWindow->NavRectRel[context.NavLayer]);
}

bool ImGuiDriver::press(const std::string& window, std::initializer_list<std::string> path) {
  const std::optional<ImRect> rect = locate(window, idOf(window, path));
  if (!rect) return false;
  clickAt(rect->GetCenter().x, rect->GetCenter().y);
  return true;
}

bool ImGuiDriver::pressMenu(std::initializer_list<std::string> path) {
  // The bar's menus are items of the bar's window, under the id the bar pushes; each opens a popup
  // window in which the next label is an item.
  std::string inWindow = "##MainMenuBar";
  ImGuiID id = idOf(inWindow, {"##menubar"});
  size_t depth = 0;
  for (const std::string& label : path) {
    const std::optional<ImRect> rect = locate(inWindow, ImHashStr(label.c_str(), 0, id));
    if (!rect) return false;
    clickAt(rect->GetCenter().x, rect->GetCenter().y);
    inWindow = menuWindowName(depth++);
    id = ImHashStr(inWindow.c_str());
  }
  return true;
}

void ImGuiDriver::clickAt(float x, float y) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(x, y);
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
}

void ImGuiDriver::typeText(const std::string& text) {
  ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
  frame();
}

ImGuiWindow* ImGuiDriver::window(const std::string& name) { return ImGui::FindWindowByName(name.c_str()); }

bool ImGuiDriver::windowShown(const std::string& name) {
  const ImGuiWindow* found = window(name);
  // WasActive would tell the frame before: the library moves Active there only when the next frame
  // starts.
  return found != nullptr && found->Active;
}
