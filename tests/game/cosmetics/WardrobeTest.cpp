/*
 * Dresses a model in a part that brings its own skeleton, and checks that the part's skin ends up
 * driven by the model's bones. Bones are matched by name, and one bone is left without a match on
 * purpose. Some results are checked right after Wear, the rest after a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/cosmetics/Wardrobe.h"

namespace {

Engine::SceneObject* Child(Engine::SceneObject* parent, const char* name) {
  auto* o = Engine::SceneObject::Create(name);
  o->transform()->SetParent(parent->transform(), false);
  return o;
}

TEST(Wardrobe, RebindsThePartToTheModelsBones) {
  Engine::Runtime rt;
  auto* model = Engine::SceneObject::Create("Model");
  auto* hips = Child(model, "Hips");
  auto* spine = Child(hips, "Spine");

  auto* part = Engine::SceneObject::Create("Shirt");
  auto* armature = Child(part, "Armature");
  auto* ownHips = Child(armature, "Hips");
  auto* ownSpine = Child(ownHips, "Spine");
  // The model has no Tail, so this bone leads to the warning and to the fallback on the model's
  // root.
  auto* ownTail = Child(ownSpine, "Tail");
  auto* meshObject = Child(part, "ShirtMesh");
  auto* skin = meshObject->AddComponent<Engine::SkinnedMeshRenderer>();
  auto mesh = std::make_shared<Engine::Mesh>();
  skin->sharedMesh = mesh;
  // Skin weights refer to bones by their index in this list, so the new renderer must keep the
  // order and all three entries, including the unmatched one.
  skin->SetBones({ownHips->transform(), ownSpine->transform(), ownTail->transform()});

  auto* wardrobe = model->AddComponent<Wardrobe>();
  Engine::LogCapture cap;
  wardrobe->Wear(part, model);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "Tail"));
  EXPECT_EQ(wardrobe->modelBones.at("Spine"), spine->transform());
  EXPECT_EQ(part->transform()->parent(), model->transform());

  // After this frame the part's own armature and old mesh object must be gone, leaving the rebuilt
  // mesh object as its only child.
  rt.Frame();
  ASSERT_EQ(part->transform()->childCount(), 1);
  auto* dressed = part->transform()->GetChild(0)->sceneObject();
  EXPECT_EQ(dressed->name, "ShirtMesh");
  auto* newSkin = dressed->GetComponent<Engine::SkinnedMeshRenderer>();
  ASSERT_NE(newSkin, nullptr);
  // The mesh is shared and not copied, so only the bone list differs from the original renderer.
  EXPECT_EQ(newSkin->sharedMesh, mesh);
  ASSERT_EQ(newSkin->bones.size(), 3u);
  EXPECT_EQ(newSkin->bones[0].Get(), hips->transform());
  EXPECT_EQ(newSkin->bones[1].Get(), spine->transform());
  // A bone the model lacks follows the model's root.
  EXPECT_EQ(newSkin->bones[2].Get(), model->transform());
}

}  // namespace
