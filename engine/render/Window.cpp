/*
 * Ties a platform's surface to the graphics device for as long as the window lives. Open brings
 * the surface up first, the constructor then points the device at the window's context, and the
 * destructor takes both down in reverse. Pumping events, presenting and pacing are handed on to
 * the platform.
 */
#include "engine/render/Window.h"

#include <chrono>
#include <cstdio>

#include "engine/core/ProductInfo.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/render/GraphicsDevice.h"

namespace Engine {
namespace {
void TakeScreenshot() {
  char name[64];
  std::snprintf(name, sizeof name, "screenshot-%lld.png",
                static_cast<long long>(
                    std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
  const auto path = DataFolder::Resolve(name);
  if (!path) return;
  std::string error;
  const char* program = ProductInfo::Current().programName.c_str();
  if (GraphicsDevice::WriteScreenshot(*path, error))
    std::printf("%s: screenshot written to %s\n", program, path->c_str());
  else
    std::printf("%s: screenshot failed: %s\n", program, error.c_str());
  std::fflush(stdout);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height,
                                     std::string& error) {
  auto platform = Platform::Create(PlatformKind::Desktop);
  if (!platform->OpenSurface(title, width, height, error)) return nullptr;
  return std::make_unique<Window>(std::move(platform));
}

Window::Window(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
  GraphicsDevice::UseWindowContext();
}

Window::~Window() {
  // The device lets go while the platform and its surface still exist.
  GraphicsDevice::Release();
  platform_.reset();
}

bool Window::Pump(bool playerInput) { return platform_->PumpEvents(playerInput); }

void Window::Present() {
  // Taken before the platform presents, since the drawn frame may no longer be readable
  // afterwards.
  if (platform_->TakeScreenshotRequest()) TakeScreenshot();
  platform_->Present();
}

float Window::Pace() { return platform_->Pace(); }

}  // namespace Engine
