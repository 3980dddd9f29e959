/*
 * Turns a JSON controller into a shared, read-only state machine whose parameter and state names
 * are already resolved to indices, and keeps one result per resolved path. Load looks in a
 * mutex-guarded cache and, on a miss, reads and parses the file and hands the document to
 * FromJson. FromJson reads the parameters first, then each layer's states, then that layer's
 * transitions, because the later parts refer to the earlier ones by index. The helpers throw at
 * the first thing wrong, naming its place, and FromJson turns that into a null result with an
 * error text. The Find methods look names up by hash and answer -1 when nothing matches.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// A type of its own lets FromJson catch the failures raised by these checks without also
// swallowing unrelated runtime errors.
struct ControllerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a function that returns a value, as in ParameterType, ConditionMode
// and the stateIndex lambda, with no dummy return after it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ControllerError(where + ": " + what);
}

// Accepted as the "from" of a transition and refused as a state name, so the two can't be
// confused. As a "to" it fails like an unknown state, since no state can bear it.
const std::string kAnyState = "Any State";

// Refuses entries outside the known list, so a misspelling such as "treshold" fails the load
// instead of silently leaving the default in place.
void CheckKeys(const Json& obj, const std::string& where,
               std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Fail(where, "unknown entry \"" + it.key() + "\"");
  }
}

// The fallback applies just to a missing key: an entry that is present with another type, null
// included, fails even when it is optional. An empty text counts as present and satisfies
// `required`.
std::string Text(const Json& obj, const char* key, const std::string& where, bool required,
                 std::string fallback = {}) {
  if (!obj.contains(key)) {
    if (required) Fail(where, std::string("needs a \"") + key + "\"");
    return fallback;
  }
  if (!obj[key].is_string()) Fail(where + "." + key, "expects a text");
  return obj[key].get<std::string>();
}

float Number(const Json& obj, const char* key, const std::string& where, float fallback) {
  // The key has to be tested first, because operator[] on a const Json must not be given a missing
  // key.
  if (!obj.contains(key)) return fallback;
  const Json& v = obj[key];
  // Booleans are taken as numbers, so a threshold of true reads as 1 and false as 0.
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  if (!v.is_number()) Fail(where + "." + key, "expects a number");
  const float f = v.get<float>();
  // Checked after the conversion to float: 1e300 is finite as a double but not as a float.
  if (!std::isfinite(f)) Fail(where + "." + key, "expects a finite number");
  return f;
}

bool Flag(const Json& obj, const char* key, const std::string& where, bool fallback) {
  if (!obj.contains(key)) return fallback;
  if (!obj[key].is_boolean()) Fail(where + "." + key, "expects true or false");
  return obj[key].get<bool>();
}

// Keeps the trailing slash so that a file name can be appended directly: "anim/Hero.json" gives
// "anim/", and a bare "Hero.json" gives an empty text. Both kinds of slash count.
std::string Directory(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

AnimatorControllerParameterType ParameterType(const std::string& s, const std::string& where) {
  if (s == "Float") return AnimatorControllerParameterType::Float;
  if (s == "Int") return AnimatorControllerParameterType::Int;
  if (s == "Bool") return AnimatorControllerParameterType::Bool;
  if (s == "Trigger") return AnimatorControllerParameterType::Trigger;
  Fail(where, "unknown parameter type '" + s + "' (Float, Int, Bool or Trigger)");
}

AnimatorConditionMode ConditionMode(const std::string& s, const std::string& where) {
  if (s == "If") return AnimatorConditionMode::If;
  if (s == "IfNot") return AnimatorConditionMode::IfNot;
  if (s == "Greater") return AnimatorConditionMode::Greater;
  if (s == "Less") return AnimatorConditionMode::Less;
  if (s == "Equals") return AnimatorConditionMode::Equals;
  if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
  Fail(where, "unknown condition mode '" + s + "' (If, IfNot, Greater, Less, Equals or NotEqual)");
}

// Either form of clip ends as a loaded clip or a thrown error, never as null. One bad clip
// therefore fails the whole controller. With the controller at "anim/Hero.json", "./Walk.json"
// becomes "anim/Walk.json".
std::shared_ptr<const AnimationClip> ReadClip(const Json& entry, const std::string& where,
                                              const std::string& file) {
  std::string error;
  std::shared_ptr<const AnimationClip> clip;
  if (entry.is_object()) {
    clip = AnimationClip::FromJson(entry, file + " (" + where + ")", error);
  } else if (entry.is_string()) {
    std::string path = entry.get<std::string>();
    // "./Walk.json" sits next to the controller; anything else is an asset path.
    if (path.rfind("./", 0) == 0) path = Directory(file) + path.substr(2);
    clip = AnimationClip::Load(path, error);
  } else {
    Fail(where, "expects a clip file path or an inline clip object");
  }
  if (!clip) Fail(where, "clip did not load: " + error);
  return clip;
}

// Holds the outcome of one load: a controller with an empty error, or a null controller with the
// reason. Load tells a cached failure by its non-empty error.
struct CacheEntry {
  std::shared_ptr<const AnimatorController> controller;
  std::string error;
};
std::mutex gCacheMutex;
// Built on first use. The reference must be used only while gCacheMutex is held, as Load and
// ClearCache do.
std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

}  // namespace

// Both paths give the same index because FromJson refuses a second parameter with the same hash.
// The index stays valid for the controller's life, which is why conditions and speed parameters
// can store it.
int AnimatorController::FindParameter(int nameHash) const {
  // Controllers have a handful of parameters, asked for by every character
  // every frame: a scan beats hashing the key again.
  if (parameters.size() <= 16) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
      if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
  }
  auto it = parameterByHash_.find(nameHash);
  return it == parameterByHash_.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(const std::string& n) const {
  return FindParameter(Animator::StringToHash(n));
}

int AnimatorController::FindState(int layer, const std::string& nameOrFullPath) const {
  return FindState(layer, Animator::StringToHash(nameOrFullPath));
}

// Matches the short or the full path hash, so "Walk" and "Base Layer.Walk" find the same state.
// The first match in file order wins, and a layer out of range gives -1 instead of an error.
int AnimatorController::FindState(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash)
      return static_cast<int>(i);
  return -1;
}

// Works on a local object that is dropped on failure, so a caller gets a complete controller or
// null. `error` is written on failure alone and keeps its old content on success, so pass in an
// empty text if you test it afterwards.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& j,
                                                                       const std::string& file,
                                                                       std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  try {
    if (!j.is_object()) Fail("controller", "a controller is one object");
    CheckKeys(j, "controller", {"name", "parameters", "layers", "comment"});
    c->name = Text(j, "name", "controller", false);
    if (c->name.empty()) {
      // An unnamed controller is called after its file.
      c->name = file.substr(file.find_last_of("/\\") + 1);
      if (const auto dot = c->name.find('.'); dot != std::string::npos) c->name.resize(dot);
    }

    if (j.contains("parameters")) {
      const Json& ps = j["parameters"];
      if (!ps.is_array()) Fail("parameters", "expects a list of parameters");
      for (std::size_t i = 0; i < ps.size(); ++i) {
        const std::string w = "parameters[" + std::to_string(i) + "]";
        const Json& p = ps[i];
        if (!p.is_object()) Fail(w, "a parameter is an object");
        CheckKeys(p, w, {"name", "type", "default"});
        Parameter param;
        param.name = Text(p, "name", w, true);
        param.nameHash = Animator::StringToHash(param.name);
        param.type = ParameterType(Text(p, "type", w, true), w + ".type");
        if (c->parameterByHash_.count(param.nameHash))
          Fail(w, "parameter '" + param.name + "' is listed twice");
        switch (param.type) {
          case AnimatorControllerParameterType::Float:
            param.defaultFloat = Number(p, "default", w, 0);
            break;
          case AnimatorControllerParameterType::Int: {
            const float d = Number(p, "default", w, 0);
            // Number delivers a float, so 3 and 3.0 both pass while 2.5 is refused rather than
            // truncated to 2.
            if (d != std::floor(d)) Fail(w + ".default", "expects a whole number");
            param.defaultInt = static_cast<int>(d);
            break;
          }
          case AnimatorControllerParameterType::Bool:
            param.defaultBool = Flag(p, "default", w, false);
            break;
          case AnimatorControllerParameterType::Trigger:
            param.defaultBool = Flag(p, "default", w, false);
            break;
        }
        // The index is taken before the push, so the first parameter maps to 0. Map and list must
        // grow together, since FindParameter uses one or the other depending on their size and is
        // already called further down.
        c->parameterByHash_[param.nameHash] = static_cast<int>(c->parameters.size());
        c->parameters.push_back(std::move(param));
      }
    }

    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
      Fail("controller", "needs a \"layers\" list with at least one layer");
    const Json& ls = j["layers"];
    for (std::size_t li = 0; li < ls.size(); ++li) {
      const std::string lw = "layers[" + std::to_string(li) + "]";
      const Json& l = ls[li];
      if (!l.is_object()) Fail(lw, "a layer is an object");
      CheckKeys(l, lw, {"name", "weight", "mask", "defaultState", "states", "transitions"});
      Layer layer;
      // Default names take part in the duplicate check below: if the first layer is called "Layer
      // 1", an unnamed second layer fails.
      layer.name =
          Text(l, "name", lw, false, li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
      // An out-of-range weight is pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0.
      layer.weight = std::clamp(Number(l, "weight", lw, 1), 0.0f, 1.0f);
      if (l.contains("mask")) {
        if (!l["mask"].is_array()) Fail(lw + ".mask", "expects a list of bone paths");
        for (const Json& m : l["mask"]) {
          if (!m.is_string()) Fail(lw + ".mask", "expects a list of bone paths");
          layer.mask.push_back(m.get<std::string>());
        }
      }
      if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
        Fail(lw, "needs a \"states\" list with at least one state");
      const Json& ss = l["states"];
      for (std::size_t si = 0; si < ss.size(); ++si) {
        const std::string sw = lw + ".states[" + std::to_string(si) + "]";
        const Json& s = ss[si];
        if (!s.is_object()) Fail(sw, "a state is an object");
        CheckKeys(s, sw, {"name", "clip", "speed", "loop", "speedParameter"});
        State state;
        state.name = Text(s, "name", sw, true);
        if (state.name == kAnyState) Fail(sw, "\"Any State\" is reserved");
        state.shortNameHash = Animator::StringToHash(state.name);
        state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
        for (const State& other : layer.states)
          if (other.name == state.name) Fail(sw, "state '" + state.name + "' is listed twice");
        // A missing clip and an explicit null both leave an empty state, whose length() is 1
        // second.
        if (s.contains("clip") && !s["clip"].is_null()) {
          state.clip = ReadClip(s["clip"], sw + ".clip", file);
          // Clips are compared by pointer, so two states sharing one clip object add it to the
          // list once.
          if (std::find(c->animationClips.begin(), c->animationClips.end(), state.clip) ==
              c->animationClips.end())
            c->animationClips.push_back(state.clip);
        }
        state.speed = Number(s, "speed", sw, 1);
        state.loop = Flag(s, "loop", sw, state.clip ? state.clip->isLooping : false);
        if (s.contains("speedParameter")) {
          const std::string pn = Text(s, "speedParameter", sw, true);
          // Resolved to an index now, which works because all parameters have been read by this
          // point.
          state.speedParameter = c->FindParameter(pn);
          if (state.speedParameter < 0 ||
              c->parameters[static_cast<std::size_t>(state.speedParameter)].type !=
                  AnimatorControllerParameterType::Float)
            Fail(sw + ".speedParameter", "'" + pn + "' is no float parameter");
        }
        layer.states.push_back(std::move(state));
      }
      // Set up after the states loop because it searches the finished list. It compares plain
      // names, so a "to" written as "Base Layer.Walk" is not found.
      auto stateIndex = [&](const std::string& n, const std::string& w) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
          if (layer.states[i].name == n) return static_cast<int>(i);
        Fail(w, "no state '" + n + "' in layer '" + layer.name + "'");
      };
      if (l.contains("defaultState"))
        layer.defaultState = stateIndex(Text(l, "defaultState", lw, true), lw + ".defaultState");

      if (l.contains("transitions")) {
        const Json& ts = l["transitions"];
        if (!ts.is_array()) Fail(lw + ".transitions", "expects a list of transitions");
        for (std::size_t ti = 0; ti < ts.size(); ++ti) {
          const std::string tw = lw + ".transitions[" + std::to_string(ti) + "]";
          const Json& t = ts[ti];
          if (!t.is_object()) Fail(tw, "a transition is an object");
          CheckKeys(t, tw,
                    {"from", "to", "conditions", "hasExitTime", "exitTime", "duration",
                     "fixedDuration", "offset", "canTransitionToSelf"});
          Transition tr;
          const std::string from = Text(t, "from", tw, true);
          tr.from = from == kAnyState ? -1 : stateIndex(from, tw + ".from");
          tr.to = stateIndex(Text(t, "to", tw, true), tw + ".to");
          tr.hasExitTime = Flag(t, "hasExitTime", tw, false);
          tr.exitTime = Number(t, "exitTime", tw, 1);
          tr.duration = std::max(0.0f, Number(t, "duration", tw, 0));
          tr.fixedDuration = Flag(t, "fixedDuration", tw, true);
          tr.offset = Number(t, "offset", tw, 0);
          tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", tw, true);
          // Together with the check for empty conditions below, this means an any-state transition
          // has at least one condition.
          if (tr.from == -1 && tr.hasExitTime)
            Fail(tw, "a transition from \"Any State\" cannot wait for an exit time");
          if (t.contains("conditions")) {
            const Json& cs = t["conditions"];
            if (!cs.is_array()) Fail(tw + ".conditions", "expects a list of conditions");
            for (std::size_t ci = 0; ci < cs.size(); ++ci) {
              const std::string cw = tw + ".conditions[" + std::to_string(ci) + "]";
              const Json& cj = cs[ci];
              if (!cj.is_object()) Fail(cw, "a condition is an object");
              CheckKeys(cj, cw, {"parameter", "mode", "threshold"});
              Condition cond;
              const std::string pn = Text(cj, "parameter", cw, true);
              cond.parameter = c->FindParameter(pn);
              if (cond.parameter < 0) Fail(cw + ".parameter", "no parameter '" + pn + "'");
              cond.mode = ConditionMode(Text(cj, "mode", cw, true), cw + ".mode");
              cond.threshold = Number(cj, "threshold", cw, 0);
              const auto type = c->parameters[static_cast<std::size_t>(cond.parameter)].type;
              const bool flag = type == AnimatorControllerParameterType::Bool ||
                                type == AnimatorControllerParameterType::Trigger;
              // If and IfNot need a Bool or Trigger, Equals and NotEqual need an Int, and Greater
              // and Less take a Float or an Int. Equals on a Float parameter therefore fails the
              // load.
              const bool fits = (cond.mode == AnimatorConditionMode::If ||
                                 cond.mode == AnimatorConditionMode::IfNot)
                                    ? flag
                                : (cond.mode == AnimatorConditionMode::Equals ||
                                   cond.mode == AnimatorConditionMode::NotEqual)
                                    ? type == AnimatorControllerParameterType::Int
                                    : !flag;
              if (!fits)
                Fail(cw + ".mode", "mode '" + Text(cj, "mode", cw, true) +
                                       "' does not apply to parameter '" + pn + "'");
              tr.conditions.push_back(cond);
            }
          }
          if (!tr.hasExitTime && tr.conditions.empty())
            Fail(tw, "a transition without exit time needs at least one condition");
          layer.transitions.push_back(std::move(tr));
        }
        // Transitions from any state are tried before those of the current state.
        std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                              [](const Transition& tr) { return tr.from == -1; });
      }
      // Built after the partition, because it stores positions in the reordered list; moving
      // transitions later would make them point at the wrong ones. It is sized even without
      // transitions, so each state has an entry, possibly empty.
      layer.transitionsFrom.resize(layer.states.size());
      for (std::size_t si = 0; si < layer.states.size(); ++si)
        for (std::size_t ti = 0; ti < layer.transitions.size(); ++ti) {
          const Transition& tr = layer.transitions[ti];
          const int from = static_cast<int>(si);
          // A transition with a source state is listed for that state alone, whatever its
          // canTransitionToSelf says. One from any state is listed everywhere, except at its own
          // destination when canTransitionToSelf is off: with `to` 2, states 0 and 1 get it and
          // state 2 does not.
          if (tr.from >= 0 ? tr.from == from : tr.to != from || tr.canTransitionToSelf)
            layer.transitionsFrom[si].push_back(static_cast<int>(ti));
        }
      // Runs before the push, or the layer would be compared with itself.
      for (const Layer& other : c->layers)
        if (other.name == layer.name) Fail(lw, "layer '" + layer.name + "' is listed twice");
      c->layers.push_back(std::move(layer));
    }
  } catch (const ControllerError& e) {
    error = file + ": " + e.what();
    return nullptr;
  } catch (const Json::exception& e) {
    error = file + ": " + e.what();
    return nullptr;
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& assetPath,
                                                                   std::string& error,
                                                                   bool* alreadyReported) {
  if (alreadyReported) *alreadyReported = false;
  // The resolved path is the key, so different spellings that resolve alike share one entry.
  const std::string key = Assets::Resolve(assetPath);
  {
    // The lock covers the lookup but not the reading and parsing below, so a slow load doesn't
    // block other callers. Two threads may then load the same file at once.
    std::lock_guard<std::mutex> lock(gCacheMutex);
    auto it = Cache().find(key);
    if (it != Cache().end()) {
      error = it->second.error;
      if (alreadyReported) *alreadyReported = !error.empty();
      return it->second.controller;
    }
  }
  CacheEntry entry;
  std::string readError;
  if (auto text = Assets::ReadText(assetPath, &readError, FileKind::AnimatorController)) {
    SceneFile::Parsed parsed = SceneFile::ParseText(assetPath, *text);
    if (!parsed.ok())
      entry.error = parsed.error;
    else
      entry.controller = FromJson(SceneFile::DocumentJson(parsed), assetPath, entry.error);
  } else {
    entry.error = readError.empty() ? assetPath + ": cannot be read" : readError;
  }
  std::lock_guard<std::mutex> lock(gCacheMutex);
  // Copied before the entry is moved into the map. emplace leaves an existing entry alone, so when
  // another thread stored its controller first, that one is returned and animators share a single
  // object.
  error = entry.error;
  return Cache().emplace(key, std::move(entry)).first->second.controller;
}

// Drops remembered failures too, so a corrected file is read again at the next Load. Controllers
// still in use live on through their shared pointers.
void AnimatorController::ClearCache() {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  Cache().clear();
}

}  // namespace Engine
