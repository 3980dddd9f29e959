// Layer names (0-31) and masks. Layer 9 holds the faces of barriers that fans
// climb and layer 10 the barriers themselves.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Engine {

class LayerMask {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);        // empty when unnamed
  static void SetLayerName(int layer, const std::string& name);
  static std::uint32_t GetMask(std::initializer_list<const char*> names);
  static void ResetNames();
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace Engine
