/*
 * Maps the 32 layer numbers to names through one process-wide table and builds bit masks from
 * those names. Lookups, renames and resets work on the same table, with no locking.
 */
#include "engine/core/Layers.h"

#include <array>

namespace Engine {
namespace {
std::array<std::string, 32>& Names() {
  // Built on the first call, so it is ready even for static initialisers elsewhere.
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[9] = "Climbable";
    n[10] = "Barrier";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // For duplicate names the lowest index wins, and an empty name never matches the unnamed slots.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && Names()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) Names()[static_cast<std::size_t>(layer)] = name;
}

std::uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
  std::uint32_t mask = 0;
  for (const char* n : names) {
    const int layer = NameToLayer(n);
    // Unknown names add no bit. "Water" (4) and "UI" (5) give 0x10 | 0x20 = 0x30.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void LayerMask::ResetNames() {
  auto& n = Names();
  n = {};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[9] = "Climbable";
  n[10] = "Barrier";
}

}  // namespace Engine
