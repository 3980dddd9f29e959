/*
 * Plays blinks on a mesh with a single blend shape and swaps a face under a head, both through
 * components on real scene objects. The blink tests share MakeEyes, which sets a rest of 3 and
 * chooses single or repeated blinking, and then sample the blend shape weight frame by frame. The
 * hair test calls its component directly and checks the hierarchy straight after, with no frame in
 * between.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/cosmetics/BlinkController.h"
#include "game/cosmetics/HairController.h"

namespace {

struct Eyes {
  Engine::SkinnedMeshRenderer* skin = nullptr;
  BlinkController* blink = nullptr;
};

Eyes MakeEyes(bool multi) {
  auto* o = Engine::SceneObject::Create("Eyes");
  Eyes e;
  e.skin = o->AddComponent<Engine::SkinnedMeshRenderer>();
  auto mesh = std::make_shared<Engine::Mesh>();
  mesh->blendShapes.push_back(Engine::BlendShape{"Blink", {}, {}});
  e.skin->sharedMesh = mesh;
  e.blink = o->AddComponent<BlinkController>();
  e.blink->frequency = 3;
  e.blink->multiBlinking = multi;
  return e;
}

TEST(BlinkController, OneBlinkRestsWhileSeveralKeepGoing) {
  struct Case {
    bool multi;
    bool reopens;  // back above 90 after closing within the blink's 2 seconds
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.multi ? "multi" : "single");
    // Both loops below compare with absolute time, so each case needs a clock that starts again
    // with its own Runtime. If time ran on from the first case's 4.9, neither loop would run and
    // moved would stay false.
    Engine::Runtime rt;
    Eyes e = MakeEyes(c.multi);
    while (Engine::Time::time < 2.9f) rt.Frame();
    EXPECT_EQ(e.skin->GetBlendShapeWeight(0), 0);
    EXPECT_FALSE(e.blink->blink);
    // With a frequency of 3 the weight must still be 0 at 2.9. Sampling then ends at 4.9, just
    // inside a 2 second blink that starts at 3.
    bool closed = false, reopened = false, moved = false;
    while (Engine::Time::time < 4.9f) {
      rt.Frame();
      const float w = e.skin->GetBlendShapeWeight(0);
      moved = moved || w > 1;
      if (closed && w > 90) reopened = true;
      // Closed means back at 1 or below after having risen above 1, so the resting weight before
      // the blink does not count.
      if (moved && w <= 1) closed = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(closed);
    EXPECT_EQ(reopened, c.reopens);
  }
}

TEST(BlinkController, RandomValuesStayInTheirRanges) {
  Engine::Runtime rt;
  Eyes e = MakeEyes(false);
  e.blink->randomValues = true;
  rt.Frame();
  // MakeEyes set the frequency to 3, which lies outside this range, so passing shows that the
  // value was replaced.
  EXPECT_GE(e.blink->frequency, 1.5f);
  EXPECT_LE(e.blink->frequency, 2.0f);
  EXPECT_GE(e.blink->speed, 10.0f);
  EXPECT_LE(e.blink->speed, 13.0f);
}

TEST(HairController, ExchangesTheFaceForACopyUnderTheHead) {
  Engine::Runtime rt;
  auto* head = Engine::SceneObject::Create("Head");
  auto* face = Engine::SceneObject::Create("Face");
  face->transform()->SetParent(head->transform(), false);
  auto* hairs = head->AddComponent<HairController>();
  hairs->head = head->transform();
  hairs->face = face;
  // ChangeFace overwrites hairs->face, so the old object is followed through this separate
  // reference, which can still be asked whether it was destroyed.
  Engine::Ref<Engine::SceneObject> original = face;
  hairs->ChangeFace();
  EXPECT_TRUE(original.IsDestroyed());
  ASSERT_TRUE(hairs->face);
  EXPECT_EQ(hairs->face->transform()->parent(), head->transform());
  EXPECT_EQ(head->transform()->childCount(), 1);

  Engine::LogCapture cap;
  hairs->ChangeHair();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Warning, "no hair"));
}

}  // namespace
