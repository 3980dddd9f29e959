/*
 * Joins a renderer or UI graphic to the colour setups. Awake settles the target, Start registers
 * the selector with ColorSetupManager, and OnDestroy withdraws it. ApplyColor does the painting:
 * the main colour goes in as a per-slot instance colour, while other shader properties are written
 * to materials obtained from the renderer.
 */
#include "Z_External/KorvaneFramework/utils/Environment/ColorSelector.h"

#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Graphic.h"

namespace Korvane::Environment {

void ColorSelector::Awake() {
  if (!targettedObject) targettedObject = sceneObject();
}

void ColorSelector::Start() { ColorSetupManager::RegisterSelector(this, setupOnStart); }

void ColorSelector::OnDestroy() { ColorSetupManager::UnregisterSelector(this); }

void ColorSelector::ApplyColor(Engine::Color color) {
  Engine::SceneObject* target = targettedObject.Get();
  if (!target) return;
  if (auto* renderer = target->GetComponent<Engine::Renderer>()) {
    const int colorId = Engine::Shader::ColorID();
    // With three shared materials this gives 3 slots when applyOnAllMaterials is set; otherwise
    // only slot 0 is painted.
    const std::size_t slots =
        applyOnAllMaterials ? renderer->sharedMaterials.size() : std::size_t{1};
    for (std::size_t i = 0; i < slots; ++i) {
      // The main colour goes to the renderer's instance colour: a crowd in
      // as many colours still shares its materials and draws in one call.
      if (materialParameters.empty()) {
        renderer->SetInstanceColor(color, i);
        continue;
      }
      // Names that resolve to the main colour property are painted at once, and the rest are
      // collected, so a material is requested only if some other property needs it. Two names, one
      // of them the main colour, leave one id here.
      std::vector<int> others;
      for (const auto& p : materialParameters) {
        const int id = Engine::Shader::PropertyToID(p);
        if (id == colorId)
          renderer->SetInstanceColor(color, i);
        else
          others.push_back(id);
      }
      if (others.empty()) continue;
      // Any other property is the material's own: this renderer gets its copy.
      const std::shared_ptr<Engine::Material> m =
          applyOnAllMaterials ? renderer->materials()[i] : renderer->material();
      if (!m) continue;
      for (int id : others)
        if (m->HasProperty(id)) m->SetColor(id, color);
    }
  }
  // Outside the renderer branch, so an object with both components gets both painted, whatever
  // materialParameters holds.
  if (auto* graphic = target->GetComponent<Engine::Graphic>()) graphic->color = color;
}

ENGINE_REGISTER_TYPE(ColorSelector, "ColorSelector") {
  t.Field("colorName", &ColorSelector::colorName)
      .Field("forceSelectRandomColor", &ColorSelector::forceSelectRandomColor)
      .Field("materialParameters", &ColorSelector::materialParameters)
      .Field("applyOnAllMaterials", &ColorSelector::applyOnAllMaterials)
      .Field("targettedObject", &ColorSelector::targettedObject);
}

}  // namespace Korvane::Environment
