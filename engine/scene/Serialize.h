// Reading and writing settings from and to JSON. Files that only register
// types include TypeRegistration.h; this is for the readers themselves.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/TypeRegistration.h"

namespace Engine {

using Json = nlohmann::json;

// Where a reference in a file points, before the objects exist.
struct PendingRef {
  // The whole JSON object of the reference, kept so that its target can be looked up later.
  Json refJson;
  std::string where;  // object path and setting, for messages
  // Called with the object found, or with null to clear the reference. The readers below capture
  // the address of the Ref itself, so that Ref must stay where it is until this has run.
  std::function<bool(Object* target, std::string& error)> assign;
};

// State shared by all readers of one load or copy. Errors pile up here besides the false a reader
// returns, and references are queued in `pending` instead of being set at once.
struct ReadContext {
  std::string file;
  std::string where;  // "Level/Star: StarController.walkSpeed"
  std::vector<std::string> errors;
  std::vector<PendingRef> pending;
  // Copies made by Instantiate: instance id of an original -> its stand-in.
  const std::unordered_map<int, Object*>* idMap = nullptr;
  // Copies re-read what their originals hold, which code may have set to
  // values no file may state; only what files say is held to the ranges.
  bool checkRanges = true;

  // With file "a.json" the result reads "a.json: Level/Star: StarController.walkSpeed: expects a
  // number, not a text". Without a file name the message starts at the path.
  void Error(const std::string& message) {
    errors.push_back((file.empty() ? std::string() : file + ": ") + where + ": " + message);
  }
};

// Filled by the reference writers, which store just an instance id in the JSON; the map leads from
// that id back to the object. The pointers do not own anything.
struct WriteContext {
  // Objects referenced by what was written, by instance id.
  std::unordered_map<int, Object*> referenced;
};

// A name or number of the enumeration `type`, as its registered value.
bool ReadEnumValue(const Json& j, std::type_index type, int& value, ReadContext& ctx);

const char* JsonKind(const Json& j);
// Refuses a number of `j` (or of the list `j`) outside `range`.
bool CheckRange(const Json& j, const NumberRange& range, ReadContext& ctx);
// Only adds the message; the caller has to return false itself.
void OutOfRange(const Json& j, const std::string& allowed, ReadContext& ctx);

// Generic reader for registered settings structs.
bool ReadStruct(const Json& j, void* target, const TypeInfo& info, ReadContext& ctx);
Json WriteStruct(const void* target, const TypeInfo& info, WriteContext& ctx);

// A type without a specialisation below is taken for a registered settings struct and looked up at
// run time, so a forgotten registration shows as a read error, not a compile error. The second
// parameter exists for the enable_if specialisations.
template <class T, class = void>
struct Serial {
  static std::string Label() { return "settings struct"; }
  static bool Read(const Json& j, T& value, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(T)));
    if (!info) {
      ctx.Error("a setting of an unregistered type cannot be read");
      return false;
    }
    return ReadStruct(j, &value, *info, ctx);
  }
  static Json Write(const T& value, WriteContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(T)));
    // An unregistered struct is written as JSON null.
    return info ? WriteStruct(&value, *info, ctx) : Json();
  }
};

template <>
struct Serial<bool> {
  static std::string Label() { return "true or false"; }
  static bool Read(const Json& j, bool& v, ReadContext& ctx) {
    if (j.is_boolean()) {
      v = j.get<bool>();
      return true;
    }
    // 0 and 1 are accepted as well, but only as integers: 2 and 1.0 are both refused.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
      v = j.get<long long>() == 1;
      return true;
    }
    ctx.Error("expects true or false, not " + std::string(JsonKind(j)));
    return false;
  }
  static Json Write(const bool& v, WriteContext&) { return v; }
};

// JSON numbers arrive in three forms, unsigned, signed and floating, and each is compared with the
// limits of T in its own type before the cast. `v` is untouched on failure. bool is left out
// because it has its own reader.
template <class T>
struct Serial<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Label() { return "whole number"; }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    using Limits = std::numeric_limits<T>;
    // Returns false so that callers can report and leave in one statement. The limits pass through
    // double, so those shown for 64-bit types may be rounded.
    const auto refuse = [&] {
      OutOfRange(j,
                 NumberRange{static_cast<double>(Limits::min()), static_cast<double>(Limits::max())}
                     .Describe(),
                 ctx);
      return false;
    };
    // Must come before the is_number_integer test, which is true for unsigned numbers too.
    if (j.is_number_unsigned()) {
      const auto x = j.get<unsigned long long>();
      if (x > static_cast<unsigned long long>(Limits::max())) return refuse();
      v = static_cast<T>(x);
      return true;
    }
    if (j.is_number_integer()) {
      const auto x = j.get<long long>();
      // For an unsigned char, -1 fails the first test and 256 the second. The upper limit is
      // compared as unsigned because the maximum of unsigned long long would become -1 as a long
      // long.
      if (x < static_cast<long long>(Limits::min()) ||
          (x > 0 &&
           static_cast<unsigned long long>(x) > static_cast<unsigned long long>(Limits::max())))
        return refuse();
      v = static_cast<T>(x);
      return true;
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      // 3.0 passes and 2.5 does not. NaN is unequal to its own floor and stops here; an infinity
      // equals its floor and is caught by the range test that follows.
      if (d != std::floor(d)) {
        ctx.Error("expects a whole number, not " + j.dump());
        return false;
      }
      // The upper end as a double is one past the largest value (exact for
      // 64-bit types too, where the largest value itself does not round).
      if (!(d >= static_cast<double>(Limits::min()) &&
            d < static_cast<double>(Limits::max() / 2 + 1) * 2.0))
        return refuse();
      // Converting a double outside the range of T is undefined, so the cast has to stay behind
      // that test. For a signed char the bound works out as (127 / 2 + 1) * 2 = 128, which lets
      // 127 through and stops 128.
      v = static_cast<T>(d);
      return true;
    }
    ctx.Error("expects a whole number, not " + std::string(JsonKind(j)));
    return false;
  }
  static Json Write(const T& v, WriteContext&) { return v; }
};

template <class T>
struct Serial<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Label() { return "number"; }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_number()) {
      ctx.Error("expects a number, not " + std::string(JsonKind(j)));
      return false;
    }
    const double d = j.get<double>();
    // Infinities come only from copies; a file's number too large for T
    // would otherwise turn into one (or worse, for a float) on the way in.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())) &&
        (ctx.checkRanges || !std::isinf(d))) {
      // 1e39 is a valid double but above the largest float, about 3.4e38, so it is refused for a
      // float even in a copy. NaN fails the comparison as well and is refused in both modes; an
      // infinity passes when checkRanges is off.
      OutOfRange(j, "a finite number", ctx);
      return false;
    }
    v = static_cast<T>(d);
    return true;
  }
  static Json Write(const T& v, WriteContext&) { return v; }
};

template <>
struct Serial<std::string> {
  static std::string Label() { return "text"; }
  static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) {
      ctx.Error("expects a text, not " + std::string(JsonKind(j)));
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
};

// Reads names or numbers but writes the number, so the output does not depend on which names are
// registered. Reading goes through int, which limits the values that can come in.
template <class E>
struct Serial<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Label() { return "enumeration value"; }
  static bool Read(const Json& j, E& v, ReadContext& ctx) {
    int value = 0;
    if (!ReadEnumValue(j, std::type_index(typeid(E)), value, ctx)) return false;
    v = static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
    return true;
  }
  static Json Write(const E& v, WriteContext&) {
    return static_cast<long long>(static_cast<std::underlying_type_t<E>>(v));
  }
};

// Fixed-size float tuples: vectors, quaternions as Euler angles, colours, rects.
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                ReadContext& ctx, const char* what);

template <>
struct Serial<Vec2> {
  static std::string Label() { return "[x, y]"; }
  static bool Read(const Json& j, Vec2& v, ReadContext& c) {
    // Passes the address of the first member as an array of floats, so x and y must lie next to
    // each other in that order. The other float tuples rely on the same layout.
    return ReadFloats(j, &v.x, 2, 2, c, "[x, y]");
  }
  static Json Write(const Vec2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct Serial<Vec3> {
  static std::string Label() { return "[x, y, z]"; }
  static bool Read(const Json& j, Vec3& v, ReadContext& c) {
    return ReadFloats(j, &v.x, 3, 3, c, "[x, y, z]");
  }
  static Json Write(const Vec3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct Serial<Vec4> {
  static std::string Label() { return "[x, y, z, w]"; }
  static bool Read(const Json& j, Vec4& v, ReadContext& c) {
    return ReadFloats(j, &v.x, 4, 4, c, "[x, y, z, w]");
  }
  static Json Write(const Vec4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct Serial<Vec2Int> {
  static std::string Label() { return "[x, y] whole numbers"; }
  static bool Read(const Json& j, Vec2Int& v, ReadContext& c);
  static Json Write(const Vec2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct Serial<Vec3Int> {
  static std::string Label() { return "[x, y, z] whole numbers"; }
  static bool Read(const Json& j, Vec3Int& v, ReadContext& c);
  static Json Write(const Vec3Int& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
// Euler degrees [x, y, z], or a quaternion {"x":..,"y":..,"z":..,"w":..}.
template <>
struct Serial<Quat> {
  static std::string Label() { return "Euler angles [x, y, z]"; }
  static bool Read(const Json& j, Quat& v, ReadContext& c);
  static Json Write(const Quat& v, WriteContext&);
};
// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Serial<Color> {
  static std::string Label() { return "colour"; }
  static bool Read(const Json& j, Color& v, ReadContext& c);
  static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct Serial<Rect> {
  static std::string Label() { return "[x, y, width, height]"; }
  static bool Read(const Json& j, Rect& v, ReadContext& c) {
    // Fills x, y, width and height through one pointer; reordering the members of Rect would
    // silently mix them up.
    return ReadFloats(j, &v.x, 4, 4, c, "[x, y, width, height]");
  }
  static Json Write(const Rect& v, WriteContext&) {
    return Json::array({v.x, v.y, v.width, v.height});
  }
};

// The new list is built aside and replaces `v` only when every element was read, so a failed read
// leaves the old list whole. T must be default-constructible.
template <class T>
struct Serial<std::vector<T>> {
  static std::string Label() { return "list of " + Serial<T>::Label(); }
  static bool Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expects a list, not " + std::string(JsonKind(j)));
      return false;
    }
    std::vector<T> out(j.size());
    const std::string where = ctx.where;
    // Marks where this list's references begin, so that a failure drops those and keeps the ones
    // queued earlier by other settings.
    const std::size_t pendingBefore = ctx.pending.size();
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.where = where + "[" + std::to_string(i) + "]";
      ok = Serial<T>::Read(j[i], out[i], ctx) && ok;
    }
    ctx.where = where;
    if (!ok) {
      // Those references point into `out`, which is about to go.
      ctx.pending.resize(pendingBefore);
      return false;
    }
    // References into the list were recorded against `out`; move keeps the buffer.
    v = std::move(out);
    // From here until the pending references are assigned, the list must not be resized, since
    // they hold addresses of its elements.
    return true;
  }
  // An empty list is written as [], not null, so the reader accepts it again.
  static Json Write(const std::vector<T>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const T& x : v) a.push_back(Serial<T>::Write(x, ctx));
    return a;
  }
};

// Unlike the vector reader, this one fills the array in place: after a failure some elements may
// hold new values. References queued here point straight into `v`, which outlives the call, so
// they need no removal.
template <class T, std::size_t N>
struct Serial<std::array<T, N>> {
  static std::string Label() { return "list of " + std::to_string(N) + " " + Serial<T>::Label(); }
  static bool Read(const Json& j, std::array<T, N>& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
      ctx.Error("expects a list of " + std::to_string(N) + " values");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < N; ++i) ok = Serial<T>::Read(j[i], v[i], ctx) && ok;
    return ok;
  }
  static Json Write(const std::array<T, N>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const T& x : v) a.push_back(Serial<T>::Write(x, ctx));
    return a;
  }
};

// Turns whatever a reference named into the referenced type.
Object* ResolveRefTarget(Object* target, const std::type_info& wanted, const std::string& component,
                         const std::function<bool(Object*)>& accepts);

// Reading a reference other than null only queues it, because its target may not exist yet; `v`
// keeps its old value until the queued `assign` runs. Success therefore means the JSON has the
// right shape, not that the target was found.
template <class T>
struct Serial<Ref<T>> {
  static std::string Label() { return "reference"; }
  static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.Reset();
      return true;
    }
    if (!j.is_object()) {
      ctx.Error("expects a reference like {\"ref\": \"Path/To/Object\"}, not " +
                std::string(JsonKind(j)));
      return false;
    }
    Ref<T>* slot = &v;
    // The component name is optional and picks one component of the target. A "component" that is
    // not a string counts as absent.
    const std::string component = j.contains("component") && j["component"].is_string()
                                      ? j["component"].get<std::string>()
                                      : std::string();
    ctx.pending.push_back(PendingRef{
        j, ctx.where, [slot, component](Object* target, std::string& err) {
          if (!target) {
            slot->Reset();
            return true;
          }
          Object* found = ResolveRefTarget(target, typeid(T), component, [](Object* o) {
            return dynamic_cast<T*>(o) != nullptr;
          });
          // ResolveRefTarget returns a plain Object, so it is cast to T here; a null result or a
          // failed cast ends in the error below.
          T* typed = found ? dynamic_cast<T*>(found) : nullptr;
          if (!typed) {
            err = "the referenced object has no " +
                  (component.empty() ? std::string("component of the expected type") : component);
            return false;
          }
          *slot = typed;
          return true;
        }});
    return true;
  }
  // An empty reference is written as null, which the reader turns back into a reset.
  static Json Write(const Ref<T>& v, WriteContext& ctx) {
    T* p = v.Get();
    if (!p) return nullptr;
    Object* o = nullptr;
    // T may be an interface that does not derive from Object. It is then cast across at run time,
    // and an implementation that is not an Object is written as null.
    if constexpr (std::is_base_of_v<Object, T>)
      o = p;
    else
      o = dynamic_cast<Object*>(p);
    if (!o) return nullptr;
    ctx.referenced[o->GetInstanceID()] = o;
    // An instance id identifies an object only within the running program, so this form serves
    // copies made there; `referenced` holds the matching pointers.
    return Json{{"$id", o->GetInstanceID()}};
  }
};

// ------------------------------------------------------------ codecs

class ValueCodec {
 public:
  // Hides the value's type behind void pointers, so one interface serves fields of every type. The
  // pointer passed to Read and Write must address a live value of exactly the type the codec was
  // made for; nothing checks this at run time.
  virtual ~ValueCodec() = default;
  virtual std::string Label() const = 0;
  virtual bool Read(const Json& j, void* value, ReadContext& ctx) const = 0;
  virtual Json Write(const void* value, WriteContext& ctx) const = 0;
};

// Connects the compile-time Serial readers to the virtual interface. It has no state of its own,
// so one codec can serve many fields.
template <class M>
class SerialCodec final : public ValueCodec {
 public:
  std::string Label() const override { return Serial<M>::Label(); }
  bool Read(const Json& j, void* value, ReadContext& ctx) const override {
    return Serial<M>::Read(j, *static_cast<M*>(value), ctx);
  }
  Json Write(const void* value, WriteContext& ctx) const override {
    return Serial<M>::Write(*static_cast<const M*>(value), ctx);
  }
};

template <class M>
ValueCodecPtr ValueCodecOf() {
  // Instantiates the whole Serial<M> reader and writer for M, so the including source file pays
  // for compiling them.
  return std::make_shared<SerialCodec<M>>();
}

}  // namespace Engine
