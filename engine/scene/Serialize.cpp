/*
 * Turns JSON into enumerations, integer and float tuples, rotations, colours and registered
 * structs, writes structs and rotations back, and finds the object that a stored reference means.
 * A reader reports failure twice: it adds a message to the ReadContext and returns false, and
 * lists and structs carry on with the next entry so that one pass collects several errors.
 * ReadContext::where is the shared path for those messages; code that extends it for an element
 * puts it back afterwards. Enumeration names live in one process-wide table, which must be filled
 * before names or range-checked numbers of a type can be read.
 */
#include "engine/scene/Serialize.h"

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
// With `flags` set, unions of the named bits are accepted as well as the named values themselves.
struct EnumValues {
  std::vector<std::pair<std::string, int>> names;
  bool flags = false;
};
std::map<std::type_index, EnumValues>& EnumTable() {
  // Built on the first call, so a registration made during static initialisation in another source
  // file still finds a constructed table.
  static std::map<std::type_index, EnumValues> table;
  return table;
}

// For names A=1 and B=2 this gives "A (1), B (2)", with ", or a sum of them" added for flags.
std::string AllowedValues(const EnumValues& e) {
  std::string list;
  for (const auto& [name, value] : e.names)
    list += (list.empty() ? "" : ", ") + name + " (" + std::to_string(value) + ")";
  return e.flags ? list + ", or a sum of them" : list;
}

// With flags 1, 2 and 4 the mask is 7: 5 passes, 8 has a bit outside it and fails. Zero passes for
// flags even when no name stands for it, while a negative number passes only if it is itself a
// named value.
bool IsEnumValue(const EnumValues& e, long long x) {
  long long bits = 0;
  for (const auto& [name, value] : e.names) {
    if (value == x) return true;
    bits |= value;
  }
  return e.flags && x >= 0 && (x & ~bits) == 0;
}
}  // namespace

void RegisterEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names,
                       bool flags) {
  // Registering a type again replaces its earlier names and flags.
  EnumTable()[type] = EnumValues{std::move(names), flags};
}

// Null means the type was not registered. Entries of a std::map stay where they are when others
// are added, so the pointer survives later registrations of other types.
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) {
  auto it = EnumTable().find(type);
  return it == EnumTable().end() ? nullptr : &it->second.names;
}

// Takes an exact, case-sensitive name or an integer; `value` is written on success only. A text
// for an unregistered type falls through to the "not a text" error, since there are no names to
// compare it with.
bool ReadEnumValue(const Json& j, std::type_index type, int& value, ReadContext& ctx) {
  auto it = EnumTable().find(type);
  const EnumValues* e = it == EnumTable().end() ? nullptr : &it->second;
  if (j.is_string() && e) {
    const std::string& text = j.get_ref<const std::string&>();
    for (const auto& [n, v] : e->names)
      if (n == text) {
        value = v;
        return true;
      }
    std::vector<std::string> known;
    std::string allowed;
    for (const auto& p : e->names) {
      known.push_back(p.first);
      allowed += (allowed.empty() ? "" : ", ") + p.first;
    }
    const std::string hint = TypeRegistry::Nearest(text, known);
    ctx.Error("unknown value '" + text + "' (allowed: " + allowed +
              (hint.empty() ? "" : "; did you mean '" + hint + "'?") + ")");
    return false;
  }
  if (!j.is_number_integer()) {
    ctx.Error("expects an enumeration value, not " + std::string(JsonKind(j)));
    return false;
  }
  // Unsigned numbers are compared as unsigned, because a huge one converted to long long could
  // turn negative and seem to fit. 3000000000 is above 2147483647, so it does not fit.
  const bool fits = j.is_number_unsigned()
                        ? j.get<unsigned long long>() <=
                              static_cast<unsigned long long>(std::numeric_limits<int>::max())
                        : j.get<long long>() >= std::numeric_limits<int>::min() &&
                              j.get<long long>() <= std::numeric_limits<int>::max();
  if (!ctx.checkRanges && fits) {
    value = j.get<int>();
    return true;
  }
  if (!e) {
    // Without the names there is no telling a value from garbage.
    ctx.Error("this enumeration has no registered values, so " + j.dump() + " cannot be checked");
    return false;
  }
  // `fits` is tested first, so the conversion to long long sees only numbers within int.
  if (!fits || !IsEnumValue(*e, j.get<long long>())) {
    OutOfRange(j, AllowedValues(*e), ctx);
    return false;
  }
  value = j.get<int>();
  return true;
}

// Lists are walked recursively, so a bad number in a nested list is reported under a path such as
// "[1][0]".
bool CheckRange(const Json& j, const NumberRange& range, ReadContext& ctx) {
  if (j.is_number()) {
    if (range.Contains(j.get<double>())) return true;
    OutOfRange(j, range.Describe(), ctx);
    return false;
  }
  if (!j.is_array()) return true;  // the reader names what is wrong with it
  const std::string where = ctx.where;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.where = where + "[" + std::to_string(i) + "]";
    // The call stands left of `&&` so that it still runs after an earlier element has failed.
    ok = CheckRange(j[i], range, ctx) && ok;
  }
  ctx.where = where;
  return ok;
}

void OutOfRange(const Json& j, const std::string& allowed, ReadContext& ctx) {
  ctx.Error(j.dump() + " is out of range (allowed: " + allowed + ")");
}

const char* JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

// `out` needs room for `maxCount` floats. Entries beyond the list's length keep what the caller
// put there. All elements are checked to be numbers before the first is stored, but one too large
// for a float can still fail after others were written.
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    ctx.Error(std::string("expects ") + what + ", not " + JsonKind(j));
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.Error(std::string("expects ") + what + " with numbers only");
      return false;
    }
  }
  const std::string where = ctx.where;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.where = where + "[" + std::to_string(i) + "]";
    ok = Serial<float>::Read(j[i], out[i], ctx) && ok;
  }
  ctx.where = where;
  return ok;
}

namespace {
template <int N, class V>
bool ReadInts(const Json& j, V& v, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) {
    ctx.Error("expects a list of " + std::to_string(N) + " whole numbers");
    return false;
  }
  // Stricter than Serial<int>, which would take 2.0 as 2: here a number stored as a float is
  // refused.
  for (std::size_t i = 0; i < N; ++i)
    if (!j[i].is_number_integer()) {
      ctx.Error("expects a list of " + std::to_string(N) + " whole numbers");
      return false;
    }
  const std::string where = ctx.where;
  bool ok = true;
  for (int i = 0; i < N; ++i) {
    ctx.where = where + "[" + std::to_string(i) + "]";
    ok = Serial<int>::Read(j[static_cast<std::size_t>(i)], v[i], ctx) && ok;
  }
  ctx.where = where;
  return ok;
}
}  // namespace

bool Serial<Vec2Int>::Read(const Json& j, Vec2Int& v, ReadContext& c) {
  return ReadInts<2>(j, v, c);
}
bool Serial<Vec3Int>::Read(const Json& j, Vec3Int& v, ReadContext& c) {
  return ReadInts<3>(j, v, c);
}

bool Serial<Quat>::Read(const Json& j, Quat& v, ReadContext& c) {
  // An object without "w" goes on to the Euler branch and gets that error message.
  if (j.is_object() && j.contains("w")) {
    float q[4] = {0, 0, 0, 0};
    const char* keys[4] = {"x", "y", "z", "w"};
    // The presence test must come before `j[k]`, as indexing a const Json object with a missing
    // key is undefined.
    for (const char* k : keys)
      if (!j.contains(k) || !j[k].is_number()) {
        c.Error("expects a quaternion {x, y, z, w}");
        return false;
      }
    const std::string where = c.where;
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      c.where = where + "." + keys[i];
      ok = Serial<float>::Read(j[keys[i]], q[i], c) && ok;
    }
    c.where = where;
    if (!ok) return false;
    // The constructor takes w first, while `q` is filled in x, y, z, w order.
    const Quat raw(q[3], q[0], q[1], q[2]);
    if (!c.checkRanges) {
      v = raw;  // a copy keeps its original's rotation as it is
      return true;
    }
    // Normalising a zero (or overflowing) quaternion gives no rotation at all.
    const float length = glm::length(raw);
    // {0, 0, 0, 2} has length 2 and becomes {0, 0, 0, 1}. Components around 1e30 overflow a float
    // when squared, giving an infinite length, and are refused.
    if (!(length > 0 && std::isfinite(length))) {
      c.Error("expects a quaternion {x, y, z, w} of non-zero length");
      return false;
    }
    v = raw / length;
    return true;
  }
  Vec3 e{0};
  if (!ReadFloats(j, &e.x, 3, 3, c, "Euler angles [x, y, z]")) return false;
  v = Mathf::Euler(e);
  return true;
}

// Written as the raw quaternion rather than as angles, so reading it back needs no Euler
// conversion.
Json Serial<Quat>::Write(const Quat& v, WriteContext&) {
  return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
}

bool Serial<Color>::Read(const Json& j, Color& v, ReadContext& c) {
  if (j.is_string()) {
    if (auto parsed = Mathf::ColorFromHex(j.get<std::string>())) {
      v = *parsed;
      return true;
    }
    c.Error("expects a colour like \"#RRGGBB\", not '" + j.get<std::string>() + "'");
    return false;
  }
  // Alpha starts at 1, so [1, 0.5, 0] is read as an opaque colour.
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, f, 3, 4, c, "a colour [r, g, b] or [r, g, b, a]")) return false;
  v = Color(f[0], f[1], f[2], f[3]);
  return true;
}

// Settings absent from the JSON keep their current values. Fields are stored as they are read, so
// a struct that fails may already be partly changed.
bool ReadStruct(const Json& j, void* target, const TypeInfo& info, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expects " + info.name + " settings as an object, not " + JsonKind(j));
    return false;
  }
  const std::string where = ctx.where;
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* field = info.FindField(it.key());
    if (!field) {
      std::vector<std::string> names;
      for (const FieldInfo* f : info.AllFields()) names.push_back(f->name);
      const std::string hint = TypeRegistry::Nearest(it.key(), names);
      ctx.Error(info.name + " has no setting '" + it.key() + "'" +
                (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
      ok = false;
      continue;
    }
    ctx.where = where + "." + it.key();
    ok = field->read(it.value(), target, ctx) && ok;
    ctx.where = where;
  }
  return ok;
}

Json WriteStruct(const void* target, const TypeInfo& info, WriteContext& ctx) {
  Json out = Json::object();
  for (const FieldInfo* f : info.AllFields()) out[f->name] = f->write(target, ctx);
  return out;
}

// Without a component name, an accepted component stands for itself; otherwise the search moves to
// the scene object that holds it. The result is null if nothing there is accepted.
Object* ResolveRefTarget(Object* target, const std::type_info& wanted, const std::string& component,
                         const std::function<bool(Object*)>& accepts) {
  if (!target) return nullptr;
  SceneObject* so = dynamic_cast<SceneObject*>(target);
  if (!so)
    if (auto* c = dynamic_cast<Component*>(target)) {
      if (component.empty() && accepts(c)) return c;
      so = c->sceneObject();
    }
  if (!so) return accepts(target) ? target : nullptr;
  // A wanted scene object is returned before the component name is looked at.
  if (wanted == typeid(SceneObject)) return so;
  // With several matches, the first in GetAllComponents order wins.
  for (Component* c : so->GetAllComponents()) {
    if (!component.empty() && c->TypeName() != component) continue;
    if (accepts(c)) return c;
  }
  return nullptr;
}

}  // namespace Engine
