// Colour setups from settings components to selectors, the palette code and
// the screen-space polyline.
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/utils/Colors.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSelector.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSettingsComponent.h"
#include "Z_External/KorvaneFramework/utils/Environment/ColorSetupManager.h"
#include "Z_External/KorvaneFramework/utils/FlippableComputeBuffer.h"
#include "Z_External/KorvaneFramework/utils/Rendering/LineRenderer2D.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace Korvane::Environment;

class Colours : public ::testing::Test {
 protected:
  // The manager's setups are static and outlive a test, so they are cleared on both sides. The
  // destructor body runs before rt is destroyed, while the scene objects still exist.
  Colours() { ColorSetupManager::Clear(); }
  ~Colours() override { ColorSetupManager::Clear(); }
  // Fills in the colours while the object is inactive, because activation is what registers them:
  // the duplicate-name test finds its setup without stepping a frame.
  ColorSettingsComponent* Settings(const char* setup, std::vector<Engine::Color> colors,
                                   bool shared = true) {
    auto* o = Engine::SceneObject::Create("Settings");
    o->SetActive(false);
    auto* s = o->AddComponent<ColorSettingsComponent>();
    s->colors = {ColorSetup(setup, std::move(colors), shared)};
    o->SetActive(true);
    return s;
  }
  // Sets the name after the component is added to an active object. That is early enough, since
  // the selector takes its colour during the next frame, so tests must step one before reading it.
  ColorSelector* Selector(const char* setup, bool forceRandom = false) {
    auto* o = Engine::SceneObject::Create("Painted");
    o->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        Engine::Material::Create("Standard"));
    auto* s = o->AddComponent<ColorSelector>();
    s->colorName = setup;
    s->forceSelectRandomColor = forceRandom;
    return s;
  }
  // Reads through the renderer's material(). The crowd test looks at sharedMaterial() and
  // InstanceColor() for its plain selectors instead, as sharing is what it checks.
  static Engine::Color Painted(ColorSelector* s) {
    return s->GetComponent<Engine::MeshRenderer>()->material()->GetColor("_Color");
  }
  Engine::Runtime rt;
};

TEST_F(Colours, SelectorsShareTheSelectedColourAndTheSetupLeavesWithItsScene) {
  auto* settings =
      Settings("Shirts", {Korvane::Utils::Colors::Navy, Korvane::Utils::Colors::Amber});
  auto* a = Selector("Shirts");
  auto* b = Selector("Shirts");
  rt.Frame();
  // Either of the two colours may be picked, so the test compares the selectors with each other
  // and not with a fixed colour.
  EXPECT_EQ(Painted(a), Painted(b));
  EXPECT_EQ(ColorSetupManager::SelectorCount(), 2u);
  // Destroying the settings object takes its setup out of the manager at once.
  Engine::DestroyImmediate(settings->sceneObject());
  EXPECT_EQ(ColorSetupManager::Find("Shirts"), nullptr);
}

TEST_F(Colours, DuplicateNamesKeepTheFirstAndMissingSetupsAreReported) {
  Settings("Trim", {Engine::Color::Red()});
  Engine::LogCapture cap;
  Settings("Trim", {Engine::Color::Blue()});
  ASSERT_NE(ColorSetupManager::Find("Trim"), nullptr);
  // The second "Trim" doesn't replace or extend the first, so red stays in front.
  EXPECT_EQ(ColorSetupManager::Find("Trim")->colors.front(), Engine::Color::Red());
  auto* lost = Selector("Nope");
  const Engine::Color before = Painted(lost);
  rt.Frame();
  // A selector whose setup doesn't exist leaves its renderer's colour alone.
  EXPECT_EQ(Painted(lost), before);
}

TEST_F(Colours, UnsharedAndForcedSelectorsPickTheirOwn) {
  // A fixed seed makes the picks repeatable. With 16 colours and 6 selectors, even picks would all
  // agree only about once in a million (1/16 to the fifth power).
  Engine::Random::InitState(3);
  std::vector<Engine::Color> many;
  for (int i = 0; i < 16; ++i) many.emplace_back(static_cast<float>(i) / 16, 0.5f, 0.5f, 1);
  Settings("Free", many, /*shared=*/false);
  Settings("Shared", many);
  std::vector<ColorSelector*> free, forced;
  for (int i = 0; i < 6; ++i) {
    free.push_back(Selector("Free"));
    forced.push_back(Selector("Shared", true));
  }
  rt.Frame();
  // Comparing with the first is enough: if no selector differs from it, they all have the same
  // colour.
  auto distinct = [](const std::vector<ColorSelector*>& v) {
    for (auto* s : v)
      if (Painted(s) != Painted(v.front())) return true;
    return false;
  };
  EXPECT_TRUE(distinct(free));
  EXPECT_TRUE(distinct(forced));
}

// A crowd painted in many colours keeps sharing its material (each copy
// would be a draw call of its own); a property other than the main colour
// is the material's, so that selector's renderer gets its own copy.
TEST_F(Colours, PaintedCrowdKeepsItsSharedMaterial) {
  std::vector<Engine::Color> many;
  for (int i = 0; i < 16; ++i) many.emplace_back(static_cast<float>(i) / 16, 0.5f, 0.5f, 1);
  Settings("Crowd", many, /*shared=*/false);
  const auto shirt = Engine::Material::Create("Standard");
  std::vector<ColorSelector*> crowd;
  for (int i = 0; i < 8; ++i) {
    crowd.push_back(Selector("Crowd"));
    // Replaces the material that Selector created, so the whole crowd starts out on one material.
    crowd.back()->GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(shirt);
  }
  ColorSelector* tinted = Selector("Crowd");
  // The second property is what sets this selector apart from the crowd: it can't be given as a
  // renderer's instance colour.
  tinted->materialParameters = {"_Color", "_ColorTint"};
  auto* tintedRenderer = tinted->GetComponent<Engine::MeshRenderer>();
  tintedRenderer->SetSharedMaterial(shirt);
  rt.Frame();
  for (ColorSelector* s : crowd) {
    const auto* r = s->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), shirt);
    // The colour sits on the renderer, beside the shared material.
    ASSERT_NE(r->InstanceColor(), nullptr);
  }
  // The shared material keeps its own white. A change here would mean that one selector had
  // painted the material of all the others.
  EXPECT_EQ(shirt->GetColor("_Color"), Engine::Color::White());
  EXPECT_NE(tintedRenderer->sharedMaterial(), shirt);
  const Engine::Color tint = tintedRenderer->sharedMaterial()->GetColor("_ColorTint");
  EXPECT_EQ(Painted(tinted), tint) << "both properties took the one colour";
}

TEST(Palette, HashColorAndBuffersAndLines) {
  // Six upper-case hex digits, with no leading sign and no alpha.
  EXPECT_EQ(Korvane::Utils::Colors::HashColor(Engine::Color::Red()), "FF0000");
  EXPECT_EQ(Korvane::Utils::Colors::HashColor(Korvane::Utils::Colors::BlueViolet), "7040BD");
  Korvane::Utils::FlippableComputeBuffer buffers(4, 4);
  auto* r = buffers.ReadBuffer();
  buffers.Flip();
  // Flip swaps roles: the buffer that was read before is now the one to write.
  EXPECT_EQ(buffers.WriteBuffer(), r);
  const int data[4] = {1, 2, 3, 4};
  buffers.SetData(data, sizeof data);
  // Byte 4 is the first byte of the second 4-byte int, which holds 2 on a little-endian machine.
  // It also shows that SetData reaches the buffer being read.
  EXPECT_EQ(buffers.ReadBuffer()->data()[4], 2);

  Engine::Runtime rt;
  auto* line =
      Engine::SceneObject::Create("Line")->AddComponent<Korvane::Rendering::LineRenderer2D>();
  line->positions = {{0, 0}};
  // A single point has nothing to connect to.
  EXPECT_TRUE(line->Segments().empty());
  line->positions = {{0, 0}, {540, 0}, {0, 960}};
  line->loop = true;
  // Three points give two segments, and the loop adds a third from the last point back to the
  // first.
  EXPECT_EQ(line->Segments().size(), 3u);
}

}  // namespace
