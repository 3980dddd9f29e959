/*
 * Turns JSON into typed settings and back where no template is needed, and finds the object a
 * reference means. ReadStruct looks up each key in the TypeInfo and calls that field's read
 * function, which goes through a Serial type and can come back to ReadStruct for nested settings.
 * The readers report a problem through ReadContext and return false. ResolveRefTarget works later,
 * called by the assign functions that references leave in ReadContext::pending.
 */
#include "engine/scene/Serialize.h"

#include <map>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
// A static inside a function is built on first use, so enum names can be registered from static
// initialisers of other source files in whatever order those run.
std::map<std::type_index, std::vector<std::pair<std::string, int>>>& EnumTable() {
  static std::map<std::type_index, std::vector<std::pair<std::string, int>>> table;
  return table;
}
}  // namespace

void RegisterEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names) {
  EnumTable()[type] = std::move(names);
}

// The pointer stays usable when other types are registered later, because map nodes don't move;
// registering the same type again replaces the list behind it.
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) {
  auto it = EnumTable().find(type);
  return it == EnumTable().end() ? nullptr : &it->second;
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

// Checks all elements before the first write, so `out` is untouched on failure. With fewer than
// maxCount entries the rest of `out` keeps what the caller put there.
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
  for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
  return true;
}

namespace {
template <int N, class V>
bool ReadInts(const Json& j, V& v, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) {
    ctx.Error("expects a list of " + std::to_string(N) + " whole numbers");
    return false;
  }
  for (std::size_t i = 0; i < N; ++i)
    if (!j[i].is_number_integer()) {
      ctx.Error("expects a list of " + std::to_string(N) + " whole numbers");
      return false;
    }
  for (int i = 0; i < N; ++i) v[i] = j[static_cast<std::size_t>(i)].template get<int>();
  return true;
}
}  // namespace

bool Serial<Vec2Int>::Read(const Json& j, Vec2Int& v, ReadContext& c) {
  return ReadInts<2>(j, v, c);
}
bool Serial<Vec3Int>::Read(const Json& j, Vec3Int& v, ReadContext& c) {
  return ReadInts<3>(j, v, c);
}

bool Serial<Quat>::Read(const Json& j, Quat& v, ReadContext& c) {
  if (j.is_object() && j.contains("w")) {
    for (const char* k : {"x", "y", "z", "w"})
      if (!j.contains(k) || !j[k].is_number()) {
        c.Error("expects a quaternion {x, y, z, w}");
        return false;
      }
    // The constructor takes w first. Scaling to unit length lets hand-written values be rough: z =
    // 1, w = 1 with x = y = 0 becomes about 0.707 each.
    v = glm::normalize(
        Quat(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>()));
    return true;
  }
  Vec3 e{0};
  if (!ReadFloats(j, &e.x, 3, 3, c, "Euler angles [x, y, z]")) return false;
  v = Mathf::Euler(e);
  return true;
}

// Written as an object so that Read takes the quaternion branch, with no conversion through Euler
// angles.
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
  // Alpha starts at 1, so [1, 0, 0] gives opaque red: ReadFloats fills three entries and leaves
  // the fourth.
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, f, 3, 4, c, "a colour [r, g, b] or [r, g, b, a]")) return false;
  v = Color(f[0], f[1], f[2], f[3]);
  return true;
}

// Settings missing from j keep the value the target already has. Fields that did read stay changed
// even when another one fails and the result is false.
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
    // The read comes first in the &&, so an earlier failure doesn't skip later fields.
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

Object* ResolveRefTarget(Object* target, const std::type_info& wanted, const std::string& component,
                         const std::function<bool(Object*)>& accepts) {
  if (!target) return nullptr;
  SceneObject* so = dynamic_cast<SceneObject*>(target);
  if (!so)
    if (auto* c = dynamic_cast<Component*>(target)) {
      // A component is taken as it is only if no component name was asked for; otherwise the
      // search moves to its scene object, where a sibling may match.
      if (component.empty() && accepts(c)) return c;
      so = c->sceneObject();
    }
  if (!so) return accepts(target) ? target : nullptr;
  if (wanted == typeid(SceneObject)) return so;
  // If several components fit, the first in GetAllComponents order wins.
  for (Component* c : so->GetAllComponents()) {
    if (!component.empty() && c->TypeName() != component) continue;
    if (accepts(c)) return c;
  }
  return nullptr;
}

}  // namespace Engine
