/*
 * Drives a SpriteTextureIndexer that swaps the texture of a sprite and shows it for a limited
 * time. The fixture gives it one renderer and four textures, the first already on display. Tests
 * call SetTextureIndex or Display and then look at two separate results: the sprite, which changes
 * at once, and the remaining display time, which may or may not restart. The fading, colour and
 * camera tests run frames, since those results come from the per-frame update.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "game/cosmetics/SpriteTextureIndexer.h"

namespace {

class Emoji : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* o = Engine::SceneObject::Create("Emoji");
    renderer = o->AddComponent<Engine::SpriteRenderer>();
    for (int i = 0; i < 4; ++i) textures.push_back(Engine::Texture2D::Create(64, 32));
    // The part rectangle and the corner pivot differ from a full, centred sprite, so a test can
    // tell which of them survives a swap: the rectangle is kept and the pivot becomes the centre.
    renderer->sprite = Engine::Sprite::Create(textures[0], Engine::Rect{4, 2, 16, 8}, {0, 0});
    indexer = o->AddComponent<SpriteTextureIndexer>();
    indexer->targets = {renderer};
    indexer->textures = textures;
  }
  Engine::Runtime rt;
  Engine::SpriteRenderer* renderer = nullptr;
  SpriteTextureIndexer* indexer = nullptr;
  std::vector<std::shared_ptr<Engine::Texture2D>> textures;
};

TEST_F(Emoji, ChangedOnlyOnceWhenAskedToDisplayOnlyIfChanged) {
  indexer->SetTextureIndex(0, 3, SpriteTextureIndexer::eDisplayOnlyIfChanged);
  ASSERT_TRUE(renderer->sprite);
  EXPECT_EQ(renderer->sprite->texture, textures[3]);
  EXPECT_EQ(renderer->sprite->rect.x, 4);
  EXPECT_EQ(renderer->sprite->rect.width, 16);
  EXPECT_EQ(renderer->sprite->pivot, Engine::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(indexer->currentDisplayRemainingTime, 1);

  const auto sprite = renderer->sprite;
  // The value 0.3 is neither 0 nor the full display time of 1, so a restart or a reset would both
  // show.
  indexer->currentDisplayRemainingTime = 0.3f;
  indexer->SetTextureIndex(0, 3, SpriteTextureIndexer::eDisplayOnlyIfChanged);
  // Comparing the pointers shows that asking for the texture already on display does not even
  // create a new sprite.
  EXPECT_EQ(renderer->sprite, sprite);
  EXPECT_FLOAT_EQ(indexer->currentDisplayRemainingTime, 0.3f);
}

TEST_F(Emoji, DisplaySettingsDecideTheRestart) {
  struct Case {
    SpriteTextureIndexer::EDisplaySettings setting;
    int index;  // 0 is already shown
    bool restarts;
  };
  // The texture changes under every setting, and only the timer differs. Forcing restarts it even
  // for the same index, the second setting needs a real change, and eNone leaves it at 0 even when
  // the texture is new.
  for (const Case c :
       {Case{SpriteTextureIndexer::eForceDisplay, 0, true},
        Case{SpriteTextureIndexer::eForceDisplay, 2, true},
        Case{SpriteTextureIndexer::eDisplayOnlyIfChanged, 0, false},
        Case{SpriteTextureIndexer::eDisplayOnlyIfChanged, 2, true},
        Case{SpriteTextureIndexer::eNone, 0, false}, Case{SpriteTextureIndexer::eNone, 2, false}}) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", index " << c.index);
    // The indexer is shared by the cases, so sprite and timer are put back first. Otherwise index
    // 2 would already be on display from an earlier case and would no longer count as a change.
    renderer->sprite = Engine::Sprite::Create(textures[0]);
    indexer->currentDisplayRemainingTime = 0;
    indexer->SetTextureIndex(0, c.index, c.setting);
    EXPECT_EQ(renderer->sprite->texture, textures[static_cast<std::size_t>(c.index)]);
    EXPECT_FLOAT_EQ(indexer->currentDisplayRemainingTime, c.restarts ? 1.0f : 0.0f);
  }
}

TEST_F(Emoji, IndicesOutsideTheTexturesChangeNothing) {
  const auto sprite = renderer->sprite;
  // Valid indices are 0 to 3, so 4 is the first one past the end. The forcing setting is used
  // because it would restart the timer for an index that was accepted.
  for (int index : {4, 9, -1}) {
    indexer->SetTextureIndex(0, index, SpriteTextureIndexer::eForceDisplay);
    EXPECT_EQ(renderer->sprite, sprite);
    EXPECT_EQ(indexer->currentDisplayRemainingTime, 0);
  }
  indexer->textures.clear();
  EXPECT_EQ(indexer->TexturesCount(), 0);
}

TEST_F(Emoji, MissingTargetIsLoggedNotCrashed) {
  Engine::LogCapture cap;
  // There is one target, so index 1 has no renderer, while texture 2 is valid and cannot be the
  // cause of the error.
  indexer->SetTextureIndex(1, 2, SpriteTextureIndexer::eForceDisplay);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "no sprite renderer"));
  EXPECT_EQ(renderer->sprite->texture, textures[0]);
}

TEST_F(Emoji, AutomaticFadeFollowsTheDisplayTime) {
  indexer->displayMode = SpriteTextureIndexer::eAutomaticFadeIn;
  renderer->color = Engine::Color::Red();
  rt.Frame();
  // No display time is left, so the sprite is fully transparent. Green has gone from 0 to 1, which
  // shows that the tint becomes white and not just the alpha is changed.
  EXPECT_FLOAT_EQ(renderer->color.a, 0);
  EXPECT_FLOAT_EQ(renderer->color.r, 1);
  EXPECT_FLOAT_EQ(renderer->color.g, 1);

  indexer->Display();
  struct Step {
    int frames;  // 1/60 s frames since the restart
    float alpha;
  };
  int done = 0;
  // The display lasts 1 second. Alpha rises over the first half second, so 15 frames give 0.5 and
  // 30 give 1. It still holds at 58, then falls once the time is up: 66 frames are 0.1 seconds
  // past the end and give 0.5, and by 75 it is 0.
  for (const Step s : {Step{15, 0.5f}, Step{30, 1}, Step{58, 1}, Step{66, 0.5f}, Step{75, 0}}) {
    // Steps count from the restart, so only the difference is run, for example 28 frames from 30
    // to 58.
    rt.Frames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(testing::Message() << s.frames << " frames");
    // The tolerance covers being one frame off, even in the faster fade out, where a frame changes
    // alpha by about 0.083.
    EXPECT_NEAR(renderer->color.a, s.alpha, 0.09f);
    EXPECT_NEAR(indexer->currentFadeValue, s.alpha, 0.09f);
  }
}

// The display mode stays at its default here, and no display time is running, yet the sprite must
// be fully visible.
TEST_F(Emoji, AlwaysDisplayedIsOpaqueWhite) {
  renderer->color = Engine::Color(1, 0, 0, 0.2f);
  rt.Frame();
  EXPECT_EQ(renderer->color, Engine::Color::White());
}

TEST_F(Emoji, FacesTheMainCamera) {
  auto* camObject = Engine::SceneObject::Create("Cam");
  camObject->tag = "MainCamera";
  camObject->AddComponent<Engine::Camera>();
  camObject->transform()->SetForward(Engine::Vec3(1, 0, 1));
  indexer->spriteOrientation = SpriteTextureIndexer::ESpriteOrientation::eFaceCamera;
  rt.Frame();
  // The board takes the camera's own direction and does not point at its position. The limit
  // allows less than one degree of difference.
  EXPECT_GT(glm::dot(indexer->transform()->forward(), camObject->transform()->forward()), 0.9999f);
}

}  // namespace
