#include "app/bodyguard/DebugOverlay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Diagnostics/FPSCounter.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"
#include "engine/core/FrameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GUI.h"
#include "game/crowd/CrowdCharacterController.h"

namespace App {
namespace Diag = Korvane::Diagnostics;

namespace {
constexpr int kTextLines = 8;     // the rate, then seven figures
constexpr float kGraphLines = 4;  // the graph is as tall as four lines of text

// Keeps empty pieces: the loop tests with <=, so an empty text still gives one empty line and a
// trailing newline gives an empty last one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
}  // namespace

DebugOverlay* DebugOverlay::Create() {
  auto* o = Engine::SceneObject::Create("DebugOverlay");
  Engine::SceneManager::DontDestroyOnLoad(o);
  // The framework's displays keep the figures; this panel shows them.
  auto* fps = o->AddComponent<Diag::FPSCounter>();
  auto* graph = o->AddComponent<Diag::FramerateProfiler>();
  fps->drawOwnGUI = false;
  graph->drawOwnGUI = false;
  // Both stay off until Start calls Show, which enables them only if the panel begins visible.
  fps->SetEnabled(false);
  graph->SetEnabled(false);
  // F3 is this panel's key; the engine's own statistics would land on top of it.
  Engine::RenderSystem::overlayOnF3 = false;
  Engine::RenderSystem::showOverlay = false;
  return o->AddComponent<DebugOverlay>();
}

void DebugOverlay::Start() { Show(shown || shownAtStart); }

void DebugOverlay::OnDestroy() { Engine::RenderSystem::overlayOnF3 = true; }

// Writing shown directly would leave the two framework components in their old state, so changes
// after Start go through here.
void DebugOverlay::Show(bool show) {
  shown = show;
  if (auto* fps = GetComponent<Diag::FPSCounter>()) fps->SetEnabled(show);
  if (auto* graph = GetComponent<Diag::FramerateProfiler>()) graph->SetEnabled(show);
}

void DebugOverlay::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::F3)) Show(!shown);
  if (!shown) return;
  activeFans_ = fans_ = 0;
  for (const CrowdCharacterController* fan : fanLookup_.All()) {
    ++fans_;
    if (fan->isActive && !fan->IsRagdoll()) ++activeFans_;
  }
}

std::string DebugOverlay::Text() const {
  const Engine::RenderStats& r = Engine::RenderStats::LastFrame();
  const Engine::FrameStats& f = Engine::FrameStats::LastFrame();
  const auto* fps = GetComponent<Diag::FPSCounter>();
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "%s\n"
                "draw calls %d (%d instanced)\n"
                "triangles %d\n"
                "active fans %d of %d\n"
                "physics %.2f ms (%d steps)\n"
                "navigation %.2f ms\n"
                "animation %.2f ms\n"
                "render %.2f ms build, %.2f ms GL",
                fps && fps->deltaTime > 0 ? fps->Text().c_str() : "- ms (- fps)", r.drawCalls,
                r.instances, r.triangles, activeFans_, fans_, f.physicsMs, f.fixedSteps,
                f.navigationMs, f.animationMs, f.renderBuildMs, f.glSubmitMs);
  return buf;
}

// The font is the smaller of 1.8% of the height and 3.2% of the width, but at least 12; line
// height and padding scale with it. At 1920 x 1080 that is min(19.44, 61.44) = 19.44, so a line is
// 24.3 high.
DebugOverlay::Layout DebugOverlay::LayoutFor(float w, float h) {
  Layout l;
  // Readable on a phone held upright and in a desktop window alike.
  l.fontSize = std::max(12.0f, std::min(h * 1.8f / 100, w * 3.2f / 100));
  l.lineHeight = l.fontSize * 1.25f;
  const float pad = l.fontSize * 0.6f;
  // At 1920 x 1080 the 62% share wins with 1190.4; at 1080 x 1920 the font is 34.56 and the
  // 22-font minimum wins with 760.3. The outer min keeps a margin on both sides.
  const float width = std::min(w - 2 * pad, std::max(w * 0.62f, l.fontSize * 22));
  const float graphHeight = l.lineHeight * kGraphLines;
  l.panel = Engine::Rect{pad, pad, width,
                         2 * pad + l.lineHeight * kTextLines + graphHeight + l.lineHeight * 0.5f};
  // Under the rate line, leaving room on the right for the guide labels.
  const float labels = l.fontSize * 2.2f;
  l.graph = Engine::Rect{l.panel.x + pad, l.panel.y + pad + l.lineHeight + l.lineHeight * 0.25f,
                         width - 2 * pad - labels, graphHeight};
  return l;
}

void DebugOverlay::OnGUI() {
  if (!shown) return;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  const Layout l = LayoutFor(w, h);
  const auto* fps = GetComponent<Diag::FPSCounter>();
  const auto* graph = GetComponent<Diag::FramerateProfiler>();

  // Darker than a GUI box: white text must stay readable over the bright HUD.
  Engine::Draw2D::Quad(Engine::GUI::ToScreenRect(l.panel),
                       Engine::Color(0.04f, 0.05f, 0.09f, 0.9f));
  Engine::GUIStyle style;
  style.fontSize = static_cast<int>(l.fontSize);
  style.color = Engine::Color::White();
  const std::vector<std::string> lines = Lines(Text());
  // The 0.6 here and the 1.2 below repeat LayoutFor's padding for one side and for both; change
  // them together.
  const float left = l.panel.x + l.fontSize * 0.6f;
  const float width = l.panel.width - l.fontSize * 1.2f;
  float y = l.panel.y + l.fontSize * 0.6f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Engine::GUIStyle s = style;
    // The same test as in Text(): it avoids dividing by zero and leaves the dashes white.
    if (i == 0 && fps && fps->deltaTime > 0)
      s.color = Diag::FrameRateColor(1.0f / fps->deltaTime, fps->targetFPS, fps->displayColors);
    Engine::GUI::Label({left, y, width, l.lineHeight}, lines[i], s);
    y += l.lineHeight;
    if (i == 0) y = l.graph.y + l.graph.height + l.lineHeight * 0.5f;
  }

  if (!graph) return;
  graph->DrawGraph(Engine::GUI::ToScreenRect(l.graph));
  Engine::GUIStyle small = style;
  small.fontSize = static_cast<int>(l.fontSize * 0.8f);
  small.color = Engine::Color(0.85f, 0.85f, 0.85f, 1);
  char text[16];
  // Heights are measured up from the graph's bottom edge, so the full target sits at the top. A
  // target of 60 prints 60, 40 and 20.
  for (float level : {1.0f, 0.66f, 0.33f}) {
    const float lineY = l.graph.y + l.graph.height * (1 - level);
    std::snprintf(text, sizeof text, "%.0f", graph->targetFPS * level);
    Engine::GUI::Label({l.graph.x + l.graph.width + l.fontSize * 0.3f,
                        lineY - small.fontSize * 0.6f, l.fontSize * 2.2f, l.lineHeight},
                       text, small);
  }
}

}  // namespace App
