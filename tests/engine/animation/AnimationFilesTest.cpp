// Controller and clip files that are wrong: one error naming the file (and
// the place in it), an idle animator, no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AnimatorTestRig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace {

// Gives animators broken, missing or absent controllers and clips, and checks what is logged and
// that the animator stays idle; a last test reads animator settings from scene text. WriteFile
// puts the faulty text in a folder below the test binaries, replacing a file of the same name, and
// returns its path. The tests use that path both as the setting and as the text to look for in the
// log. The log capture is created before the rig, so errors from loading are counted whenever they
// occur.
std::string WriteFile(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::path(BODYGUARD_TEST_BINARY_DIR) / "animation-files";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  // Binary mode writes the line breaks unchanged. The temporary stream closes at the end of this
  // statement, so the file is complete before an animator opens it.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The start of a controller that is valid so far, with states A and B and the trigger Go. It is
// left open: a case adds its "transitions" and closes the layer, the list and the object, so the
// transition is the only thing wrong.
const char* kLayerWith = R"({ "parameters": [ { "name": "Go", "type": "Trigger" } ],
  "layers": [ { "name": "Base Layer", "states": [ { "name": "A" }, { "name": "B" } ], )";

struct BadFileCase {
  // Serves as both file name and test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  const char* message;  // part of the one error, besides the file name
};

class AnimatorBadController : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(AnimatorBadController, LogsOneErrorNamingTheFileAndStaysIdle) {
  const auto& c = GetParam();
  const std::string file = WriteFile(std::string(c.name) + ".controller.json", c.text);
  Engine::Runtime rt;
  Engine::LogCapture cap;
  AnimTest::Rig rig;
  rig.animator->controller = file;
  AnimTest::Rig second;  // the same bad file again says nothing new
  second.animator->controller = file;
  rt.Frames(3);
  // Setting a trigger on an animator whose controller failed to load must not log another error.
  // The count below covers both rigs, all four frames and this call.
  rig.animator->SetTrigger("Go");
  rt.Frame();
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, file)) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, c.message)) << cap.Dump();
  EXPECT_EQ(rig.animator->runtimeAnimatorController(), nullptr);
  EXPECT_FALSE(rig.animator->GetCurrentAnimatorStateInfo(0).valid);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorClipInfo(0).empty());
  EXPECT_EQ(rig.animator->layerCount(), 0);
  // The arm still has the identity rotation, so nothing of the rejected file was applied as a
  // pose.
  EXPECT_EQ(rig.arm->localRotation(), Engine::Quat(1, 0, 0, 0));
}

// Each case has one fault and expects a distinctive part of its message. In Syntax the doubled
// comma is on the third line of the text, hence ":3:". UnknownState sets an exit time so that only
// the missing state C is wrong, while NeverFires has neither exit time nor condition.
// KeysOutOfOrder puts a key at time 1 before one at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimatorBadController,
    ::testing::Values(
        BadFileCase{"Syntax", "{\n  \"layers\": [\n    { \"name\": \"Base\" ,, }\n  ]\n}", ":3:"},
        BadFileCase{"NotAnObject", "[1, 2]", "a controller is one object"},
        BadFileCase{"NoLayers", "{ \"parameters\": [] }", "\"layers\""},
        BadFileCase{
            "UnknownState",
            std::string(kLayerWith) +
                R"("transitions": [ { "from": "A", "to": "C", "hasExitTime": true } ] } ] })",
            "no state 'C'"},
        BadFileCase{"UnknownParameter",
                    std::string(kLayerWith) + R"("transitions": [ { "from": "A", "to": "B",
                      "conditions": [ { "parameter": "Jump", "mode": "If" } ] } ] } ] })",
                    "no parameter 'Jump'"},
        BadFileCase{"ModeDoesNotFitType",
                    std::string(kLayerWith) + R"("transitions": [ { "from": "A", "to": "B",
                      "conditions": [ { "parameter": "Go", "mode": "Greater" } ] } ] } ] })",
                    "does not apply"},
        BadFileCase{
            "NeverFires",
            std::string(kLayerWith) + R"("transitions": [ { "from": "A", "to": "B" } ] } ] })",
            "needs at least one condition"},
        BadFileCase{
            "MissingClipFile",
            R"({ "layers": [ { "states": [ { "name": "A", "clip": "./NoSuchClip.json" } ] } ] })",
            "NoSuchClip.json"},
        BadFileCase{"BadClipKey",
                    R"({ "layers": [ { "states": [ { "name": "A", "clip": { "curves": [
                      { "path": "Arm", "rotation": [[0, 1, 2]] } ] } } ] } ] })",
                    "rotation[0]"},
        BadFileCase{"KeysOutOfOrder",
                    R"({ "layers": [ { "states": [ { "name": "A", "clip": { "curves": [
                      { "bone": "Hips", "rotation": [[1, 0, 0, 0], [0.5, 0, 0, 0]] } ] } } ] } ] })",
                    "must not decrease"},
        BadFileCase{"UnknownBone",
                    R"({ "layers": [ { "states": [ { "name": "A", "clip": { "curves": [
                      { "bone": "Tail", "rotation": [[0, 0, 0, 0]] } ] } } ] } ] })",
                    "'Tail' is no humanoid bone"},
        BadFileCase{"UnknownEntry",
                    R"({ "layers": [ { "states": [ { "name": "A", "clp": 1 } ] } ] })",
                    "unknown entry \"clp\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorBadController, MissingFileIsOneError) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  AnimTest::Rig rig("NoSuchController.json");
  // A second frame shows that the failed load is not reported again on each step.
  rt.Frames(2);
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "NoSuchController.json"));
}

TEST(AnimatorBadController, ClipFileErrorsCarryLineAndColumn) {
  const std::string clip = WriteFile("Broken.json", "{\n  \"length\": 1,\n  \"loop\": tru\n}");
  // Both files are written to the same folder, so "./Broken.json" is found beside the controller.
  // The one error has to name the clip, where the fault is, and the controller that uses it.
  const std::string ctrl =
      WriteFile("UsesBroken.controller.json",
                R"({ "layers": [ { "states": [ { "name": "A", "clip": "./Broken.json" } ] } ] })");
  Engine::Runtime rt;
  Engine::LogCapture cap;
  AnimTest::Rig rig;
  rig.animator->controller = ctrl;
  rt.Frame();
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 1u) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, clip + ":3:")) << cap.Dump();
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, ctrl)) << cap.Dump();
}

TEST(AnimatorBadController, FixingTheSettingLoadsTheGoodController) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  AnimTest::Rig rig("NoSuchController.json");
  rt.Frame();
  // A failed load must not stick: the new path is picked up without a new animator. The bool is
  // set before the next frame, and must still reach the new controller for a single frame to end
  // in Walk.
  rig.animator->controller = AnimTest::Fixture("Test.controller.json");
  rig.animator->SetBool("Walking", true);
  rt.Frame();
  EXPECT_EQ(rig.State(), "Walk");
}

TEST(AnimatorWithoutController, WarnsOnceAndAnswersDefaults) {
  Engine::Runtime rt;
  Engine::LogCapture cap;
  auto* o = Engine::SceneObject::Create("Plain");
  auto* a = o->AddComponent<Engine::Animator>();
  // Two triggers and two frames must produce one warning in total, and having no controller is not
  // an error.
  a->SetTrigger("Open");
  a->SetTrigger("Close");
  rt.Frames(2);
  EXPECT_EQ(cap.Count(Engine::LogType::Warning), 1u) << cap.Dump();
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 0u) << cap.Dump();
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
  EXPECT_FALSE(a->isHuman());
  EXPECT_EQ(a->GetBoneTransform(Engine::HumanBodyBones::Hips), nullptr);
}

}  // namespace

namespace {

TEST(AnimatorSettings, ReadFromSceneFiles) {
  Engine::Runtime rt;
  // The hierarchy uses "Pelvis" and "Top", which are not humanoid bone names, and name matching is
  // off. The two explicit paths are therefore the only source of the bone map, which is why Spine
  // is null below.
  const auto parsed = Engine::SceneFile::ParseText("inline.json", R"({ "objects": [
    { "name": "Rig", "components": [ { "type": "Animator",
        "controller": "animation/Fan.controller.json", "applyRootMotion": true, "speed": 0.5,
        "cullingMode": "CullCompletely", "autoMapHumanBones": false,
        "humanBones": [ { "bone": "Hips", "path": "Pelvis" }, { "bone": "Head", "path": "Pelvis/Top" } ] } ],
      "children": [ { "name": "Pelvis", "children": [ { "name": "Top" } ] } ] } ] })");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto built = Engine::SceneFile::BuildScene(parsed);
  ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
  auto* a = built.roots.at(0)->GetComponent<Engine::Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_FLOAT_EQ(a->speed, 0.5f);
  EXPECT_EQ(a->cullingMode, Engine::AnimatorCullingMode::CullCompletely);
  EXPECT_TRUE(a->isHuman());
  EXPECT_EQ(a->GetBoneTransform(Engine::HumanBodyBones::Head)->sceneObject()->name, "Top");
  EXPECT_EQ(a->GetBoneTransform(Engine::HumanBodyBones::Spine), nullptr);
  // No frame has been run in this test, so the controller's parameters must be available before
  // the first one.
  EXPECT_TRUE(a->HasParameter("StartClimbing"));
  // The built objects are never made part of a running scene here, so the test discards each root
  // itself.
  for (auto* r : built.roots) Engine::World::Get().DiscardDetached(r);
}

}  // namespace
