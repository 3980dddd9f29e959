/*
 * Loads an animator controller, runs its states layer by layer and ties the curves of its clips to
 * the transforms below the object. Calls that touch parameters or layers go through
 * EnsureController first, which keeps values_ and layers_ in step, index for index, with the
 * controller's own lists. Setters only store a value; Step later advances the clocks, tests the
 * transitions against those values, uses up triggers and starts fades. SampleTime turns a clock
 * into a time inside the clip. Bone map and curve bindings are built on first need and again after
 * Rebind, and a changed controller path also renews the bindings.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

// The quoted names are what the type registry is given, so a member can be renamed in C++ without
// changing its string.
ENGINE_REGISTER_TYPE(HumanBoneBinding, "HumanBoneBinding") {
  t.Field("bone", &HumanBoneBinding::bone).Field("path", &HumanBoneBinding::path);
}

ENGINE_REGISTER_TYPE(Animator, "Animator") {
  t.Field("controller", &Animator::controller)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("speed", &Animator::speed)
      .Field("cullingMode", &Animator::cullingMode)
      .Field("updateMode", &Animator::updateMode)
      .Field("humanBones", &Animator::humanBones)
      .Field("autoMapHumanBones", &Animator::autoMapHumanBones)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

namespace {

// The constant exists so that the lambda runs during static initialisation. Each number has to
// equal the value of the enumerator it names.
const bool kCullingNames = [] {
  RegisterEnumNames<AnimatorCullingMode>(
      {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
  RegisterEnumNames<AnimatorUpdateMode>(
      {{"Normal", 0}, {"AnimatePhysics", 1}, {"UnscaledTime", 2}});
  return true;
}();

using Type = AnimatorControllerParameterType;

const char* ParameterTypeName(Type t) {
  switch (t) {
    case Type::Float: return "Float";
    case Type::Int: return "Int";
    case Type::Bool: return "Bool";
    case Type::Trigger: return "Trigger";
  }
  // Reached only by a value outside the four enumerators, for instance one cast from a bad
  // integer.
  return "?";
}

// A rig may prefix its bone names ("Armature:Hips"); the part after the
// last ':' is what names the bone.
bool NamesBone(const std::string& name, const char* bone) {
  // "Armature:hips" is cut to "hips" and matches "Hips", since case is ignored. A name without ':'
  // is compared whole, and "Hips2" fails on length alone.
  const auto colon = name.find_last_of(':');
  const std::string_view n = colon == std::string::npos ? std::string_view(name)
                                                        : std::string_view(name).substr(colon + 1);
  const std::string_view b(bone);
  if (n.size() != b.size()) return false;
  // The casts to unsigned char are needed because tolower is undefined for negative values, which
  // a plain char can hold for non-ASCII bytes.
  for (std::size_t i = 0; i < n.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(n[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Walks up the parents from t, so the cost is the depth of t and not the size of the ancestor's
// subtree. A null t gives false.
bool IsSameOrBelow(const Transform* t, const Transform* ancestor) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

// Keys for Warn that stand for a problem rather than a parameter. Bad layers add the layer index
// to their key, so layer 3 warns under -0x7ffffffb and each index past the end gets its own single
// warning.
constexpr int kWarnNoController = -0x7fffffff;
constexpr int kWarnBadLayer = -0x7ffffffe;

}  // namespace

// The table is built once, on the first call. The result is the CRC reinterpreted as a signed int,
// so ids are often negative: "123456789" gives 0xCBF43926, which is -873187034. A negative id is
// therefore no sign of a missing parameter; only a negative index is.
int Animator::StringToHash(const std::string& name) {
  // CRC-32 (IEEE), as the platform's name hashes are.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Bitwise CRC in its reflected form: the lowest bit leaves first, which is why both this
      // loop and the one over the name shift right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

Animator::Animator() = default;

Animator::~Animator() { AnimationSystem::Untrack(this); }

void Animator::Awake() { EnsureController(); }
void Animator::OnEnable() { AnimationSystem::Track(this); }
// A reset here makes the next activation start from the default states and parameter values.
// Disabling only the component leaves playback where it was, as does keepAnimatorStateOnDisable.
void Animator::OnDisable() {
  AnimationSystem::Untrack(this);
  // Still enabled here means the object went inactive (or is being destroyed).
  if (IsEnabled() && !keepAnimatorStateOnDisable && IsAlive()) ResetPlayback();
}
void Animator::OnDestroy() { AnimationSystem::Untrack(this); }

// The insert succeeds once per key, so a call that fails every frame logs a single line. Parameter
// problems use the parameter id as key, so a later message of another kind about the same id is
// not logged.
void Animator::Warn(int key, const std::string& message) {
  if (warned_.insert(key).second) Debug::LogWarning(message, sceneObject());
}

// ------------------------------------------------------------------ loading

bool Animator::EnsureController() {
  // A load is tried once per path. A failed path is not tried again each frame, and assigning a
  // different path to controller is enough to trigger a new load on the next call. loadAttempted_
  // tells an empty path that was handled from one never looked at.
  if (loadAttempted_ && controller == loadedController_) return ctrl_ != nullptr;
  loadAttempted_ = true;
  loadedController_ = controller;
  ctrl_.reset();
  // The curve bindings are keyed by the old controller's clip pointers, so they must be rebuilt
  // for the new one.
  bound_ = false;
  if (!controller.empty()) {
    std::string error;
    bool reported = false;
    ctrl_ = AnimatorController::Load(controller, error, &reported);
    if (!ctrl_ && !reported)
      Debug::LogError("Animator controller failed to load, the animator stays idle: " + error,
                      sceneObject());
  }
  // Also runs after a failed load, where it leaves values_ and layers_ empty instead of holding
  // entries of the previous controller.
  ResetPlayback();
  return ctrl_ != nullptr;
}

// Pushes one Value per parameter and one LayerRun per layer, in the controller's order. Other
// methods use one index for both lists and rely on that order.
void Animator::ResetPlayback() {
  values_.clear();
  layers_.clear();
  if (!ctrl_) return;
  for (const auto& p : ctrl_->parameters) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    values_.push_back(v);
  }
  for (const auto& l : ctrl_->layers) {
    LayerRun run;
    run.current.state = l.defaultState;
    // The first layer starts at full weight whatever the controller file says; SetLayerWeight
    // keeps it there.
    run.weight = &l == &ctrl_->layers.front() ? 1.0f : l.weight;
    layers_.push_back(run);
  }
}

const AnimatorController* Animator::runtimeAnimatorController() {
  EnsureController();
  return ctrl_.get();
}

// -------------------------------------------------------------- bone map

void Animator::EnsureHumanMap() {
  if (humanMapped_) return;
  humanMapped_ = true;
  for (auto& b : bones_) b.Reset();
  Transform* root = transform();
  if (!root) return;
  for (const HumanBoneBinding& hb : humanBones) {
    const int i = static_cast<int>(hb.bone);
    // The bone number comes from data and indexes bones_, so values outside the array are dropped.
    if (i < 0 || i >= kHumanBoneCount) continue;
    Transform* t = hb.path.empty() ? nullptr : root->Find(hb.path);
    if (!t) {
      Debug::LogWarning(std::string("Animator: humanoid bone ") + HumanBoneName(hb.bone) +
                            " maps to '" + hb.path + "', which is not below this object",
                        sceneObject());
      continue;
    }
    bones_[static_cast<std::size_t>(i)] = t;
  }
  if (autoMapHumanBones) {
    // Depth first, so the first bone of a name wins over copies further on.
    std::function<void(Transform*)> visit = [&](Transform* t) {
      for (int i = 0; i < kHumanBoneCount; ++i) {
        auto& slot = bones_[static_cast<std::size_t>(i)];
        if (!slot &&
            NamesBone(t->sceneObject()->name, HumanBoneName(static_cast<HumanBodyBones>(i)))) {
          slot = t;
          // One object fills at most one slot.
          break;
        }
      }
      for (Transform* c : t->children())
        if (c->IsAlive()) visit(c);
    };
    for (Transform* c : root->children())
      if (c->IsAlive()) visit(c);
  }
  // The hips decide whether the rig counts as humanoid. Without them GetBoneTransform returns null
  // for every bone, even those that were mapped.
  human_ = static_cast<bool>(bones_[static_cast<std::size_t>(HumanBodyBones::Hips)]);
}

bool Animator::isHuman() {
  EnsureHumanMap();
  return human_;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
  EnsureHumanMap();
  const int i = static_cast<int>(bone);
  if (!human_ || i < 0 || i >= kHumanBoneCount) return nullptr;
  return bones_[static_cast<std::size_t>(i)].Get();
}

// Only drops the two flags; the work is done again at the next EnsureHumanMap or EnsureBindings.
// Rest poses and bindPosesFixed_ are kept on purpose of correctness: by now the bones may stand in
// an animated pose, which must not become the new rest.
void Animator::Rebind() {
  humanMapped_ = false;
  bound_ = false;
}

// Finds or adds the binding for a transform, which must not be null. The same transform can have
// two: if one clip addresses it as a humanoid bone and another by path, the relative flag differs
// and each gets its own entry.
int Animator::BindingFor(Transform* target, bool relative) {
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].target.Get() == target && bindings_[i].relative == relative)
      return static_cast<int>(i);
  Binding b;
  b.target = target;
  b.relative = relative;
  // The rest pose is read from the transform only the first time this animator meets it, and later
  // rebuilds reuse the stored copy. Reading it again would take a bone in mid-animation as being
  // at rest.
  auto rest = restPoses_.find(target->GetInstanceID());
  if (rest == restPoses_.end())
    rest = restPoses_
               .emplace(
                   target->GetInstanceID(),
                   RestPose{target->localPosition(), target->localRotation(), target->localScale()})
               .first;
  b.restPosition = rest->second.position;
  b.restRotation = rest->second.rotation;
  b.restScale = rest->second.scale;
  bindings_.push_back(b);
  return static_cast<int>(bindings_.size() - 1);
}

// Runs once for each animator and has to come before any pose is written. The skinned positions
// and normals are thrown away; only the side effect on the meshes matters.
void Animator::FixBindPoses() {
  if (bindPosesFixed_) return;
  bindPosesFixed_ = true;
  // Skinned meshes take their bind poses from the bones the first time they
  // are skinned, which is after this animator has posed them; skinning once
  // now, while the rig still stands in its rest pose, binds them to that.
  std::vector<Vec3> positions, normals;
  for (SkinnedMeshRenderer* skin : GetComponentsInChildren<SkinnedMeshRenderer>(true))
    if (skin->sharedMesh) skin->Skin(positions, normals);
}

// Works in three passes: give each curve a binding, mark which layers animate each binding, then
// mark which layer masks let it through. The later passes index the results of the first, so their
// order is fixed.
void Animator::EnsureBindings() {
  if (bound_) return;
  // Set even when there is no controller, so an idle animator does not repeat the attempt;
  // EnsureController clears it once the path changes.
  bound_ = true;
  FixBindPoses();
  bindings_.clear();
  curveBindings_.clear();
  if (!ctrl_ || !transform()) return;
  EnsureHumanMap();
  Transform* root = transform();
  for (const auto& clip : ctrl_->animationClips) {
    std::vector<int>& ids = curveBindings_[clip.get()];
    for (const AnimationClip::Curve& c : clip->curves) {
      const bool relative = c.bone != HumanBodyBones::LastBone;
      Transform* t = relative ? GetBoneTransform(c.bone) : root->Find(c.path);
      // Curves whose bone this rig lacks are skipped, as the platform does.
      if (!t || t == root) {
        // The -1 keeps ids parallel to clip->curves, so curve k is still found at ids[k]. Curves
        // that resolve to the animator's own transform are left out in the same way.
        ids.push_back(-1);
        continue;
      }
      const int id = BindingFor(t, relative);
      // The flags gather over all clips: one clip with a position curve marks the binding even if
      // the others only rotate it.
      bindings_[static_cast<std::size_t>(id)].writesRotation |= !c.rotation.empty();
      bindings_[static_cast<std::size_t>(id)].writesPosition |= !c.position.empty();
      bindings_[static_cast<std::size_t>(id)].writesScale |= !c.scale.empty();
      ids.push_back(id);
    }
  }
  // Layers are bits in a 64-bit set, so layer 64 and above have no bit in animatedBy or
  // passesMask. Shifting by 64 or more would be undefined.
  const std::size_t layerCount = std::min<std::size_t>(ctrl_->layers.size(), 64);
  for (std::size_t li = 0; li < layerCount; ++li) {
    const auto& layer = ctrl_->layers[li];
    const std::uint64_t bit = std::uint64_t{1} << li;
    for (const auto& s : layer.states) {
      if (!s.clip) continue;
      for (int id : curveBindings_[s.clip.get()])
        if (id >= 0) bindings_[static_cast<std::size_t>(id)].animatedBy |= bit;
    }
    std::vector<Transform*> maskRoots;
    for (const std::string& m : layer.mask) {
      Transform* t = nullptr;
      // A mask entry is tried as a humanoid bone name first and as a path below the root second.
      if (auto bone = HumanBoneFromName(m)) t = GetBoneTransform(*bone);
      if (!t) t = root->Find(m);
      if (t)
        maskRoots.push_back(t);
      else
        Warn(StringToHash(layer.name + "/" + m),
             "Animator: mask entry '" + m + "' of layer '" + layer.name + "' matches no bone");
    }
    for (Binding& b : bindings_) {
      // No mask lets everything through. A mask whose entries all fail to match lets nothing
      // through, since the mask is not empty but there is no root to be below.
      bool passes = layer.mask.empty();
      for (Transform* m : maskRoots) passes = passes || IsSameOrBelow(b.target.Get(), m);
      if (passes) b.passesMask |= bit;
    }
  }
  const std::size_t n = bindings_.size();
  out_.Resize(n);
  a_.Resize(n);
  b_.Resize(n);
  // New bindings may make another rig: its number is asked for again.
  rigGeneration_ = 0;
}

// ---------------------------------------------------------------- layers

bool Animator::CheckLayer(int layer, const char* action) {
  if (!EnsureController()) return false;
  if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
  Warn(kWarnBadLayer + layer, std::string("Animator.") + action + ": no layer " +
                                  std::to_string(layer) + " in controller '" + ctrl_->name + "'");
  return false;
}

int Animator::layerCount() {
  EnsureController();
  return static_cast<int>(layers_.size());
}

std::string Animator::GetLayerName(int layer) {
  if (!CheckLayer(layer, "GetLayerName")) return {};
  return ctrl_->layers[static_cast<std::size_t>(layer)].name;
}

// Returns the first layer of that name, or -1 without a warning when there is none or no
// controller.
int Animator::GetLayerIndex(const std::string& layerName) {
  if (!EnsureController()) return -1;
  for (std::size_t i = 0; i < ctrl_->layers.size(); ++i)
    if (ctrl_->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) {
  if (!CheckLayer(layer, "GetLayerWeight")) return 0;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!CheckLayer(layer, "SetLayerWeight")) return;
  // The base layer always counts fully.
  if (layer == 0) return;
  layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// ------------------------------------------------------------ parameters

bool Animator::ParametersReady(const char* action) {
  if (EnsureController()) return true;
  Warn(kWarnNoController, std::string("Animator.") + action + ": the animator has no controller" +
                              (controller.empty() ? "" : " ('" + controller + "' did not load)"));
  return false;
}

// Returns the index unchanged when the type fits and -1 when it does not. Reading a trigger as a
// bool is let through, because both keep their state in Value::b.
int Animator::TypeChecked(int id, int index, Type type, const char* action) {
  const auto& p = ctrl_->parameters[static_cast<std::size_t>(index)];
  const bool flagRead = type == Type::Bool && p.type == Type::Trigger;
  if (p.type != type && !flagRead) {
    Warn(id, std::string("Animator.") + action + ": parameter '" + p.name + "' is a " +
                 ParameterTypeName(p.type) + ", not a " + ParameterTypeName(type));
    return -1;
  }
  return index;
}

// Gives an index into both values_ and ctrl_->parameters, or -1 after a warning. Setters then do
// nothing, and getters return zero or false.
int Animator::Parameter(int id, Type type, const char* action) {
  if (!ParametersReady(action)) return -1;
  const int index = ctrl_->FindParameter(id);
  if (index < 0) {
    Warn(id, std::string("Animator.") + action + ": parameter does not exist in controller '" +
                 ctrl_->name + "'");
    return -1;
  }
  return TypeChecked(id, index, type, action);
}

// Named forms warn with the name, which the hash alone cannot give. They
// are what game code calls every frame ("Speed" per fan), so the name is
// hashed once and the controller asked once.
int Animator::NamedParameter(const std::string& name, Type type, const char* action) {
  if (!ParametersReady(action)) return -1;
  const int id = StringToHash(name);
  const int index = ctrl_->FindParameter(id);
  if (index < 0) {
    Warn(id,
         "Animator: parameter '" + name + "' does not exist in controller '" + ctrl_->name + "'");
    return -1;
  }
  return TypeChecked(id, index, type, action);
}

void Animator::SetFloat(const std::string& name, float value) {
  const int i = NamedParameter(name, Type::Float, "SetFloat");
  if (i >= 0) values_[static_cast<std::size_t>(i)].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  const int i = NamedParameter(name, Type::Int, "SetInteger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
  const int i = NamedParameter(name, Type::Bool, "SetBool");
  // NamedParameter accepts a trigger where a bool is asked for, which suits GetBool. This second
  // test stops SetBool from writing to a trigger, and does so without a warning.
  if (i >= 0 && ctrl_->parameters[static_cast<std::size_t>(i)].type == Type::Bool)
    values_[static_cast<std::size_t>(i)].b = value;
}
void Animator::SetTrigger(const std::string& name) {
  const int i = NamedParameter(name, Type::Trigger, "SetTrigger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  const int i = NamedParameter(name, Type::Trigger, "ResetTrigger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}
float Animator::GetFloat(const std::string& name) {
  const int i = NamedParameter(name, Type::Float, "GetFloat");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) {
  const int i = NamedParameter(name, Type::Int, "GetInteger");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}
bool Animator::GetBool(const std::string& name) {
  const int i = NamedParameter(name, Type::Bool, "GetBool");
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

void Animator::SetFloat(int id, float value) {
  const int i = Parameter(id, Type::Float, "SetFloat");
  if (i >= 0) values_[static_cast<std::size_t>(i)].f = value;
}
void Animator::SetInteger(int id, int value) {
  const int i = Parameter(id, Type::Int, "SetInteger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}
void Animator::SetBool(int id, bool value) {
  const int i = Parameter(id, Type::Bool, "SetBool");
  // Same guard as in the named form: the lookup lets triggers through, the write must not.
  if (i >= 0 && ctrl_->parameters[static_cast<std::size_t>(i)].type == Type::Bool)
    values_[static_cast<std::size_t>(i)].b = value;
}
void Animator::SetTrigger(int id) {
  const int i = Parameter(id, Type::Trigger, "SetTrigger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
  const int i = Parameter(id, Type::Trigger, "ResetTrigger");
  if (i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}
float Animator::GetFloat(int id) {
  const int i = Parameter(id, Type::Float, "GetFloat");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(int id) {
  const int i = Parameter(id, Type::Int, "GetInteger");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}
bool Animator::GetBool(int id) {
  const int i = Parameter(id, Type::Bool, "GetBool");
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

bool Animator::HasParameter(const std::string& name) {
  return EnsureController() && ctrl_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

const AnimatorController::State& Animator::StateOf(int layer, const Playback& p) const {
  return ctrl_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(p.state)];
}

float Animator::StateSpeed(const AnimatorController::State& s) const {
  const float multiplier =
      s.speedParameter >= 0 ? values_[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
  return s.speed * multiplier;
}

// normalizedTime is not wrapped: 5 seconds into a looping state of 2 seconds gives 2.5, two full
// loops and a half. A playback without a state yields the default info.
AnimatorStateInfo Animator::InfoOf(int layer, const Playback& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const auto& s = StateOf(layer, p);
  info.valid = true;
  info.length = s.length();
  info.normalizedTime = static_cast<float>(p.time / s.length());
  info.speed = s.speed;
  info.speedMultiplier =
      s.speedParameter >= 0 ? values_[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
  info.fullPathHash = s.fullPathHash;
  info.nameHash = s.fullPathHash;
  info.shortNameHash = s.shortNameHash;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
  return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
  if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  return run.inTransition ? InfoOf(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) {
  return CheckLayer(layer, "IsInTransition") &&
         layers_[static_cast<std::size_t>(layer)].inTransition;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) {
  if (!CheckLayer(layer, "GetCurrentAnimatorClipInfo")) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const auto& s = StateOf(layer, run.current);
  if (!s.clip) return {};
  // The outgoing clip has what the incoming one lacks: 0.1 s into a 0.4 s transition the next clip
  // weighs 0.25 and this one 0.75.
  const float w = run.inTransition ? Mathf::Clamp01(run.elapsed / run.duration) : 0.0f;
  return {AnimatorClipInfo{s.clip, 1.0f - w}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) {
  if (!CheckLayer(layer, "GetNextAnimatorClipInfo")) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (!run.inTransition) return {};
  const auto& s = StateOf(layer, run.next);
  if (!s.clip) return {};
  return {AnimatorClipInfo{s.clip, Mathf::Clamp01(run.elapsed / run.duration)}};
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  if (!EnsureController()) return;
  int li = layer, si = -1;
  if (layer < 0) {
    // The loop steps li once more after a hit, which the decrement below undoes: a state found in
    // layer 1 leaves the loop with li at 2 and ends at 1. The first layer that has the state wins.
    for (li = 0; li < static_cast<int>(layers_.size()) && si < 0; ++li)
      si = ctrl_->FindState(li, stateName);
    --li;
  } else if (CheckLayer(layer, "Play")) {
    si = ctrl_->FindState(layer, stateName);
  } else {
    return;
  }
  if (si < 0) {
    Debug::LogWarning("Animator.Play: state '" + stateName +
                          "' could not be found in controller '" + ctrl_->name + "'",
                      sceneObject());
    return;
  }
  LayerRun& run = layers_[static_cast<std::size_t>(li)];
  // Has to be worked out before the transition is cleared below. A layer that is fading does not
  // count as already playing the state.
  const bool same = run.current.state == si && !run.inTransition;
  run.inTransition = false;
  run.next = {};
  const double length =
      ctrl_->layers[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(si)].length();
  double time = 0;
  // A normalizedTime that is not finite means no time was asked for: a state already playing alone
  // carries on from where it is, any other starts at 0.
  if (std::isfinite(normalizedTime))
    time = normalizedTime * length;
  else if (same)
    time = run.current.time;
  run.current = {si, time};
}

void Animator::CrossFade(const std::string& stateName, float normalizedTransitionDuration,
                         int layer, float normalizedTimeOffset) {
  if (!EnsureController()) return;
  // A negative layer means the base layer here, while Play searches all layers for it.
  const int li = std::max(layer, 0);
  if (!CheckLayer(li, "CrossFade")) return;
  const int si = ctrl_->FindState(li, stateName);
  if (si < 0) {
    Debug::LogWarning("Animator.CrossFade: state '" + stateName +
                          "' could not be found in controller '" + ctrl_->name + "'",
                      sceneObject());
    return;
  }
  const LayerRun& run = layers_[static_cast<std::size_t>(li)];
  // The duration is a fraction of the current state's length: 0.25 of a 2 second state fades over
  // 0.5 s. When a transition is already running, its target is replaced and the fade begins again
  // from the current state.
  StartTransition(li, si, normalizedTransitionDuration * StateOf(li, run.current).length(),
                  normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer,
                                    float normalizedTimeOffset) {
  if (!EnsureController()) return;
  const int li = std::max(layer, 0);
  if (!CheckLayer(li, "CrossFadeInFixedTime")) return;
  const int si = ctrl_->FindState(li, stateName);
  if (si < 0) {
    Debug::LogWarning("Animator.CrossFadeInFixedTime: state '" + stateName +
                          "' could not be found in controller '" + ctrl_->name + "'",
                      sceneObject());
    return;
  }
  StartTransition(li, si, seconds, normalizedTimeOffset);
}

// ------------------------------------------------------------ evaluation

float Animator::SampleTime(int layer, const Playback& p) const {
  const auto& s = StateOf(layer, p);
  const double length = s.length();
  if (s.loop) {
    double t = std::fmod(p.time, length);
    if (t < 0) t += length;
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(p.time, 0.0, length));
}

// Moves the clock for every layer, but gathers root motion only from the base layer, as the
// difference between two samples scaled by rootWeight. In a transition both states add their
// share, and the two weights sum to 1.
void Animator::Advance(int layer, Playback& p, float dt, float rootWeight) {
  const auto& s = StateOf(layer, p);
  const double before = p.time;
  p.time += static_cast<double>(dt) * StateSpeed(s);
  if (layer != 0 || rootWeight <= 0 || !s.clip || !s.clip->hasRootMotion()) return;
  rootPosition_ +=
      (s.clip->RootPositionAt(p.time, s.loop) - s.clip->RootPositionAt(before, s.loop)) *
      rootWeight;
  rootYaw_ += (s.clip->RootYawAt(p.time, s.loop) - s.clip->RootYawAt(before, s.loop)) * rootWeight;
}

// All conditions must hold, so a transition with none passes at once. Equality compares whole
// numbers, with the threshold rounded to the nearest: 2.6 is tested as 3.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    const bool isInt = ctrl_->parameters[static_cast<std::size_t>(c.parameter)].type == Type::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(int layer, int toState, float durationSeconds, float offset) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const auto& to =
      ctrl_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(toState)];
  Playback next{toState, static_cast<double>(offset) * to.length()};
  // Switching at once for zero or negative durations keeps run.duration above zero during a
  // transition, which the divisions by it depend on.
  if (durationSeconds <= 0) {
    run.current = next;
    run.next = {};
    run.inTransition = false;
    return;
  }
  run.next = next;
  run.inTransition = true;
  run.elapsed = 0;
  run.duration = durationSeconds;
}

void Animator::Step(int layer, float dt) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const auto& def = ctrl_->layers[static_cast<std::size_t>(layer)];
  if (run.inTransition) {
    // Transitions run to their end; nothing interrupts them.
    const float w = Mathf::Clamp01(run.elapsed / run.duration);
    Advance(layer, run.current, dt, 1.0f - w);
    Advance(layer, run.next, dt, w);
    run.elapsed += dt;
    if (run.elapsed >= run.duration) {
      // The next state has been advancing all along, so it takes over at the time it has reached
      // and does not start anew.
      run.current = run.next;
      run.next = {};
      run.inTransition = false;
    }
    return;
  }
  const auto& state = StateOf(layer, run.current);
  const double length = state.length();
  const double before = run.current.time / length;
  Advance(layer, run.current, dt, 1.0f);
  const double now = run.current.time / length;
  // With a list per state only that state's candidates are visited; otherwise all transitions are
  // scanned and the test on t.from sorts them out. Either way the first one that passes is taken,
  // so order is priority.
  const bool listed = def.transitionsFrom.size() == def.states.size();
  const std::size_t candidates =
      listed ? def.transitionsFrom[static_cast<std::size_t>(run.current.state)].size()
             : def.transitions.size();
  for (std::size_t k = 0; k < candidates; ++k) {
    const auto& t = listed
                        ? def.transitions[static_cast<std::size_t>(
                              def.transitionsFrom[static_cast<std::size_t>(run.current.state)][k])]
                        : def.transitions[k];
    if (t.from >= 0 && t.from != run.current.state) continue;
    // A negative from applies in any state. Without this test such a transition could restart the
    // state it has just entered for as long as its conditions hold.
    if (t.from < 0 && t.to == run.current.state && !t.canTransitionToSelf) continue;
    if (t.hasExitTime) {
      const double e = t.exitTime;
      bool reached;
      if (state.loop && e < 1)
        // Short exit times come round once per loop.
        reached = now > before && std::floor(before - e) < std::floor(now - e);
      else if (state.loop)
        reached = before < e && now >= e;
      else
        reached = now >= e;
      if (!reached) continue;
    }
    if (!ConditionsHold(t)) continue;
    // Triggers are used up only by the transition that is taken. One that fails on another
    // condition leaves them set for later candidates and later steps.
    for (const auto& c : t.conditions)
      if (ctrl_->parameters[static_cast<std::size_t>(c.parameter)].type == Type::Trigger)
        values_[static_cast<std::size_t>(c.parameter)].b = false;
    const float seconds = t.fixedDuration ? t.duration : t.duration * static_cast<float>(length);
    StartTransition(layer, t.to, seconds, t.offset);
    break;
  }
}

}  // namespace Engine
