// Room for a game's own events; the framework defines none.
#pragma once

namespace Korvane::Game::GlobalEvent {

struct Other {};

}  // namespace Korvane::Game::GlobalEvent
