// A state machine asset for animators: parameters, layers of states that
// play clips, and the transitions between them, read from a JSON controller
// file and shared by every animator that uses it.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
  };
  struct Condition {
    int parameter = -1;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int from = -1;  // state index, or -1 for any state
    int to = -1;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds, or a fraction of the source state with fixedDuration off
    bool fixedDuration = true;
    float offset = 0;                 // normalised time at which the destination starts
    bool canTransitionToSelf = true;  // any-state transitions only
  };
  struct State {
    std::string name;
    int shortNameHash = 0;
    int fullPathHash = 0;                       // "<layer name>.<state name>"
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state
    float speed = 1;
    bool loop = false;        // the clip's own flag unless the state overrides it
    int speedParameter = -1;  // float parameter multiplying the speed
    // Seconds of one pass through the state (1 for an empty state).
    float length() const { return clip ? clip->length : 1.0f; }
  };
  struct Layer {
    std::string name;
    float weight = 1;
    std::vector<std::string> mask;  // bone paths or humanoid bone names; empty: every bone
    std::vector<State> states;
    int defaultState = 0;
    std::vector<Transition> transitions;  // any-state ones first, then in file order
    // Per state, the transitions that may leave it, in the order they are tried.
    std::vector<std::vector<int>> transitionsFrom;
  };

  std::string name;
  std::string file;
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
  // Every distinct clip the states play, in the order states first name them.
  std::vector<std::shared_ptr<const AnimationClip>> animationClips;

  int FindParameter(int nameHash) const;
  int FindParameter(const std::string& name) const;
  int FindState(int layer, const std::string& nameOrFullPath) const;
  int FindState(int layer, int hash) const;

  // `file` names the source in messages and anchors "./" clip paths.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j,
                                                            const std::string& file,
                                                            std::string& error);
  // A controller file by asset path (or absolute path), parsed once and
  // cached, failures included. Null with `error` when anything is wrong with
  // it or with a clip it names.
  // `alreadyReported` tells a caller whether this failure was handed out
  // before, so a bad file shared by many animators is reported once.
  static std::shared_ptr<const AnimatorController> Load(const std::string& assetPath,
                                                        std::string& error,
                                                        bool* alreadyReported = nullptr);
  static void ClearCache();

 private:
  std::unordered_map<int, int> parameterByHash_;
};

}  // namespace Engine
