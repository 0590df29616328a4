#include "imgui_driver.h"

#include <algorithm>
#include <cmath>
#include <map>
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
  // The library records the rectangle of the item that has the navigation focus as it draws it. A
  // window that appears in that frame takes the focus: then the next frame is asked again.
  ImGuiContext& context = *ImGui::GetCurrentContext();
  for (int attempt = 0; attempt < 2; ++attempt) {
    context.NavWindow = inWindow;
    context.NavId = id;
    context.NavIdIsAlive = false;
    frame();
    if (context.NavId == id && context.NavIdIsAlive && context.NavWindow != nullptr) {
      return ImGui::WindowRectRelToAbs(context.NavWindow, context.NavWindow->NavRectRel[context.NavLayer]);
    }
  }
  return std::nullopt;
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
  // Active stays as the frame left it until the next frame starts.
  return found != nullptr && found->Active;
}

namespace {

// One glyph the frame drew: where its pen stood and which character it is.
struct DrawnGlyph {
  float lineTop, penX, advance;
  ImWchar codepoint;
};

// The glyphs of a draw list, found by their atlas corners: text is drawn as one quad per glyph whose
// first and third vertices carry the glyph's texture corners.
void collectGlyphs(const ImDrawList& list, std::vector<DrawnGlyph>& out) {
  std::map<std::pair<float, float>, const ImFontGlyph*> byCorner;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    for (const ImFontGlyph& glyph : font->Glyphs) {
      if (glyph.Visible) byCorner[{glyph.U0, glyph.V0}] = &glyph;
    }
  }
  const ImVector<ImDrawVert>& vertices = list.VtxBuffer;
  for (int i = 0; i + 2 < vertices.Size; ++i) {
    const auto found = byCorner.find({vertices[i].uv.x, vertices[i].uv.y});
    if (found == byCorner.end()) continue;
    const ImFontGlyph& glyph = *found->second;
    if (vertices[i + 2].uv.x != glyph.U1 || vertices[i + 2].uv.y != glyph.V1 || glyph.Y1 == glyph.Y0) continue;
    const float scale = (vertices[i + 2].pos.y - vertices[i].pos.y) / (glyph.Y1 - glyph.Y0);
    out.push_back({vertices[i].pos.y - glyph.Y0 * scale, vertices[i].pos.x - glyph.X0 * scale,
                   glyph.AdvanceX * scale, static_cast<ImWchar>(glyph.Codepoint)});
    i += 3;
  }
}

}  // namespace

std::string ImGuiDriver::textIn(const std::string& name) {
  const ImGuiWindow* target = window(name);
  if (target == nullptr) return "";
  std::vector<DrawnGlyph> glyphs;
  for (const ImGuiWindow* each : ImGui::GetCurrentContext()->Windows) {
    if (each->RootWindow == target && each->Active) collectGlyphs(*each->DrawList, glyphs);
  }
  std::sort(glyphs.begin(), glyphs.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) {
    return std::make_pair(std::lround(a.lineTop), a.penX) < std::make_pair(std::lround(b.lineTop), b.penX);
  });
  std::string text;
  const DrawnGlyph* previous = nullptr;
  for (const DrawnGlyph& glyph : glyphs) {
    if (previous != nullptr) {
      if (std::fabs(glyph.lineTop - previous->lineTop) > 2.0f) {
        text += '\n';
      } else if (glyph.penX > previous->penX + previous->advance + 1.0f) {
        text += ' ';
      }
    }
    char utf8[5] = {};
    ImTextStrToUtf8(utf8, sizeof utf8, &glyph.codepoint, &glyph.codepoint + 1);
    text += utf8;
    previous = &glyph;
  }
  return text;
}
