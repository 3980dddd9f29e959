// A null-safe handle on the text label of a scene object: reads as empty
// and ignores writes when there is no label.
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace Engine {
class SceneObject;
class Text;
}  // namespace Engine

namespace Korvane::UI {

class TextModifier {
 public:
  explicit TextModifier(Engine::SceneObject* target);
  std::string text() const;
  void SetText(const std::string& value);
  bool IsAvailable() const;

 private:
  Engine::Ref<Engine::Text> label_;
};

}  // namespace Korvane::UI
