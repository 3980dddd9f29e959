// A screen-space polyline drawn with GL lines over the frame, in pixels or
// normalised screen units.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace Engine {
class Material;
}

namespace Korvane::Rendering {

class LineRenderer2D : public Engine::Component {
 public:
  enum EWorldSpace { eNormal = 0, eScreenSize = 1 };

  std::vector<Engine::Vec2> positions;
  bool loop = false;
  Engine::Color color = Engine::Color::Black();
  std::shared_ptr<Engine::Material> material;
  EWorldSpace worldSpace = eScreenSize;

  void Start() override;
  void OnGUI() override;
  // The segments a draw produces, in normalised units.
  std::vector<std::pair<Engine::Vec2, Engine::Vec2>> Segments() const;
};

}  // namespace Korvane::Rendering
