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

std::optional<ImRect> ImGuiDriver::reach(const std::string& windowName, ImGuiID id) {
  std::optional<ImRect> rect = locate(windowName, id);
  ImGuiWindow* inWindow = ImGui::GetCurrentContext()->NavWindow;
  if (!rect || inWindow == nullptr || inWindow->InnerClipRect.Contains(*rect)) return rect;
  // Scrolled out of sight: a user scrolls it into view first (its parents too).
  ImGui::ScrollToRect(inWindow, *rect);
  return locate(windowName, id);
}

bool ImGuiDriver::press(const std::string& window, std::initializer_list<std::string> path) {
  const std::optional<ImRect> rect = reach(window, idOf(window, path));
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

bool ImGuiDriver::pressListRow(const std::string& windowName, std::initializer_list<std::string> path, int row,
                               const std::string& rowText) {
  // A list box is a child window named after its parent and the list's id; each row is a selectable
  // under the row's number.
  char child[256];
  ImFormatString(child, sizeof child, "%s/%08X", windowName.c_str(), idOf(windowName, path));
  const ImGuiID rowId = ImHashStr(rowText.c_str(), 0, ImHashData(&row, sizeof row, ImHashStr(child)));
  const std::optional<ImRect> rect = reach(child, rowId);
  if (!rect) return false;
  clickAt(rect->GetCenter().x, rect->GetCenter().y);
  return true;
}

bool ImGuiDriver::typeInto(const std::string& windowName, std::initializer_list<std::string> path,
                           const std::string& text) {
  const std::optional<ImRect> rect = reach(windowName, idOf(windowName, path));
  if (!rect) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  clickAt(rect->GetCenter().x, rect->GetCenter().y);
  io.KeyCtrl = false;
  typeText(text);
  // Enter through the library's own key index for it, as a backend maps its keys.
  io.KeyMap[ImGuiKey_Enter] = ImGuiKey_Enter;
  io.KeysDown[ImGuiKey_Enter] = true;
  frame();
  io.KeysDown[ImGuiKey_Enter] = false;
  frame();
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
  // Active stays as the last frame left it until the next frame begins.
  return found != nullptr && found->Active;
}
