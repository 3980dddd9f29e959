// What both executables do before their first frame: open the window (or
// say in one line why they run headless) and turn the options into the
// runtime's settings.
#pragma once

#include <memory>
#include <string>

#include "engine/core/CommandLine.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"

namespace App {

// Null when headless was asked for or no window could be opened; `headless`
// then says so.
std::unique_ptr<Engine::Window> OpenWindow(const Engine::CommandLine& cl, const std::string& title,
                                           const std::string& program, bool& headless);

Engine::RuntimeOptions RuntimeOptionsFor(const Engine::CommandLine& cl, bool headless, bool render);

}  // namespace App
