// Plays an animator controller on a scene object's bone hierarchy: keeps the
// parameters, runs each layer's state machine, blends the clips' poses into
// the bones' local rotations and positions, applies root motion, and maps
// humanoid bones to the rig's transforms. Evaluated by the animation system
// after Update and before LateUpdate.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimatorClipInfo.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorPoseCache.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {

class Transform;

// A character is seen when the frame is drawn and an active camera's view
// volume holds its object's position with a margin of kCullingRadius; frames
// that are not drawn (headless runs) see nothing. While unseen,
// CullUpdateTransforms leaves the bones as they are but keeps the state
// machines, timing and root motion running; CullCompletely stops everything.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// Which clock advances the animator: scaled frame time, or real time so menus
// keep moving while the game is paused (AnimatePhysics runs as Normal).
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// One entry of an explicit humanoid bone map: the bone and its transform's
// path below the animator's object.
struct HumanBoneBinding {
  HumanBodyBones bone = HumanBodyBones::LastBone;
  std::string path;
};

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  // Settings.
  std::string controller;  // asset path of the controller file; empty: none
  bool applyRootMotion = false;
  float speed = 1;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // How far around its object a character may reach and still be seen.
  static constexpr float kCullingRadius = 2.0f;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Explicit humanoid map; bones it leaves out are found by their
  // conventional names ("Hips", "LeftUpperArm", ...) when autoMapHumanBones.
  std::vector<HumanBoneBinding> humanBones;
  bool autoMapHumanBones = true;
  // Deactivating the object returns states and parameters to their defaults
  // unless this is set; disabling only the component always keeps them.
  bool keepAnimatorStateOnDisable = false;

  static int StringToHash(const std::string& name);

  // The loaded controller, or null (none set, or its file failed to load).
  const AnimatorController* runtimeAnimatorController();

  // Humanoid rig: true when the bone map finds the hips.
  bool isHuman();
  // Null for unmapped bones, LastBone and non-humanoid rigs.
  Transform* GetBoneTransform(HumanBodyBones bone);
  // Finds the bones again (after the hierarchy changed); the rest poses
  // recorded the first time a bone was seen are kept.
  void Rebind();

  int layerCount();
  std::string GetLayerName(int layer);
  int GetLayerIndex(const std::string& layerName);
  float GetLayerWeight(int layer);
  void SetLayerWeight(int layer, float weight);

  // Parameters by name or by StringToHash(name). Unknown names and type
  // mismatches log one warning per parameter and are ignored.
  void SetFloat(const std::string& name, float value);
  void SetFloat(int id, float value);
  void SetInteger(const std::string& name, int value);
  void SetInteger(int id, int value);
  void SetBool(const std::string& name, bool value);
  void SetBool(int id, bool value);
  void SetTrigger(const std::string& name);
  void SetTrigger(int id);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int id);
  float GetFloat(const std::string& name);
  float GetFloat(int id);
  int GetInteger(const std::string& name);
  int GetInteger(int id);
  bool GetBool(const std::string& name);  // also reads whether a trigger is set
  bool GetBool(int id);
  bool HasParameter(const std::string& name);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer);  // valid only in a transition
  bool IsInTransition(int layer);
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer);
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer);

  // Jumps to a state ("Walk" or "Base Layer.Walk"); layer -1 searches every
  // layer. Without a normalised time a state that already plays keeps its
  // time and another one starts at 0.
  void Play(const std::string& stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  // Blends into a state over a fraction of the current state's length.
  void CrossFade(const std::string& stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = 0);
  void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1,
                            float normalizedTimeOffset = 0);

  // Root motion of the last evaluation, in world space (applied or not).
  Vec3 deltaPosition() const { return deltaPosition_; }
  Quat deltaRotation() const { return deltaRotation_; }

  // How often and how exactly a seen character is posed, which the
  // animation system chooses by how large it stands on screen. The state
  // machines, timing and root motion run every frame whatever this says;
  // only writing the bones waits for every `rate`-th frame. Poses are taken
  // at clip times rounded to `quantum` seconds (0: exact), and with `share`
  // another character of the same rig that posed alike this frame lends its
  // pose instead of the clips being evaluated again.
  struct PoseLod {
    int rate = 1;
    float quantum = 0;
    bool share = false;
  };
  enum class Posed { No, Composed, Shared };

  // Advances the state machines by deltaTime and poses the bones. Called by
  // the animation system for enabled animators on active objects.
  // `seen`: whether a camera sees the character, for the culling modes.
  void Evaluate(float deltaTime, bool seen = true);
  Posed Evaluate(float deltaTime, bool seen, const PoseLod& lod);

  // The animation system evaluates it; it takes no per-frame messages, and a
  // crowd of fans keeps the per-frame passes short.
  bool ReceivesMessages() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Playback {
    int state = -1;
    double time = 0;  // seconds into the state, unwrapped
  };
  struct LayerRun {
    Playback current;
    Playback next;
    bool inTransition = false;
    float elapsed = 0;
    float duration = 0;
    float weight = 1;
  };
  struct RestPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  using Pose = AnimatorPose;
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Binding {
    Ref<Transform> target;
    bool relative = false;  // humanoid curve: keys are offsets from the rest pose
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1};
    bool writesPosition = false;
    bool writesRotation = false;
    bool writesScale = false;
    std::uint64_t animatedBy = 0;  // bit per layer whose clips animate it
    std::uint64_t passesMask = 0;  // bit per layer whose mask lets it through
  };

  bool EnsureController();
  void ResetPlayback();
  void EnsureHumanMap();
  void EnsureBindings();
  void FixBindPoses();
  int BindingFor(Transform* target, bool relative);
  bool ParametersReady(const char* action);
  int TypeChecked(int id, int index, AnimatorControllerParameterType type, const char* action);
  int Parameter(int id, AnimatorControllerParameterType type, const char* action);
  int NamedParameter(const std::string& name, AnimatorControllerParameterType type,
                     const char* action);
  bool CheckLayer(int layer, const char* action);
  const AnimatorController::State& StateOf(int layer, const Playback& p) const;
  AnimatorStateInfo InfoOf(int layer, const Playback& p) const;
  float SampleTime(int layer, const Playback& p) const;
  float StateSpeed(const AnimatorController::State& s) const;
  void Advance(int layer, Playback& p, float dt, float rootWeight);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void StartTransition(int layer, int toState, float durationSeconds, float offset);
  void Step(int layer, float dt);
  float PoseTime(int layer, const Playback& p, float quantum) const;
  static float PoseBlend(const LayerRun& run, float quantum);
  void SamplePlayback(int layer, const Playback& p, float time, Pose& pose) const;
  void ResetToDefaults(std::uint64_t layerBit, Pose& pose) const;
  bool MakePoseKey(float quantum, AnimatorPoseCache::Key& key);
  std::vector<std::uint32_t> RigSignature() const;
  void ComposePose(float quantum, Pose& pose);
  void WritePose(const Pose& pose);
  Posed PoseBones(const PoseLod& lod);
  void Warn(int key, const std::string& message);

  std::shared_ptr<const AnimatorController> ctrl_;
  std::string loadedController_;
  bool loadAttempted_ = false;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;

  bool humanMapped_ = false;
  bool human_ = false;
  std::array<Ref<Transform>, kHumanBoneCount> bones_;
  bool bound_ = false;
  bool bindPosesFixed_ = false;
  std::vector<Binding> bindings_;
  std::unordered_map<const AnimationClip*, std::vector<int>> curveBindings_;
  std::unordered_map<int, RestPose> restPoses_;  // by transform instance id

  Pose out_, a_, b_;  // the blended pose and the two states of a transition
  Pose own_;          // what this animator writes when it shares no pose
  int rigId_ = -1;
  std::uint32_t rigGeneration_ = 0;
  bool posedLastFrame_ = false;
  std::uint32_t poseBeat_ = 0;  // evaluations so far, for the rate of far characters
  Vec3 rootPosition_{0};
  float rootYaw_ = 0;
  Vec3 deltaPosition_{0};
  Quat deltaRotation_{1, 0, 0, 0};
  std::unordered_set<int> warned_;
};

}  // namespace Engine
