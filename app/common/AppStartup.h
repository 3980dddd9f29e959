// What both executables do before their first frame and after their last:
// say who they are, open the window (or say in one line why they run
// headless), turn the options into the runtime's settings, and write the
// screenshot asked for.
#pragma once

#include <memory>
#include <string>

#include "engine/core/ProductInfo.h"
#include "engine/core/ProgramOptions.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"

namespace App {

// The source tree this build was made from: its assets and the framework's
// resources, read when no installed tree is found beside the executable.
Engine::ProductInfo FromSourceTree(Engine::ProductInfo product);

// Null when headless was asked for or no window could be opened; `headless`
// then says so.
std::unique_ptr<Engine::Window> OpenWindow(const Engine::ProgramOptions& cl,
                                           const std::string& title, const std::string& program,
                                           bool& headless);

Engine::RuntimeOptions RuntimeOptionsFor(const Engine::ProgramOptions& cl, bool headless,
                                         bool render);

// Writes what was drawn last as a PNG and says where, or why not.
bool WriteScreenshot(const std::string& program, const std::string& path);

}  // namespace App
