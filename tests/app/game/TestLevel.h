// Puts a level scene of the test's own in place of the shipped levels, for
// a session that has loaded the main scene but not run a frame yet.
#pragma once

#include <string>

namespace AppTest {

// The fixture level with fans, photographers and its own menus.
std::string FanLevelPath();
// Makes the game manager load `path` as its only level, and takes the main
// scene's menus out when the level brings its own.
void UseTestLevel(const std::string& path);

}  // namespace AppTest
