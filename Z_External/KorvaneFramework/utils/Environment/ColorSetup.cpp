#include "Z_External/KorvaneFramework/utils/Environment/ColorSetup.h"

#include "engine/core/Random.h"
#include "engine/render/Shader.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Environment {

void ColorSetup::SelectColor() {
  if (colors.empty()) return;
  selectedColor = Engine::Random::Range(0, static_cast<int>(colors.size()));
  if (applyToGlobalShaderProperty) Engine::Shader::SetGlobalColor(name, GetColor(false));
}

// Before any selection (or after the candidates shrank below it) a shared
// read picks a candidate rather than failing: the scene still gets colour.
Engine::Color ColorSetup::GetColor(bool forceRandom) const {
  if (colors.empty()) return Engine::Color::White();
  if (forceRandom || !sameForAllObjects || selectedColor < 0 ||
      selectedColor >= static_cast<int>(colors.size()))
    return colors[static_cast<std::size_t>(
        Engine::Random::Range(0, static_cast<int>(colors.size())))];
  return colors[static_cast<std::size_t>(selectedColor)];
}

ENGINE_REGISTER_TYPE(ColorSetup, "ColorSetup") {
  t.Field("name", &ColorSetup::name)
      .Field("sameForAllObjects", &ColorSetup::sameForAllObjects)
      .Field("applyToGlobalShaderProperty", &ColorSetup::applyToGlobalShaderProperty)
      .Field("colors", &ColorSetup::colors);
}

}  // namespace Korvane::Environment
