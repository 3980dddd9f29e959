// Formations filled with fans picked at random from their templates, woken
// together; the spawner that fills them; the spectator layout and its
// cheering spectators facing the star.
#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "game/crowd/CrowdCharacterSpawner.h"
#include "game/crowd/Formation.h"
#include "game/crowd/PublicCharacterController.h"
#include "game/crowd/PublicSpawner.h"
#include "tests/game/crowd/CrowdRig.h"

namespace crowd_test {
namespace {

// Crowd formations and spectator stands are built in code, or from a fixture file, and then
// compared with positions, counts and states worked out by hand. The first fixture makes marked
// template fans and formations whose child objects are the slots; populating puts one copy in each
// slot, and later tests wake those copies, destroy one, or let a spawner do the filling. The
// second fixture makes a spawner for the stands and reads its children back in spawn order.
// Settings go in before a spawner's object becomes active, because activation is what starts the
// work. Random picks are seeded first, so their outcome repeats.
class Formations : public CrowdRig {
 protected:
  // A fan kept out of the scene's play: its object is inactive, as a template.
  CrowdCharacterController* Template(const char* name, float resistance) {
    auto* fan = AddFan({0, 0, -50});
    fan->sceneObject()->name = name;
    // The resistance doubles as a mark: a copy carries it along, so a test can tell from 1 or 2
    // which template a member was made from.
    fan->pushingResistance = resistance;
    return fan;
  }
  // Slots become children in the order given, so slot i is child i and the tests can pair it with
  // member i. The formation is returned unpopulated, so a test can still change the templates or
  // the name before filling it.
  Formation* AddFormation(Vec3 position, const std::vector<Vec3>& slots,
                          const std::vector<CrowdCharacterController*>& templates) {
    SceneObject* o = SceneObject::Create("Formation");
    o->transform()->SetPosition(position);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      SceneObject* slot = SceneObject::Create("Slot" + std::to_string(i));
      // Position and rotation are set after parenting and in local terms, so they count from the
      // formation: slot {-1, 0, 0} of a formation at {0, 0, 30} stands at {-1, 0, 30}.
      slot->transform()->SetParent(o->transform(), false);
      slot->transform()->SetLocalPosition(slots[i]);
      // Each slot is turned 30 degrees further than the one before (0, 30, 60), so a member that
      // took the wrong slot's rotation, or none, would be noticed.
      slot->transform()->SetLocalRotation(Engine::Mathf::Euler(0, 30.0f * i, 0));
    }
    auto* f = o->AddComponent<Formation>();
    // Before populating, this list holds the templates; afterwards it holds the members'
    // controllers, so its length changes from the number of templates to the number of slots.
    for (auto* t : templates) f->crowdCharacters.emplace_back(t);
    return f;
  }
};

TEST_F(Formations, ThreeSlotsTwoTemplates) {
  BuildMesh();
  // Seeded before the first pick, so that the same seed further down can replay the same sequence.
  Engine::Random::InitState(7);
  auto* a = Template("A", 1);
  auto* b = Template("B", 2);
  Formation* f = AddFormation({0, 0, 30}, {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {a, b});
  f->PopulateFormation();
  ASSERT_EQ(f->members.size(), 3u);
  // Two templates went in and three members came out: the list has been replaced, not appended to,
  // which would have given five.
  ASSERT_EQ(f->crowdCharacters.size(), 3u);
  std::set<float> kinds;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* m = f->members[i].Get();
    Engine::Transform* slot = f->transform()->GetChild(static_cast<int>(i));
    EXPECT_EQ(m->transform()->parent(), slot);
    ExpectFlat(m->transform()->position(), slot->position(), 1e-3f);
    EXPECT_LT(Engine::Mathf::Angle(m->transform()->rotation(), slot->rotation()), 0.01f);
    auto* c = m->GetComponent<CrowdCharacterController>();
    EXPECT_EQ(f->crowdCharacters[i].Get(), c);
    // Comparing floats with == is exact here, since 1 and 2 have exact float forms and are copied
    // without arithmetic.
    ASSERT_TRUE(c->pushingResistance == 1 || c->pushingResistance == 2);
    kinds.insert(c->pushingResistance);
  }
  // The picks are the seeded generator's: a second run with the seed repeats them.
  std::vector<float> first;
  for (auto& c : f->crowdCharacters) first.push_back(c->pushingResistance);
  Engine::Random::InitState(7);
  // Same templates and same number of slots as the first formation; only the place differs, so
  // equal picks can be put down to the seed.
  Formation* g = AddFormation({0, 0, 40}, {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {a, b});
  g->PopulateFormation();
  std::vector<float> second;
  for (auto& c : g->crowdCharacters) second.push_back(c->pushingResistance);
  EXPECT_EQ(first, second);
}

TEST_F(Formations, SeededPicksCoverEveryTemplate) {
  BuildMesh();
  Engine::Random::InitState(1);
  auto* a = Template("A", 1);
  auto* b = Template("B", 2);
  std::vector<Vec3> slots;
  // Four columns from x -1.5 to 1.5, with z growing by a quarter for each slot: i = 5 gives {-0.5,
  // 0, 1.25}.
  for (int i = 0; i < 12; ++i) slots.push_back({static_cast<float>(i % 4) - 1.5f, 0, i / 4.0f});
  Formation* f = AddFormation({0, 0, 30}, slots, {a, b});
  f->PopulateFormation();
  int ofA = 0;
  for (auto& c : f->crowdCharacters) ofA += c->pushingResistance == 1 ? 1 : 0;
  // Strictly between 0 and 12 means both templates were picked. With even picks twelve slots would
  // agree about once in 2048 seeds, and the fixed seed keeps the outcome the same from run to run.
  EXPECT_GT(ofA, 0);
  EXPECT_LT(ofA, 12);
}

TEST_F(Formations, RepopulatingReplacesTheMembers) {
  BuildMesh();
  auto* a = Template("A", 1);
  Formation* f = AddFormation({0, 0, 30}, {{0, 0, 0}, {1, 0, 0}}, {a});
  f->PopulateFormation();
  // A copy of the references is kept, because the second call replaces the formation's own list.
  // They are tested after a frame, which leaves open whether the old members go at once or at the
  // end of the frame.
  std::vector<Engine::Ref<SceneObject>> before = f->members;
  f->PopulateFormation();  // copies the first members
  rt->Frame();
  for (auto& m : before) EXPECT_FALSE(m);
  ASSERT_EQ(f->members.size(), 2u);
  for (auto& m : f->members) EXPECT_TRUE(m);
}

TEST_F(Formations, NoTemplatesIsReportedAndLeavesItEmpty) {
  // The capture has to exist before the call, so that the error is logged into it.
  Engine::LogCapture cap;
  Formation* f = AddFormation({0, 0, 30}, {{0, 0, 0}}, {});
  // Renamed from "Formation" so that the message can be seen to name this very object.
  f->sceneObject()->name = "Front";
  f->PopulateFormation();
  EXPECT_TRUE(
      cap.Contains(Engine::LogType::Error,
                   "Need to add at least one CrowdCharacter to crowdCharacters list in Front"));
  EXPECT_TRUE(f->members.empty());
  // The slot itself stays but has no child: nothing was created before the error was reported.
  EXPECT_EQ(f->transform()->GetChild(0)->childCount(), 0);
}

TEST_F(Formations, WithoutSlotsNoMembers) {
  // The one template is gone from the list afterwards: the list is rebuilt from the members even
  // when there are none.
  Formation* f = AddFormation({0, 0, 30}, {}, {Template("A", 1)});
  f->PopulateFormation();
  EXPECT_TRUE(f->members.empty());
  EXPECT_TRUE(f->crowdCharacters.empty());
}

TEST_F(Formations, OneMemberWakingWakesThemAllInTheSameFrame) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* a = Template("A", 1);
  // Set on the template before populating, so that the members are copied with a reach of 12. The
  // first stands 10 from the star, the others about 20 and 30.
  a->activationDistance = 12;
  // Members at z 10, 20 and 30: only the first is within reach of the star.
  Formation* f = AddFormation({0, 0, 10}, {{0, 0, 0}, {1, 0, 10}, {-1, 0, 20}}, {a});
  f->PopulateFormation();
  // A fan as far as the last member, outside any formation.
  auto* loner = AddFan({3, 0, 30}, Kind::Default, 12);
  rt->Frame();
  StartLevel();
  rt->Frame();
  // The last member does not qualify by itself, so if it is active one frame later, the formation
  // must have woken it.
  ASSERT_FALSE(f->crowdCharacters[2]->ShouldActivate());
  rt->Frame();
  for (auto& c : f->crowdCharacters) EXPECT_TRUE(c->isActive);
  // The loner has the same reach of 12 and about the same distance, 30, as the last member. Its
  // sleeping shows that belonging to the formation made the difference.
  EXPECT_FALSE(loner->isActive);
}

TEST_F(Formations, DestroyedMembersAreSkipped) {
  BuildMesh();
  PutStar({0, 0, 0});
  auto* a = Template("A", 1);
  a->activationDistance = 12;
  Formation* f = AddFormation({0, 0, 10}, {{0, 0, 0}, {1, 0, 10}}, {a});
  f->PopulateFormation();
  // The formation's list still holds an entry for this member when the level starts, so waking the
  // others has to step over a dead reference.
  Engine::Destroy(f->crowdCharacters[1].Get());
  rt->Frame();
  StartLevel();
  rt->Frames(2);
  EXPECT_TRUE(f->crowdCharacters[0]->isActive);
}

TEST_F(Formations, FitsStrictlyInsideTheSpawnZone) {
  SceneObject* carpet = SceneObject::Create("RedCarpet");
  carpet->transform()->SetPosition({0, 0, 50});
  carpet->transform()->SetLocalScale({6, 0.1f, 100});
  auto* spawner = SceneObject::Create("Spawner")->AddComponent<CrowdCharacterSpawner>();
  spawner->redCarpet = carpet;
  spawner->spawnZoneStart = 20;
  spawner->spawnZoneOffset = 5;
  spawner->formations.emplace_back(nullptr);  // keeps the spawner from populating
  spawner->ComputeSpawnZone();
  const auto& z = spawner->spawnZoneBounds;
  // Across, the carpet reaches 3 to either side and the zone stops 0.2 short of each edge, at 2.8.
  // Along, the carpet runs from z 0 to 100: the near edge is 20 + 5 = 25 and the far edge 100 + 5
  // = 105. The height is half the carpet's 0.1.
  ExpectVec(z[0], {-2.8f, 0.05f, 25});
  ExpectVec(z[1], {2.8f, 0.05f, 25});
  ExpectVec(z[2], {-2.8f, 0.05f, 105});
  ExpectVec(z[3], {2.8f, 0.05f, 105});

  Formation* f = SceneObject::Create("F")->AddComponent<Formation>();
  f->width = 4;
  f->height = 10;
  f->offset = {0, 0, 1};
  // The width of 4 reaches 2 to each side: x 0.7 ends at 2.7 and fits, x 0.8 ends at 2.8, on the
  // edge, and does not. Along z the offset adds 1 and the height 5 either way: z 29 starts at 25
  // and z 99 ends at 105, both on the edge and refused, while 29.5 and 98.5 stay half a unit
  // inside.
  const struct {
    Vec3 position;
    bool fits;
  } cases[] = {
      {{0, 0, 50}, true},  {{0.7f, 0, 50}, true}, {{0.8f, 0, 50}, false}, {{-0.8f, 0, 50}, false},
      {{0, 0, 29}, false}, {{0, 0, 29.5f}, true}, {{0, 0, 99}, false},    {{0, 0, 98.5f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position.x + c.position.z);
    EXPECT_EQ(f->DoesFormationFit(c.position, z), c.fits);
  }
}

TEST_F(Formations, SpawnerPopulatesEveryFormationUnlessListed) {
  BuildMesh();
  // With an empty list the spawner finds both formations and fills the single slot of each, making
  // 2 members. With one formation listed it populates neither, not even the listed one.
  const struct {
    bool listed;
    std::size_t expectedMembers;
  } cases[] = {{false, 2}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    auto* a = Template("A", 1);
    Formation* f1 = AddFormation({0, 0, 30}, {{0, 0, 0}}, {a});
    Formation* f2 = AddFormation({0, 0, 40}, {{0, 0, 0}}, {a});
    SceneObject* o = SceneObject::Create("Spawner");
    // Inactive while the component is added, so that the list can be filled before the spawner
    // looks at it.
    o->SetActive(false);
    auto* spawner = o->AddComponent<CrowdCharacterSpawner>();
    if (c.listed) spawner->formations.emplace_back(f1);
    o->SetActive(true);
    rt->Frame();
    EXPECT_EQ(f1->members.size() + f2->members.size(), c.expectedMembers);
    if (!c.listed) {
      EXPECT_EQ(spawner->formations.size(), 2u);
    }
    // Removed at once, so that the next case's spawner, which searches for formations, does not
    // find these.
    for (auto* obj : {f1->sceneObject(), f2->sceneObject(), o, a->sceneObject()})
      Engine::DestroyImmediate(obj);
  }
}

// The stands' fixture: one template spectator and a spawner with round numbers, from which the
// expected places can be worked out by hand.
class Spectators : public CrowdRig {
 protected:
  PublicSpawner* Spawner(int rowNumber, int columnNumber, int spawningRows) {
    std::vector<std::string> errors;
    SceneObject* body = Engine::SceneFile::LoadTemplate("templates/HumanoidCrowd.json", errors);
    EXPECT_NE(body, nullptr);
    // Out of the way and not under the spawner, so only the copies count.
    SceneObject* tpl = Engine::Instantiate(body, Vec3(0, 0, -100), Engine::Quat(1, 0, 0, 0));
    auto* animator = tpl->GetComponent<Engine::Animator>();
    animator->controller = "animation/Spectator.controller.json";
    auto* pc = tpl->AddComponent<PublicCharacterController>();
    pc->animator = animator;

    SceneObject* o = SceneObject::Create("Public");
    // Kept inactive until the fields are set; activated earlier, the spawner would lay out its
    // rows from default values.
    o->SetActive(false);
    auto* s = o->AddComponent<PublicSpawner>();
    s->leftSidePos = {-5, 0, 0};
    s->rightSidePos = {5, 0, 0};
    s->rowNumber = rowNumber;
    s->columnNumber = columnNumber;
    s->spawningRows = spawningRows;
    s->rowSpacing = 2;
    s->columnSpacing = 1;
    s->rowOffset = 0.5f;
    s->publicCharacter = pc;
    o->SetActive(true);
    return s;
  }
  // Returns the controllers in child order, which the tests rely on as spawn order. A child
  // without the controller would show up as a null entry.
  std::vector<PublicCharacterController*> Spawned(PublicSpawner* s) {
    std::vector<PublicCharacterController*> out;
    for (Engine::Transform* child : s->transform()->children())
      out.push_back(child->sceneObject()->GetComponent<PublicCharacterController>());
    return out;
  }
};

TEST_F(Spectators, LaidOutAtStartUp) {
  // Each row has a left and a right spectator per column, so two rows of two columns give 2 * 2 *
  // 2 = 8. Asking for 5 rows out of 3 stops at 3, giving 12. The layout has its three rows even
  // when none is spawned.
  const struct {
    int rows, columns, spawning;
    std::size_t expected;
  } cases[] = {{3, 2, 0, 0}, {3, 2, 2, 8}, {3, 2, 5, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spawning);
    PublicSpawner* s = Spawner(c.rows, c.columns, c.spawning);
    rt->Frame();
    EXPECT_EQ(Spawned(s).size(), c.expected);
    ASSERT_EQ(s->rows.size(), static_cast<std::size_t>(c.rows));
    Engine::DestroyImmediate(s->sceneObject());
  }
}

TEST_F(Spectators, StaggeredColumnsGrowOutwards) {
  PublicSpawner* s = Spawner(3, 2, 2);
  rt->Frame();
  ASSERT_EQ(s->rows.size(), 3u);
  // Row 1 starts at z 2, one row spacing back. Column 0 stands at the sides, x -5 and 5; column 1
  // is one column spacing further out and, by the row offset, half a unit back. Within a column
  // left comes before right.
  const std::vector<Vec3> row1{{-5, 0, 2}, {5, 0, 2}, {-6, 0, 2.5f}, {6, 0, 2.5f}};
  ASSERT_EQ(s->rows[1].size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) ExpectVec(s->rows[1][i], row1[i]);
  const auto spawned = Spawned(s);
  ASSERT_EQ(spawned.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Four spectators to a row: number 5 is row 1, entry 1, at {5, 0, 2}.
    ExpectVec(spawned[i]->transform()->position(), s->rows[i / 4][i % 4]);
  }
}

TEST_F(Spectators, CheerAndFaceTheStar) {
  Engine::Random::InitState(3);
  PutStar({0, 0, 10});
  PublicSpawner* s = Spawner(2, 3, 2);
  rt->Frame();
  const auto spawned = Spawned(s);
  ASSERT_EQ(spawned.size(), 12u);
  std::set<std::string> started;
  for (auto* pc : spawned) {
    const std::vector<std::string> four{"Cheer", "Cheer1", "Cheer2", "Clapping"};
    EXPECT_EQ(pc->triggerStrings, four);
    // A cheer just triggered may still be blending in, as the next state, or already be the
    // current one, so both are looked at. A name found in both counts once.
    const auto info = pc->animator->GetNextAnimatorStateInfo(0);
    const auto now = pc->animator->GetCurrentAnimatorStateInfo(0);
    int matches = 0;
    for (const auto& name : four)
      if (info.IsName(name) || now.IsName(name)) {
        started.insert(name);
        ++matches;
      }
    EXPECT_EQ(matches, 1) << "exactly one cheer started";
  }
  EXPECT_GT(started.size(), 1u) << "the pick is random";
  // Two places for the star show that the spectators keep turning: from {5, 0, 0} the direction
  // changes from about 27 to 9 degrees off the z axis, far more than the half degree allowed.
  for (float z : {10.0f, 30.0f}) {
    PutStar({0, 0, z});
    rt->Frame();
    for (auto* pc : spawned) {
      Vec3 to = starObject->transform()->position() - pc->transform()->position();
      EXPECT_LT(Engine::Mathf::Angle(pc->transform()->forward(), to), 0.5f);
    }
  }
}

}  // namespace
}  // namespace crowd_test

namespace crowd_test {
namespace {

// Read from a file as a level scene holds it: no editor has computed the
// layout, yet the spectators stand in it.
TEST_F(Spectators, FromAFileTheyAppearWithoutAnEditor) {
  std::vector<std::string> errors;
  SceneObject* tpl = Engine::SceneFile::LoadTemplate(
      std::string(BODYGUARD_TEST_FIXTURES) + "/fixtures/Stands.json", errors);
  ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
  SceneObject* stands = Engine::Instantiate(tpl, Vec3(0, 0, 0), Engine::Quat(1, 0, 0, 0));
  rt->Frame();
  auto* s = stands->GetComponent<PublicSpawner>();
  ASSERT_EQ(s->rows.size(), 3u);
  const auto spawned = Spawned(s);
  ASSERT_EQ(spawned.size(), 12u);
  // Asserted for the whole list first, since the lines below dereference entries.
  for (auto* pc : spawned) ASSERT_NE(pc, nullptr);
  // Six spectators to a row, left and right by column. Number 3 is the right one of column 1,
  // moved out by 1.1 and back by 0.6. Number 5 is in column 2, out by 2.2 but at the row's own z
  // again, as the stagger alternates. Number 6 opens the next row, 1.5 further back.
  ExpectVec(spawned[0]->transform()->position(), {-6, 0, 2});
  ExpectVec(spawned[5]->transform()->position(), {6 + 2.2f, 0, 2});
  ExpectVec(spawned[3]->transform()->position(), {6 + 1.1f, 0, 2.6f});
  ExpectVec(spawned[6]->transform()->position(), {-6, 0, 3.5f});
}

}  // namespace
}  // namespace crowd_test
