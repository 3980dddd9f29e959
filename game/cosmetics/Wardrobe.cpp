/*
 * Moves a clothing part onto a model by rebuilding its skinned meshes there. Wear indexes the
 * model's transforms by name, records what each skin of the part needs, destroys the part's
 * children and creates new renderers under it that use the model's bones. The order matters: the
 * index must be built before the part joins the model, or the part's own bones would enter it, and
 * the records must be taken before the part's skeleton goes.
 */
#include "game/cosmetics/Wardrobe.h"

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/TypeRegistration.h"

void Wardrobe::Wear(Engine::SceneObject* sourcePart, Engine::SceneObject* targetModel) {
  if (!sourcePart || !targetModel) {
    Engine::Debug::LogError("Wardrobe.Wear: needs a part and a model", sceneObject());
    return;
  }
  modelBones.clear();
  std::function<void(Engine::Transform*)> walk = [&](Engine::Transform* t) {
    // Parents are entered before their children, and a repeated name overwrites the earlier entry,
    // so the last transform visited wins.
    modelBones[t->sceneObject()->name] = t;
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  walk(targetModel->transform());

  struct Source {
    std::string name;
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    std::vector<std::string> boneNames;
  };
  std::vector<Source> sources;
  for (Engine::SkinnedMeshRenderer* skin :
       sourcePart->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) {
    Source s{skin->sceneObject()->name, skin->sharedMesh, skin->sharedMaterials, {}};
    // A mesh refers to its bones by position in this list, so an unset bone still takes a slot, as
    // an empty name.
    for (const auto& bone : skin->bones)
      s.boneNames.push_back(bone ? bone->sceneObject()->name : std::string());
    sources.push_back(std::move(s));
  }

  Engine::Transform* part = sourcePart->transform();
  part->SetParent(targetModel->transform());
  for (int i = 0; i < part->childCount(); ++i) Engine::Destroy(part->GetChild(i)->sceneObject());

  for (const Source& s : sources) {
    Engine::SceneObject* o = Engine::SceneObject::Create(s.name);
    o->transform()->SetParent(part, false);
    auto* skin = o->AddComponent<Engine::SkinnedMeshRenderer>();
    skin->sharedMesh = s.mesh;
    skin->sharedMaterials = s.materials;
    std::vector<Engine::Ref<Engine::Transform>> bones;
    for (const std::string& name : s.boneNames) {
      auto it = modelBones.find(name);
      if (it != modelBones.end()) {
        bones.emplace_back(it->second);
      } else {
        // A bone the model lacks follows the model itself rather than
        // leaving a hole in the skin.
        Engine::Debug::LogWarning("Wardrobe.Wear: the model has no bone \"" + name + "\"", o);
        bones.emplace_back(targetModel->transform());
      }
    }
    skin->SetBones(std::move(bones));
  }
}

ENGINE_REGISTER_TYPE(Wardrobe, "Wardrobe") { (void)t; }
