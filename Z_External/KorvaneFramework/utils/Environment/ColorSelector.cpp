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
    std::vector<std::shared_ptr<Engine::Material>> materials;
    if (applyOnAllMaterials)
      materials = renderer->materials();
    else if (auto m = renderer->material())
      materials.push_back(m);
    for (const auto& m : materials) {
      if (!m) continue;
      if (materialParameters.empty()) {
        m->SetColor("_Color", color);
        continue;
      }
      for (const auto& p : materialParameters)
        if (m->HasProperty(p)) m->SetColor(p, color);
    }
  }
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
