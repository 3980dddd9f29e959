/*
 * Loads the photographer template and checks that its references survive instantiation. The flash
 * must stay dark until the star reports that she has arrived, and then blink while the
 * photographer turns to her.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/level/StarController.h"
#include "game/photo/PhotographController.h"

namespace {

using Engine::SceneObject;

TEST(PhotographerTemplate, LoadsDarkAndFlashesOnceTheStarHasArrived) {
  Engine::Runtime rt;
  SceneObject* starObject = SceneObject::Create("Star");
  auto* star = starObject->AddComponent<StarController>();
  // Disabled so that the star stays where the test puts her; the test sets her arrival flag
  // itself.
  star->SetEnabled(false);
  starObject->transform()->SetPosition({0, 0, 10});

  // Capturing starts before loading, so errors from the load count as well.
  Engine::LogCapture cap;
  std::vector<std::string> errors;
  SceneObject* source = Engine::SceneFile::LoadTemplate("templates/Photographer.json", errors);
  ASSERT_NE(source, nullptr) << (errors.empty() ? "" : errors.front());
  ASSERT_TRUE(errors.empty()) << errors.front();
  SceneObject* p = Engine::Instantiate(source, {4, 0, 12}, Engine::Quat(1, 0, 0, 0));
  auto* photographer = p->GetComponent<PhotographController>();
  ASSERT_NE(photographer, nullptr);
  Engine::Light* light = photographer->flashLight.Get();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->sceneObject()->transform()->parent(), p->transform());
  EXPECT_GE(photographer->flashFrequency, 2);

  rt.Frames(30);
  EXPECT_FALSE(light->IsEnabled());
  star->reachedPoint = true;
  int lit = 0;
  for (int i = 0; i < 120; ++i) {
    rt.Frame();
    if (light->IsEnabled()) ++lit;
  }
  // Both bounds matter: the flash must light at least once and must not stay on through all 120
  // frames.
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 120);
  // The star lies at (-4, 0, -2) from the photographer, which gives a forward x of about -0.89.
  EXPECT_LT(p->transform()->forward().x, -0.5f);  // turned towards her
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
}

}  // namespace
