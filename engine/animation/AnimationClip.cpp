/*
 * Turns JSON clip files into key lists, samples those lists at a given time, and computes how far
 * root motion has carried an object. Load looks in a process-wide cache first, otherwise reads the
 * file and hands its JSON to FromJson, whose helpers throw at the first wrong entry; FromJson
 * catches that and returns null with a text. Sampling searches by time and depends on the
 * ascending order the parser enforces, so clips built by other means must keep it too. The cache
 * is shared between threads under one mutex, and the clips it hands out are const.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Math.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; FromJson turns it into the error text.
struct ClipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Never returns, so code after a check can use the value without a further test. `where` is a path
// in the file, as in "curves[2].rotation[0]: key times must not decrease".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ClipError(where + ": " + what);
}

float Number(const Json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, "expects a number");
  const float v = j.get<float>();
  // A JSON number such as 1e39 is too large for a float and becomes infinity; letting it in would
  // spoil the time comparisons and the interpolation.
  if (!std::isfinite(v)) Fail(where, "expects a finite number");
  return v;
}

// Keys are [time, values...]; `counts` lists the accepted value counts.
std::vector<float> Key(const Json& j, const std::string& where, std::initializer_list<int> counts,
                       const char* shape) {
  if (!j.is_array()) Fail(where, std::string("a key is a list ") + shape);
  bool fits = false;
  for (int c : counts) fits = fits || j.size() == static_cast<std::size_t>(c + 1);
  if (!fits) Fail(where, std::string("a key is a list ") + shape);
  std::vector<float> v;
  for (std::size_t i = 0; i < j.size(); ++i)
    v.push_back(Number(j[i], where + "[" + std::to_string(i) + "]"));
  return v;
}

void CheckAscending(float previous, float time, const std::string& where) {
  if (time < 0) Fail(where, "key times cannot be negative");
  // Equal times are allowed and make a sudden jump from one value to the next.
  if (time < previous) Fail(where, "key times must not decrease");
}

std::vector<AnimationClip::RotationKey> RotationKeys(const Json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "expects a list of rotation keys");
  std::vector<AnimationClip::RotationKey> keys;
  float last = 0;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string w = where + "[" + std::to_string(i) + "]";
    const auto k = Key(j[i], w, {3, 4}, "[time, x, y, z] (Euler degrees) or [time, x, y, z, w]");
    CheckAscending(last, k[0], w);
    last = k[0];
    // The file puts w last while the Quat constructor takes it first. Four numbers are a time and
    // Euler angles, five a time and a quaternion.
    Quat q = k.size() == 4 ? Mathf::Euler(k[1], k[2], k[3]) : Quat(k[4], k[1], k[2], k[3]);
    if (glm::length(q) < 1e-6f) Fail(w, "a quaternion key cannot be zero");
    keys.push_back({k[0], glm::normalize(q)});
  }
  return keys;
}

std::vector<AnimationClip::PositionKey> PositionKeys(const Json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "expects a list of position keys");
  std::vector<AnimationClip::PositionKey> keys;
  float last = 0;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string w = where + "[" + std::to_string(i) + "]";
    const auto k = Key(j[i], w, {3}, "[time, x, y, z]");
    CheckAscending(last, k[0], w);
    last = k[0];
    keys.push_back({k[0], Vec3(k[1], k[2], k[3])});
  }
  return keys;
}

// Degrees stay as written, without wrapping, so keys of 0 and 720 mean two full turns.
std::vector<AnimationClip::YawKey> YawKeys(const Json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "expects a list of yaw keys");
  std::vector<AnimationClip::YawKey> keys;
  float last = 0;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string w = where + "[" + std::to_string(i) + "]";
    const auto k = Key(j[i], w, {1}, "[time, degrees]");
    CheckAscending(last, k[0], w);
    last = k[0];
    keys.push_back({k[0], k[1]});
  }
  return keys;
}

// A misspelled entry is reported here instead of being ignored in silence. "comment" is on the
// clip's list, but FromJson does not read it.
void CheckKeys(const Json& obj, const std::string& where,
               std::initializer_list<const char*> known) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Fail(where, "unknown entry \"" + it.key() + "\"");
  }
}

// Index of the last key at or before t, for keys sorted by time.
template <class K>
std::size_t Segment(const std::vector<K>& keys, float t) {
  // Finds the first key later than t and steps back one. Times 0, 1, 1, 2 with t = 1 give index 2,
  // the later of the equal keys.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
  return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin() - 1);
}

// Holds the first value before the keys and the last one after them, and blends between two
// neighbours otherwise. With no keys the fallback stands in, which each caller picks to mean no
// change.
template <class K, class V, class Mix>
V SampleKeys(const std::vector<K>& keys, float t, V fallback, V K::*field, Mix mix) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return keys.front().*field;
  if (t >= keys.back().time) return keys.back().*field;
  // The returns above leave t strictly before the last key, so i + 1 is a valid index.
  const std::size_t i = Segment(keys, t);
  const K& a = keys[i];
  const K& b = keys[i + 1];
  const float span = b.time - a.time;
  // Keys at 1 and 3 with t = 1.5 give (1.5 - 1) / 2 = 0.25.
  const float u = span > 0 ? (t - a.time) / span : 1.0f;
  return mix(a.*field, b.*field, u);
}

struct CacheEntry {
  std::shared_ptr<const AnimationClip> clip;
  std::string error;
};
std::mutex gCacheMutex;
// Created on first use, so it also works when called while other statics are being initialized.
// Hold gCacheMutex for as long as the reference or an iterator from it is in use.
std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

}  // namespace

bool AnimationClip::hasRootMotion() const {
  return rootVelocity != Vec3(0) || rootYawVelocity != 0 || !rootPosition.empty() ||
         !rootYaw.empty();
}

Quat AnimationClip::SampleRotation(const Curve& curve, float time) {
  return SampleKeys(curve.rotation, time, Quat(1, 0, 0, 0), &RotationKey::value,
                    [](Quat a, Quat b, float u) { return Mathf::SlerpUnclamped(a, b, u); });
}

Vec3 AnimationClip::SamplePosition(const Curve& curve, float time) {
  return SampleKeys(curve.position, time, Vec3(0), &PositionKey::value,
                    [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; });
}

// The fallback is 1, not 0, since a zero scale would collapse the bone.
Vec3 AnimationClip::SampleScale(const Curve& curve, float time) {
  return SampleKeys(curve.scale, time, Vec3(1), &PositionKey::value,
                    [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; });
}

// Velocity grows with the total time, while keyed offsets add one whole clip per finished loop
// plus the part of the current one. With length 2, velocity 1 and keys rising evenly from 0 to 3
// over the clip, time 5 gives 5 + 2 * 3 + 1.5 = 12.5 when looping.
Vec3 AnimationClip::RootPositionAt(double time, bool loop) const {
  auto keyed = [&](float t) {
    return SampleKeys(rootPosition, t, Vec3(0), &PositionKey::value,
                      [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; });
  };
  if (length <= 0) return Vec3(0);
  if (!loop) {
    const float t = static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
    // Subtracting the value at 0 makes the offset start at zero even if the first key does not.
    return rootVelocity * t + (keyed(t) - keyed(0));
  }
  // floor, not truncation, keeps rest within the clip for negative times: -0.5 with length 2 is
  // loop -1 and rest 1.5. The split is done in double so that long playing times keep their
  // fraction.
  const double loops = std::floor(time / length);
  const float rest = static_cast<float>(time - loops * length);
  const Vec3 perLoop = keyed(length) - keyed(0);
  return rootVelocity * static_cast<float>(time) + perLoop * static_cast<float>(loops) +
         (keyed(rest) - keyed(0));
}

// Works like RootPositionAt, in degrees that are not wrapped: 90 degrees per second for 5 seconds
// of looping gives 450.
float AnimationClip::RootYawAt(double time, bool loop) const {
  auto keyed = [&](float t) {
    return SampleKeys(rootYaw, t, 0.0f, &YawKey::degrees,
                      [](float a, float b, float u) { return a + (b - a) * u; });
  };
  if (length <= 0) return 0;
  if (!loop) {
    const float t = static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
    return rootYawVelocity * t + (keyed(t) - keyed(0));
  }
  const double loops = std::floor(time / length);
  const float rest = static_cast<float>(time - loops * length);
  return rootYawVelocity * static_cast<float>(time) +
         (keyed(length) - keyed(0)) * static_cast<float>(loops) + (keyed(rest) - keyed(0));
}

// `error` is written only on failure. The clip is built in a local object, so a failure halfway
// leaves nothing half-filled with the caller.
std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& file,
                                                             std::string& error) {
  auto clip = std::make_shared<AnimationClip>();
  try {
    if (!j.is_object()) Fail("clip", "a clip is one object");
    CheckKeys(j, "clip",
              {"name", "length", "loop", "frameRate", "curves", "rootMotion", "events", "comment"});
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail("name", "expects a text");
      clip->name = j["name"].get<std::string>();
    }
    if (j.contains("loop")) {
      if (!j["loop"].is_boolean()) Fail("loop", "expects true or false");
      clip->isLooping = j["loop"].get<bool>();
    }
    if (j.contains("frameRate")) {
      clip->frameRate = Number(j["frameRate"], "frameRate");
      if (clip->frameRate <= 0) Fail("frameRate", "must be above 0");
    }
    // Latest key time over curves and root motion, used as the length when the file gives none.
    float lastKey = 0;
    if (j.contains("curves")) {
      const Json& cs = j["curves"];
      if (!cs.is_array()) Fail("curves", "expects a list of curves");
      for (std::size_t i = 0; i < cs.size(); ++i) {
        const std::string w = "curves[" + std::to_string(i) + "]";
        const Json& c = cs[i];
        if (!c.is_object()) Fail(w, "a curve is an object");
        CheckKeys(c, w, {"bone", "path", "rotation", "position", "scale"});
        Curve curve;
        if (c.contains("bone") == c.contains("path"))
          Fail(w, "a curve names either a humanoid \"bone\" or a \"path\"");
        if (c.contains("bone")) {
          if (!c["bone"].is_string()) Fail(w + ".bone", "expects a humanoid bone name");
          const auto bone = HumanBoneFromName(c["bone"].get<std::string>());
          if (!bone)
            Fail(w + ".bone", "'" + c["bone"].get<std::string>() + "' is no humanoid bone");
          curve.bone = *bone;
        } else {
          if (!c["path"].is_string() || c["path"].get<std::string>().empty())
            Fail(w + ".path", "expects the path of a bone below the animated object");
          curve.path = c["path"].get<std::string>();
        }
        if (c.contains("rotation")) curve.rotation = RotationKeys(c["rotation"], w + ".rotation");
        if (c.contains("position")) curve.position = PositionKeys(c["position"], w + ".position");
        if (c.contains("scale")) curve.scale = PositionKeys(c["scale"], w + ".scale");
        // An empty list counts as missing, so "rotation": [] alone is refused.
        if (curve.rotation.empty() && curve.position.empty() && curve.scale.empty())
          Fail(w, "a curve needs rotation, position or scale keys");
        if (!curve.rotation.empty()) lastKey = std::max(lastKey, curve.rotation.back().time);
        if (!curve.position.empty()) lastKey = std::max(lastKey, curve.position.back().time);
        if (!curve.scale.empty()) lastKey = std::max(lastKey, curve.scale.back().time);
        clip->curves.push_back(std::move(curve));
      }
    }
    if (j.contains("rootMotion")) {
      const Json& r = j["rootMotion"];
      if (!r.is_object()) Fail("rootMotion", "expects an object");
      CheckKeys(r, "rootMotion", {"velocity", "angularVelocity", "position", "yaw"});
      if (r.contains("velocity")) {
        const Json& v = r["velocity"];
        if (!v.is_array() || v.size() != 3) Fail("rootMotion.velocity", "expects [x, y, z]");
        clip->rootVelocity =
            Vec3(Number(v[0], "rootMotion.velocity[0]"), Number(v[1], "rootMotion.velocity[1]"),
                 Number(v[2], "rootMotion.velocity[2]"));
      }
      if (r.contains("angularVelocity"))
        clip->rootYawVelocity = Number(r["angularVelocity"], "rootMotion.angularVelocity");
      if (r.contains("position")) {
        clip->rootPosition = PositionKeys(r["position"], "rootMotion.position");
        if (!clip->rootPosition.empty())
          lastKey = std::max(lastKey, clip->rootPosition.back().time);
      }
      if (r.contains("yaw")) {
        clip->rootYaw = YawKeys(r["yaw"], "rootMotion.yaw");
        if (!clip->rootYaw.empty()) lastKey = std::max(lastKey, clip->rootYaw.back().time);
      }
    }
    // Has to come after curves and root motion, when lastKey is final. A given length may be
    // shorter than the last key.
    if (j.contains("length")) {
      clip->length = Number(j["length"], "length");
      if (clip->length <= 0) Fail("length", "must be above 0");
    } else {
      clip->length = lastKey > 0 ? lastKey : 1.0f;
    }
    if (j.contains("events")) {
      const Json& es = j["events"];
      if (!es.is_array()) Fail("events", "expects a list of events");
      for (std::size_t i = 0; i < es.size(); ++i) {
        const std::string w = "events[" + std::to_string(i) + "]";
        const Json& e = es[i];
        if (!e.is_object()) Fail(w, "an event is an object");
        CheckKeys(e, w, {"time", "function", "string", "float", "int"});
        AnimationEvent ev;
        if (!e.contains("time")) Fail(w, "an event needs a \"time\"");
        ev.time = Number(e["time"], w + ".time");
        if (!e.contains("function") || !e["function"].is_string())
          Fail(w, "an event needs a \"function\" name");
        ev.functionName = e["function"].get<std::string>();
        if (e.contains("string")) {
          if (!e["string"].is_string()) Fail(w + ".string", "expects a text");
          ev.stringParameter = e["string"].get<std::string>();
        }
        if (e.contains("float")) ev.floatParameter = Number(e["float"], w + ".float");
        if (e.contains("int")) {
          if (!e["int"].is_number_integer()) Fail(w + ".int", "expects a whole number");
          ev.intParameter = e["int"].get<int>();
        }
        clip->events.push_back(std::move(ev));
      }
    }
  } catch (const ClipError& e) {
    error = file + ": " + e.what();
    return nullptr;
  } catch (const Json::exception& e) {
    error = file + ": " + e.what();
    return nullptr;
  }
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& assetPath,
                                                         std::string& error) {
  const std::string key = Assets::Resolve(assetPath);
  {
    // Held for the lookup only; reading and parsing run unlocked so a slow file does not hold up
    // other threads.
    std::lock_guard<std::mutex> lock(gCacheMutex);
    auto it = Cache().find(key);
    if (it != Cache().end()) {
      error = it->second.error;
      return it->second.clip;
    }
  }
  CacheEntry entry;
  std::string readError;
  if (auto text = Assets::ReadText(assetPath, &readError, FileKind::AnimationClip)) {
    SceneFile::Parsed parsed = SceneFile::ParseText(assetPath, *text);
    if (!parsed.ok())
      entry.error = parsed.error;
    else
      entry.clip = FromJson(SceneFile::DocumentJson(parsed), assetPath, entry.error);
  } else {
    entry.error = readError.empty() ? assetPath + ": cannot be read" : readError;
  }
  if (entry.clip && entry.clip->name.empty()) {
    // A clip without a name is called after its file.
    auto named = std::make_shared<AnimationClip>(*entry.clip);
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
    // whole text.
    std::string base = assetPath.substr(assetPath.find_last_of("/\\") + 1);
    // Cuts at the first dot: "walk.anim.json" becomes "walk".
    if (const auto dot = base.find('.'); dot != std::string::npos) base = base.substr(0, dot);
    named->name = base;
    entry.clip = std::move(named);
  }
  std::lock_guard<std::mutex> lock(gCacheMutex);
  // Copied before the entry is moved from on the next line.
  error = entry.error;
  // If another thread stored the same key meanwhile, emplace keeps that entry and its clip is
  // returned, so callers share one object.
  return Cache().emplace(key, std::move(entry)).first->second.clip;
}

// Clips still held elsewhere stay alive through their shared pointers. The next Load reads its
// file again, which also gives failed files another try.
void AnimationClip::ClearCache() {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  Cache().clear();
}

}  // namespace Engine
