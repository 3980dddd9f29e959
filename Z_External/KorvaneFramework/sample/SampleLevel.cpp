/*
 * Builds a runner level from a level number and then decides its outcome. SetupLevel picks the
 * number and colour that Generate reads from Start, so it has to run before Start to affect the
 * scene. Play begins with the StartLevel event; from then on Update feeds the analog value to the
 * player and measures the distance covered, while the player's touch callback leads to Lose.
 * LevelWin, whether raised by Win or by another sender such as SampleCanvas, starts the ending,
 * which closes with LevelFinished.
 */
#include "Z_External/KorvaneFramework/sample/SampleLevel.h"

#include <cstdio>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/GlobalGameEvents.h"
#include "Z_External/KorvaneFramework/input/OneAxisAnalog.h"
#include "Z_External/KorvaneFramework/sample/SamplePlayerController.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/utils/SceneObjectHelper.h"
#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Sample {
namespace {
using Korvane::Game::GlobalEventCallback;
using Korvane::Game::GlobalGameEvents;
namespace Events = Korvane::Game::GlobalEvent;

// Each call creates its own material, so recolouring one object, as the ending does with the
// player, leaves the others alone. A null parent leaves the object without one.
Engine::SceneObject* Primitive(const std::string& name, Engine::PrimitiveType type,
                               Engine::Color color, Engine::Transform* parent) {
  auto* o = Engine::SceneObject::Create(name);
  if (parent) o->transform()->SetParent(parent, false);
  o->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Primitive(type);
  auto material = Engine::Material::Create("Standard");
  material->SetColor(color);
  o->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
  return o;
}
}  // namespace

void SampleLevel::Awake() {
  GlobalGameEvents::RegisterEvent(Events::Game::StartLevel,
                                  GlobalEventCallback::Bind(this, &SampleLevel::Event_StartLevel));
  GlobalGameEvents::RegisterEvent(
      Events::Game::LevelWin, GlobalEventCallback::Bind(this, &SampleLevel::Event_EndingAnimation));
  registered_ = true;
}

void SampleLevel::OnDestroy() {
  if (!registered_) return;
  GlobalGameEvents::UnregisterEvent(
      Events::Game::StartLevel, GlobalEventCallback::Bind(this, &SampleLevel::Event_StartLevel));
  GlobalGameEvents::UnregisterEvent(
      Events::Game::LevelWin, GlobalEventCallback::Bind(this, &SampleLevel::Event_EndingAnimation));
  registered_ = false;
}

// A number inside the list is used directly as the index; a negative one takes the seeded path
// along with those past the end. With five colours, level 3 gets levelColors[3], while level 7
// seeds the generator with 7 and gets the same pick on every call. An empty list stores the number
// but keeps the current colour.
void SampleLevel::SetupLevel(int levelNumber) {
  currentLevelNumber = levelNumber;
  const int count = static_cast<int>(levelColors.size());
  if (count == 0) return;
  if (levelNumber >= 0 && levelNumber < count) {
    currentLevelColor = levelColors[static_cast<std::size_t>(levelNumber)];
    return;
  }
  // Levels past the list get a colour fixed by their number.
  const Engine::Random::State saved = Engine::Random::GetState();
  Engine::Random::InitState(levelNumber);
  currentLevelColor = levelColors[static_cast<std::size_t>(Engine::Random::Range(0, count))];
  Engine::Random::SetState(saved);
}

void SampleLevel::Start() { Generate(); }

// The level number seeds the generator, whose first draw becomes levelSeed, and that seeds the
// layout. The same number with the same settings therefore gives the same buildings. The generator
// is shared, so its state is saved here and put back at the end; an early return added in between
// would have to restore it too.
void SampleLevel::Generate() {
  const Engine::Random::State saved = Engine::Random::GetState();
  Engine::Random::InitState(currentLevelNumber);
  levelSeed = Engine::Random::Range(0, 2147483647);
  Engine::Random::InitState(levelSeed);

  auto* environment = Engine::SceneObject::Create("Environment");
  auto* ground = Primitive("Ground", Engine::PrimitiveType::Plane, currentLevelColor,
                           environment->transform());
  ground->transform()->SetLocalScale(Engine::Vec3(100));
  ground->transform()->SetPosition({0, -0.5f, 0});

  for (int i = 0; i < buildingCount; ++i) {
    // The draws are made in the order x, z, height for each building; adding, removing or
    // reordering one changes the layout of existing levels.
    const float x = Engine::Random::Range(0.0f, levelWidth);
    const float z = Engine::Random::Range(buildingStartZOffset, levelWinDistance + 25);
    const float h = Engine::Random::Range(2.5f, 8.0f);
    char name[32];
    std::snprintf(name, sizeof name, "Building_%03d", i);
    auto* b = Primitive(name, Engine::PrimitiveType::Cube, Engine::Color(0.85f, 0.85f, 0.9f, 1),
                        environment->transform());
    b->transform()->SetLocalScale({1, h, 1});
    // Odd buildings stand on the positive x side and even ones on the negative. The height offset
    // keeps each base level with the ground at -0.5: a cube of height 4 has its centre at 1.5 and
    // reaches down 2 from there.
    b->transform()->SetPosition({i % 2 == 1 ? x : -x, h * 0.5f - 0.5f, z});
    b->AddComponent<Engine::BoxCollider>()->isTrigger = true;
  }

  SamplePlayerController* player = Engine::FindObjectOfType<SamplePlayerController>(true);
  if (!player) {
    auto* cube = Primitive("Player", Engine::PrimitiveType::Cube,
                           Engine::Color(0.95f, 0.6f, 0.15f, 1), nullptr);
    cube->AddComponent<Engine::BoxCollider>();
    player = cube->AddComponent<SamplePlayerController>();
  }
  playerObject_ = player->sceneObject();
  playerObject_->name = "Player";
  playerController_ = player;
  // The player may have been in the scene before this level, so its callback holds a Ref and tests
  // it instead of relying on a bare this.
  Engine::Ref<SampleLevel> self(this);
  player->OnTouchBuilding.Add(Korvane::Callback<>::FromFunction([self] {
    if (self) self->Lose();
  }));
  if (Engine::Camera* cam = Engine::Camera::main())
    cam->transform()->SetParent(player->transform(), true);
  playerStartZPosition_ = player->transform()->position().z;

  auto checker = Engine::Texture2D::Create(128, 128);
  checker->filterMode = Engine::FilterMode::Point;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      checker->SetPixel(x, y, (x + y) % 2 ? Engine::Color::Black() : Engine::Color::White());
  checker->Apply();
  auto* final = Engine::SceneObject::Create("Final");
  final->AddComponent<Engine::MeshFilter>()->sharedMesh =
      Engine::Mesh::Primitive(Engine::PrimitiveType::Plane);
  auto finalMaterial = Engine::Material::Create("Transparent/Diffuse");
  finalMaterial->SetColor(Engine::Color(1, 1, 1, 0.5f));
  finalMaterial->SetMainTexture(checker);
  final->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(finalMaterial);
  final->transform()->SetLocalScale(Engine::Vec3(20));
  final->transform()->SetEulerAngles({-90, 0, 0});
  // The plane stands one unit short of the finish, so the player passes through it just before
  // winning. With a start at z 5 and a win distance of 100, it lies at z 104, and Update's
  // progression exceeds 1 beyond z 105.
  final->transform()->SetPosition(player->transform()->position() +
                                  Engine::Vec3(0, 0, 1) * (levelWinDistance - 1));

  oneAxisAnalog_ = Engine::FindObjectOfType<Korvane::Touch::Analog::OneAxisAnalog>(true);
  defaultLevelPanel_ =
      Engine::FindObjectOfType<Korvane::UI::DefaultLevelMenu::DefaultLevelPanel>(true);
  Engine::Random::SetState(saved);
}

void SampleLevel::Event_StartLevel() {
  currentLevelState = ePlaying;
  if (playerController_) playerController_->SetPlayerActive(true);
}

void SampleLevel::Update() {
  if (currentLevelState != ePlaying || !playerController_) return;
  if (oneAxisAnalog_) playerController_->AnalogInput(oneAxisAnalog_->GetAnalogValue());
  if (defaultLevelPanel_) {
    const float progression =
        (playerController_->transform()->position().z - playerStartZPosition_) / levelWinDistance;
    defaultLevelPanel_->UpdateSlider(progression);
    if (progression > 1) Win();
  }
}

void SampleLevel::Lose() {
  // Several buildings can be touched in one run; after the first touch the state is eLosed and
  // later ones end here.
  if (currentLevelState != ePlaying) return;  // one outcome per level
  GlobalGameEvents::DispatchEvent(Events::Game::LevelLose, this);
  if (playerController_) playerController_->SetPlayerActive(false);
  currentLevelState = eLosed;
}

void SampleLevel::Win() {
  if (currentLevelState != ePlaying) return;
  GlobalGameEvents::DispatchEvent(Events::Game::LevelWin, this);
  if (playerController_) playerController_->SetPlayerActive(false);
  currentLevelState = eWon;
}

void SampleLevel::Event_EndingAnimation() {
  // Generate made the camera a child of the player. It is detached before the animation, or it
  // would swing round with the spinning player.
  if (Engine::Camera* cam = Engine::Camera::main()) cam->transform()->SetParent(nullptr, true);
  if (playEndingAnimation)
    StartRoutine(EndingAnimation());
  else
    GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished, this);
}

Engine::Routine SampleLevel::EndingAnimation() {
  float t = 0;
  Engine::MeshRenderer* renderer =
      playerObject_ ? playerObject_->GetComponent<Engine::MeshRenderer>() : nullptr;
  const Engine::Color start =
      renderer ? renderer->material()->GetColor("_Color") : Engine::Color::White();
  while (t < 1) {
    t += Engine::Time::deltaTime / 0.8f;
    // The player can be destroyed while the routine is suspended, so its reference is tested again
    // each frame. Without a player or renderer the loop still runs its 0.8 seconds, and
    // LevelFinished is raised afterwards.
    if (renderer && playerObject_) {
      // The last step can carry t past 1: frames of 0.5 seconds give 0.625, then 1.25. Capping the
      // blend factor makes the colour end exactly on currentLevelColor.
      const float k = std::min(t, 1.0f);
      renderer->material()->SetColor(Engine::Color(start.r + (currentLevelColor.r - start.r) * k,
                                                   start.g + (currentLevelColor.g - start.g) * k,
                                                   start.b + (currentLevelColor.b - start.b) * k,
                                                   start.a + (currentLevelColor.a - start.a) * k));
      playerObject_->transform()->SetEulerAngles({0, t * 360, 0});
    }
    co_yield nullptr;
  }
  GlobalGameEvents::DispatchEvent(Events::Game::LevelFinished, this);
}

ENGINE_REGISTER_TYPE(SampleLevel, "SampleLevel") {
  t.Field("playEndingAnimation", &SampleLevel::playEndingAnimation)
      .Field("levelColors", &SampleLevel::levelColors)
      .Field("levelWinDistance", &SampleLevel::levelWinDistance)
      .Field("buildingCount", &SampleLevel::buildingCount)
      .Field("levelWidth", &SampleLevel::levelWidth)
      .Field("buildingStartZOffset", &SampleLevel::buildingStartZOffset);
}

}  // namespace Korvane::Sample
