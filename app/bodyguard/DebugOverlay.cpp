#include "app/bodyguard/DebugOverlay.h"

#include <cstdio>

#include "Z_External/KorvaneFramework/utils/Diagnostics/FPSCounter.h"
#include "Z_External/KorvaneFramework/utils/Diagnostics/FramerateProfiler.h"
#include "engine/core/Find.h"
#include "engine/core/FrameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/GUI.h"
#include "game/CrowdCharacterController.h"

namespace App {
namespace Diag = Korvane::Diagnostics;

DebugOverlay* DebugOverlay::Create() {
  auto* o = Engine::SceneObject::Create("DebugOverlay");
  Engine::SceneManager::DontDestroyOnLoad(o);
  auto* fps = o->AddComponent<Diag::FPSCounter>();
  auto* graph = o->AddComponent<Diag::FramerateProfiler>();
  fps->SetEnabled(false);
  graph->SetEnabled(false);
  return o->AddComponent<DebugOverlay>();
}

void DebugOverlay::Start() { Show(shown); }

void DebugOverlay::Show(bool show) {
  shown = show;
  if (auto* fps = GetComponent<Diag::FPSCounter>()) fps->SetEnabled(show);
  if (auto* graph = GetComponent<Diag::FramerateProfiler>()) graph->SetEnabled(show);
}

void DebugOverlay::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::F3)) Show(!shown);
  if (!shown) return;
  activeFans_ = fans_ = 0;
  for (const CrowdCharacterController* fan :
       Engine::FindObjectsOfType<CrowdCharacterController>()) {
    ++fans_;
    if (fan->isActive && !fan->IsRagdoll()) ++activeFans_;
  }
}

std::string DebugOverlay::Text() const {
  const Engine::RenderStats& r = Engine::RenderStats::LastFrame();
  const Engine::FrameStats& f = Engine::FrameStats::LastFrame();
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "draw calls %d (%d instanced, %d triangles)\n"
                "active fans %d of %d\n"
                "physics %.2f ms (%d steps)\n"
                "navigation %.2f ms\n"
                "animation %.2f ms",
                r.drawCalls, r.instances, r.triangles, activeFans_, fans_, f.physicsMs,
                f.fixedSteps, f.navigationMs, f.animationMs);
  return buf;
}

void DebugOverlay::OnGUI() {
  if (!shown) return;
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  Engine::GUIStyle style;
  style.fontSize = static_cast<int>(h * 1.8f / 100);
  style.color = Engine::Color::White();
  // Below the frame counter, beside the graph that the profiler draws at the bottom left.
  const Engine::Rect box{w * 0.02f, h * 0.04f, w * 0.6f, style.fontSize * 6.5f};
  Engine::GUI::Box(box, "");
  const std::string text = Text();
  float y = box.y + 6;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    Engine::GUI::Label({box.x + 8, y, box.width - 16, style.fontSize * 1.1f},
                       text.substr(at, end - at), style);
    y += style.fontSize * 1.2f;
    at = end + 1;
  }
}

}  // namespace App
