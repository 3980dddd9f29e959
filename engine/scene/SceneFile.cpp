/*
 * Turns JSON scene and template files into detached object hierarchies. A Builder makes objects
 * and components through the World, fills their settings by way of the type registry and records
 * references as pending; these are resolved once the file's objects exist. Problems are collected
 * so that one pass reports many, and a file with any error has its objects discarded. Templates
 * are built once, cached by path and copied by CopyHierarchy for each instance. LoadTemplate can
 * re-enter itself through nested templates and references, so it keeps a list of those being
 * built.
 */
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serialize.h"

namespace Engine {

// Held through a shared pointer, so copies of a Parsed share one JSON tree.
struct ParsedDocument {
  Json json;
};

namespace SceneFile {
namespace {

// Line and column (1-based) of a byte offset, for parse errors.
std::pair<std::size_t, std::size_t> LineColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

// The keys BuildObject accepts. A key handled there but absent here is reported as unknown and
// fails the file.
const std::set<std::string>& ObjectKeys() {
  static const std::set<std::string> keys = {"name",      "tag",           "layer",      "active",
                                             "transform", "rectTransform", "components", "children",
                                             "template",  "overrides",     "comment"};
  return keys;
}

// The roots are bare pointers that can outlive their objects' active life, so a lookup also checks
// IsAlive. `building` is in nesting order, outermost first, which lets the error message show the
// chain.
struct TemplateCache {
  std::map<std::string, SceneObject*> roots;
  std::vector<std::string> building;  // templates being built, to catch self-inclusion
};
TemplateCache& Cache() {
  static TemplateCache cache;
  return cache;
}

// One file being turned into objects: its messages, its references and the
// scope in which its reference paths are looked up.
struct Builder {
  // Shared by all reads of the file. `where` has to be set before each read, as messages and
  // pending references take their location from it.
  ReadContext ctx;
  bool templateScope = false;  // paths are relative to the single root
  std::vector<SceneObject*> roots;
  std::vector<SceneObject*> created;  // every root made, for discarding on failure
  // Roots by name, in file order, so resolving a reference does not walk them all.
  std::unordered_map<std::string, std::vector<SceneObject*>> rootsByName;

  void Error(const std::string& where, const std::string& message) {
    ctx.errors.push_back(ctx.file + ": " + where + ": " + message);
  }

  // In a scene the first part of the path names a root and the rest is searched below it. With two
  // roots called "Hud", "Hud/Score" tries them in file order and takes the first that has a Score,
  // while plain "Hud" gives the first root. In a template the root's own name is not part of the
  // path: an empty path or "." means the root, and "Score" is looked up beneath it.
  SceneObject* FindPath(const std::string& path) const {
    if (templateScope) {
      if (roots.empty()) return nullptr;
      if (path.empty() || path == ".") return roots.front();
      Transform* t = roots.front()->transform()->Find(path);
      return t ? t->sceneObject() : nullptr;
    }
    const std::size_t slash = path.find('/');
    // Without a slash, substr(0, npos) yields the whole path, so a bare root name takes the same
    // lookup.
    const auto named = rootsByName.find(path.substr(0, slash));
    if (named == rootsByName.end()) return nullptr;
    for (SceneObject* r : named->second) {
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->sceneObject();
    }
    return nullptr;
  }

  // Resolves every recorded reference; reports each dangling one.
  void ResolvePending() {
    // Indexed only now, when each root has its final name, so a reference may point to an object
    // further down the file.
    rootsByName.clear();
    if (!templateScope)
      for (SceneObject* r : roots) rootsByName[r->name].push_back(r);
    // The template and resource loads below use a context of their own, so they add nothing to the
    // list being walked.
    for (PendingRef& p : ctx.pending) {
      Object* target = nullptr;
      std::string err;
      const Json& refJson = p.refJson;
      if (refJson.contains("ref")) {
        if (!refJson["ref"].is_string()) {
          err = "\"ref\" must be a path text";
        } else {
          target = FindPath(refJson["ref"].get<std::string>());
          if (!target)
            err = "dangling reference: no object '" + refJson["ref"].get<std::string>() +
                  "' in this file";
        }
      } else if (refJson.contains("template")) {
        if (!refJson["template"].is_string()) {
          err = "\"template\" must be an asset path";
        } else {
          std::vector<std::string> errors;
          // The reference gets the shared, cached template itself, not an instance of it.
          target = LoadTemplate(refJson["template"].get<std::string>(), errors);
          if (!target)
            err = "template '" + refJson["template"].get<std::string>() + "' did not load" +
                  (errors.empty() ? std::string() : ": " + errors.front());
        }
      } else if (refJson.contains("resource")) {
        if (!refJson["resource"].is_string()) {
          err = "\"resource\" must be a resource path";
        } else {
          target = Resources::Load(refJson["resource"].get<std::string>());
          if (!target) err = "no resource '" + refJson["resource"].get<std::string>() + "'";
        }
      } else if (refJson.contains("$id") && ctx.idMap) {
        // An id missing from the map leaves the target null without a message of its own; assign
        // then decides whether null will do.
        auto it = ctx.idMap->find(refJson["$id"].get<int>());
        if (it != ctx.idMap->end()) target = it->second;
      } else {
        err = "a reference needs \"ref\", \"template\" or \"resource\"";
      }
      // assign may put its own reason in `err`; the general text is used only when it refuses
      // without giving one.
      if (err.empty() && !p.assign(target, err) && err.empty()) err = "reference not assignable";
      if (!err.empty()) ctx.errors.push_back(ctx.file + ": " + p.where + ": " + err);
    }
    ctx.pending.clear();
  }

  // Serves both "transform" and "rectTransform". Position, rotation and scale go through the
  // setters; any other key is looked up as a registered field of the transform's actual type, so a
  // derived transform can have settings of its own. A bad key does not stop the loop, so the rest
  // are still checked.
  bool ReadPose(const Json& j, Transform* t, const std::string& where) {
    if (!j.is_object()) {
      Error(where, "\"transform\" must be an object");
      return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      ctx.where = where + ": transform." + k;
      if (k == "position") {
        Vec3 v{0};
        // The read stands to the left of `&& ok`, so it still runs, and can report its own faults,
        // after an earlier key has failed. The setter is skipped in that case.
        if ((ok = Serial<Vec3>::Read(it.value(), v, ctx) && ok)) t->SetLocalPosition(v);
      } else if (k == "rotation") {
        Quat q{1, 0, 0, 0};
        if ((ok = Serial<Quat>::Read(it.value(), q, ctx) && ok)) t->SetLocalRotation(q);
      } else if (k == "scale") {
        Vec3 v{1};
        // A single number scales all axes alike: 2 means (2, 2, 2).
        if (it.value().is_number()) {
          float uniform = 1;
          if ((ok = Serial<float>::Read(it.value(), uniform, ctx) && ok))
            t->SetLocalScale(Vec3(uniform));
        } else if ((ok = Serial<Vec3>::Read(it.value(), v, ctx) && ok)) {
          t->SetLocalScale(v);
        }
      } else if (const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*t)));
                 info && info->FindField(k)) {
        ctx.where = where + ": " + info->name + "." + k;
        ok = info->FindField(k)->read(it.value(), t, ctx) && ok;
      } else {
        std::vector<std::string> names{"position", "rotation", "scale"};
        if (const TypeInfo* ti = TypeRegistry::Find(std::type_index(typeid(*t))))
          for (const FieldInfo* f : ti->AllFields()) names.push_back(f->name);
        const std::string hint = TypeRegistry::Nearest(k, names);
        Error(where, "transform has no setting '" + k + "'" +
                         (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        ok = false;
      }
    }
    return ok;
  }

  // Used for new components and for overrides alike. Only the keys present are touched, so a
  // setting the file leaves out keeps its default, or in an override the value copied from the
  // template.
  bool ReadComponentSettings(const Json& j, Component* c, const TypeInfo& info,
                             const std::string& where) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "comment") continue;
      // "enabled" is part of every component and not a registered field, so it is handled apart,
      // and is added by hand to the names offered as hints.
      if (k == "enabled") {
        if (!it.value().is_boolean()) {
          Error(where + ": " + info.name, "\"enabled\" expects true or false");
          ok = false;
        } else {
          c->SetEnabled(it.value().get<bool>());
        }
        continue;
      }
      const FieldInfo* field = info.FindField(k);
      if (!field) {
        std::vector<std::string> names{"enabled"};
        for (const FieldInfo* f : info.AllFields()) names.push_back(f->name);
        const std::string hint = TypeRegistry::Nearest(k, names);
        Error(where, info.name + " has no setting '" + k + "'" +
                         (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        ok = false;
        continue;
      }
      ctx.where = where + ": " + info.name + "." + k;
      ok = field->read(it.value(), c, ctx) && ok;
    }
    return ok;
  }

  bool AddComponents(const Json& list, SceneObject* o, const std::string& where) {
    if (!list.is_array()) {
      Error(where, "\"components\" must be a list");
      return false;
    }
    bool ok = true;
    // A faulty entry is reported and skipped, so the rest of the list is still checked.
    for (const Json& cj : list) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        Error(where, "each component needs a \"type\" name");
        ok = false;
        continue;
      }
      const std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::Find(type);
      if (!info || !info->isComponent) {
        std::vector<std::string> names;
        for (const TypeInfo* t : TypeRegistry::All())
          if (t->isComponent) names.push_back(t->name);
        const std::string hint = TypeRegistry::Nearest(type, names);
        Error(where, "unknown component type '" + type + "'" +
                         (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        ok = false;
        continue;
      }
      if (!info->create) {
        Error(where, "component type '" + type + "' is abstract and cannot be created");
        ok = false;
        continue;
      }
      std::unique_ptr<Object> made = info->create();
      // The isComponent check above is what allows this cast. The raw pointer is kept because
      // ownership moves to the world on the next line while the settings are still to be read.
      auto* c = static_cast<Component*>(made.release());
      // Attached before its settings are read, so a component with a bad setting already belongs
      // to the object and is discarded along with it.
      World::Get().AddComponent(o, std::unique_ptr<Component>(c));
      ok = ReadComponentSettings(cj, c, *info, where) && ok;
    }
    return ok;
  }

  // A key is "Type" for a component on the root or "path:Type" for one on a child:
  // "Arm/Hand:Light" changes the Light on the child found at Arm/Hand. Each bad entry is reported
  // and the others are still applied.
  bool ApplyOverrides(const Json& overrides, SceneObject* root, const std::string& where) {
    if (!overrides.is_object()) {
      Error(where, "\"overrides\" must be an object of component settings");
      return false;
    }
    bool ok = true;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      std::string key = it.key(), path, type = key;
      // Splitting at the last colon leaves a child's name free to contain colons itself.
      if (const std::size_t colon = key.rfind(':'); colon != std::string::npos) {
        path = key.substr(0, colon);
        type = key.substr(colon + 1);
      }
      SceneObject* target = root;
      if (!path.empty()) {
        Transform* t = root->transform()->Find(path);
        if (!t) {
          Error(where, "override '" + key + "': the template has no child '" + path + "'");
          ok = false;
          continue;
        }
        target = t->sceneObject();
      }
      Component* comp = nullptr;
      // The name must match exactly, so naming a base type finds nothing. Where an object has two
      // components of one type, the first is changed.
      for (Component* c : target->GetAllComponents())
        if (c->TypeName() == type) {
          comp = c;
          break;
        }
      const TypeInfo* info = comp ? TypeRegistry::Find(std::type_index(typeid(*comp))) : nullptr;
      if (!comp || !info) {
        Error(where, "override '" + key + "': the template object has no " + type);
        ok = false;
        continue;
      }
      if (!it.value().is_object()) {
        Error(where, "override '" + key + "' must be an object of settings");
        ok = false;
        continue;
      }
      ok = ReadComponentSettings(it.value(), comp, *info, where) && ok;
    }
    return ok;
  }

  // Builds one object (and its children) detached under `parent`.
  SceneObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                           int depth) {
    // Bounds the recursion. Roots start at depth 0, so 65 levels are accepted; a nested template
    // is built by its own Builder and counts from 0 again.
    if (depth > 64) {
      Error(parentPath, "objects are nested too deeply");
      return nullptr;
    }
    if (!j.is_object()) {
      Error(parentPath.empty() ? "objects" : parentPath, "each object must be a JSON object");
      return nullptr;
    }
    const std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // Used only to locate messages, as in "Canvas/Panel/Button". It is built before the keys are
    // checked so that even an unknown key can be traced to its object.
    std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    if (where.empty()) where = "(unnamed object)";
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!ObjectKeys().count(it.key())) {
        std::vector<std::string> names(ObjectKeys().begin(), ObjectKeys().end());
        const std::string hint = TypeRegistry::Nearest(it.key(), names);
        Error(where, "unknown object key '" + it.key() + "'" +
                         (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        ok = false;
      }
    if (j.contains("name") && !j["name"].is_string()) {
      Error(where, "\"name\" must be a text");
      ok = false;
    }

    SceneObject* o = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) {
        Error(where, "\"template\" must be an asset path");
        return nullptr;
      }
      std::vector<std::string> errors;
      const std::string path = j["template"].get<std::string>();
      // This root is shared by all users of the template, so it is copied below before anything in
      // this file changes it.
      SceneObject* source = LoadTemplate(path, errors);
      if (!source) {
        Error(where, "template '" + path + "' did not load" +
                         (errors.empty() ? std::string() : ": " + errors.front()));
        // The first error is already part of the message above; the others are passed on as they
        // are.
        for (std::size_t i = 1; i < errors.size(); ++i) ctx.errors.push_back(errors[i]);
        return nullptr;
      }
      // Errors from the copy land in this file's list and so fail the whole file, even though an
      // object comes back.
      o = CopyHierarchy(source, ctx.errors);
      if (!o) return nullptr;
      // An instance without a name keeps the one from the template.
      if (!name.empty()) o->name = name;
    } else {
      if (j.contains("overrides")) {
        Error(where, "\"overrides\" only applies to a template instance");
        ok = false;
      }
      // The transform's type has to be settled before the object exists, because NewDetached takes
      // the transform with it. A template instance skips this and keeps the transform type it was
      // copied with.
      std::unique_ptr<Transform> rect;
      if (j.contains("rectTransform")) {
        const TypeInfo* info = TypeRegistry::Find("RectTransform");
        if (!info || !info->create) {
          Error(where, "rectTransform is not available in this build");
          ok = false;
        } else {
          rect.reset(static_cast<Transform*>(info->create().release()));
        }
      }
      o = World::Get().Adopt(
          World::Get().NewDetached(name.empty() ? "Object" : name, std::move(rect)));
    }
    if (parent) World::Get().LinkDetached(o, parent);
    // Only roots are recorded, as children are discarded with the root above them.
    if (!parent) created.push_back(o);

    if (j.contains("tag")) {
      if (j["tag"].is_string())
        o->tag = j["tag"].get<std::string>();
      else {
        Error(where, "\"tag\" must be a text");
        ok = false;
      }
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // -1 marks a layer that was not understood. The range is checked as long long before
      // narrowing to int, so 4294967297 is refused and does not wrap round to layer 1.
      int layer = -1;
      if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() <= 31)
        layer = l.get<int>();
      else if (l.is_string())
        layer = LayerMask::NameToLayer(l.get<std::string>());
      if (layer < 0 || layer > 31) {
        Error(where, "\"layer\" must be 0-31 or a layer name");
        ok = false;
      } else {
        o->layer = layer;
      }
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean())
        o->SetActive(j["active"].get<bool>());
      else {
        Error(where, "\"active\" expects true or false");
        ok = false;
      }
    }
    // On a template instance this changes only the keys given and leaves the rest of the copied
    // pose alone.
    if (j.contains("transform")) ok = ReadPose(j["transform"], o->transform(), where) && ok;
    if (j.contains("rectTransform")) ok = ReadPose(j["rectTransform"], o->transform(), where) && ok;
    // For an instance these come on top of the copied components. Overrides follow, so they can
    // also reach a component added here; children come last, so an override path finds only
    // children that came from the template.
    if (j.contains("components")) ok = AddComponents(j["components"], o, where) && ok;
    if (j.contains("overrides") && j.contains("template"))
      ok = ApplyOverrides(j["overrides"], o, where) && ok;
    if (j.contains("children")) {
      if (!j["children"].is_array()) {
        Error(where, "\"children\" must be a list");
        ok = false;
      } else {
        // A child that fails is reported while its siblings are still built.
        for (const Json& cj : j["children"])
          if (!BuildObject(cj, o->transform(), where, depth + 1)) ok = false;
      }
    }
    (void)ok;  // errors are collected in the context
    return o;
  }

  // Removes what this Builder made after an error. Templates loaded along the way were made by
  // other Builders and are not in `created`, so they stay cached.
  void DiscardAll() {
    for (SceneObject* r : created)
      if (r->IsAlive()) World::Get().DiscardDetached(r);
    created.clear();
    roots.clear();
  }
};

}  // namespace

// Needs a Parsed that is ok(): after a failed read or parse there is no document to dereference.
const Json& DocumentJson(const Parsed& parsed) { return parsed.document->json; }

// Malformed JSON comes back as an error text in the form file:line:column, not as an exception.
// The document is set only once the whole text has parsed.
Parsed ParseText(const std::string& file, const std::string& text) {
  Parsed p;
  p.file = file;
  try {
    auto doc = std::make_shared<ParsedDocument>();
    doc->json = Json::parse(text);
    p.document = std::move(doc);
  } catch (const Json::parse_error& e) {
    const auto [line, col] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: "
    // prefix.
    if (const std::size_t c = what.find(": "); c != std::string::npos) what = what.substr(c + 2);
    p.error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e999") is refused with another
    // exception that carries no position; the number itself is in the text.
    std::string what = e.what();
    if (const std::size_t c = what.find("] "); c != std::string::npos) what = what.substr(c + 2);
    std::size_t at = 0;
    if (const std::size_t q = what.find('\''); q != std::string::npos) {
      const std::size_t end = what.find('\'', q + 1);
      if (end != std::string::npos) {
        const std::size_t found = text.find(what.substr(q + 1, end - q - 1));
        if (found != std::string::npos) at = found;
      }
    }
    const auto [line, col] = LineColumn(text, at);
    p.error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
  }
  return p;
}

// A failed read is returned in the same form as a failed parse, so callers need only one check for
// both.
Parsed ReadAndParse(const std::string& assetPath, FileKind kind) {
  std::string error;
  auto text = Assets::ReadText(assetPath, &error, kind);
  if (!text) {
    Parsed p;
    p.file = assetPath;
    p.error = error;
    return p;
  }
  return ParseText(assetPath, *text);
}

// Gives back either all roots of the scene or none with the reasons. The roots are still detached
// when returned.
BuildResult BuildScene(const Parsed& parsed) {
  BuildResult result;
  if (!parsed.ok()) {
    result.errors.push_back(parsed.error);
    return result;
  }
  const Json& j = parsed.document->json;
  Builder b;
  b.ctx.file = parsed.file;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    result.errors.push_back(parsed.file + ": a scene file is an object with an \"objects\" list");
    return result;
  }
  // An unknown key does not end the build here, so faults inside the objects are reported along
  // with it.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "comment")
      result.errors.push_back(parsed.file + ": unknown scene key '" + it.key() + "'");
  for (const Json& oj : j["objects"])
    if (SceneObject* o = b.BuildObject(oj, nullptr, "", 0)) b.roots.push_back(o);
  // Runs even after errors, so dangling references appear in the same report.
  b.ResolvePending();
  for (auto& e : b.ctx.errors) result.errors.push_back(e);
  if (!result.errors.empty()) {
    b.DiscardAll();
    return result;
  }
  result.ok = true;
  result.roots = b.roots;
  return result;
}

// Returns the shared root for this path, building it on first use. It stays detached and serves as
// the original for copies, so a caller that wants an object to change goes through CopyHierarchy.
SceneObject* LoadTemplate(const std::string& assetPath, std::vector<std::string>& errors) {
  TemplateCache& cache = Cache();
  if (auto it = cache.roots.find(assetPath); it != cache.roots.end() && it->second->IsAlive())
    return it->second;
  // If A.json holds B.json and B.json holds A.json, the list is A.json, B.json when A.json is
  // asked for again, and the message shows A.json -> B.json -> A.json. Paths are compared as text.
  if (std::find(cache.building.begin(), cache.building.end(), assetPath) != cache.building.end()) {
    std::string chain;
    for (const auto& p : cache.building) chain += p + " -> ";
    errors.push_back(assetPath + ": template includes itself (" + chain + assetPath + ")");
    return nullptr;
  }
  Parsed parsed = ReadAndParse(assetPath, FileKind::Template);
  if (!parsed.ok()) {
    errors.push_back(parsed.error);
    return nullptr;
  }
  const Json& j = parsed.document->json;
  if (!j.is_object()) {
    errors.push_back(assetPath + ": a template file is one object");
    return nullptr;
  }
  // The path stays listed until ResolvePending is done, since references can load templates too.
  // It is removed before the outcome is checked, so a failed template does not look as if it were
  // still being built.
  cache.building.push_back(assetPath);
  Builder b;
  b.ctx.file = assetPath;
  b.templateScope = true;
  SceneObject* root = b.BuildObject(j, nullptr, "", 0);
  if (root) b.roots.push_back(root);
  b.ResolvePending();
  cache.building.pop_back();
  if (!b.ctx.errors.empty() || !root) {
    for (auto& e : b.ctx.errors) errors.push_back(e);
    b.DiscardAll();
    return nullptr;
  }
  // Only a template without errors is cached; a failed one is read and reported again at the next
  // request. This also replaces an entry whose object is no longer alive.
  cache.roots[assetPath] = root;
  return root;
}

// Forgets the pointers only; the template objects themselves are not destroyed here.
void ClearTemplateCache() { Cache().roots.clear(); }

// Works in two passes: the first makes every object and component, the second carries the settings
// over by writing each field to JSON and reading it into the copy. The copy is returned even when
// something could not be copied, so a caller has to look at `errors` as well as the result.
SceneObject* CopyHierarchy(const SceneObject* original, std::vector<std::string>& errors) {
  World& world = World::Get();
  // Leads from the instance ID of an original object, transform or component to its copy.
  std::unordered_map<int, Object*> idMap;
  std::vector<std::pair<const Component*, Component*>> pairs;

  // Objects and components first, so references between them can be remapped.
  std::function<SceneObject*(const SceneObject*, Transform*)> copy =
      [&](const SceneObject* src, Transform* parent) -> SceneObject* {
    std::unique_ptr<Transform> t;
    const Transform& srcTransform = *src->transform();
    const TypeInfo* tinfo = TypeRegistry::Find(std::type_index(typeid(srcTransform)));
    // For a plain Transform `t` stays null and NewDetached is left to supply one; a derived type
    // has to be created here so that the copy gets the same type.
    if (tinfo && tinfo->create && typeid(srcTransform) != typeid(Transform))
      t.reset(static_cast<Transform*>(tinfo->create().release()));
    SceneObject* o = world.Adopt(world.NewDetached(src->name, std::move(t)));
    o->tag = src->tag;
    o->layer = src->layer;
    o->SetActive(src->activeSelf());
    if (parent) world.LinkDetached(o, parent);
    Transform* st = src->transform();
    // The pose is copied by hand, and for a transform type the registry does not know it is all
    // that is copied, as no pair is recorded for the second pass.
    o->transform()->SetLocalPosition(st->localPosition());
    o->transform()->SetLocalRotation(st->localRotation());
    o->transform()->SetLocalScale(st->localScale());
    idMap[src->GetInstanceID()] = o;
    idMap[st->GetInstanceID()] = o->transform();
    if (tinfo) pairs.emplace_back(st, o->transform());
    for (Component* c : src->GetAllComponents()) {
      // The transform is among the components but already has its copy.
      if (c == st || !c->IsAlive()) continue;
      const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*c)));
      if (!info || !info->create) {
        errors.push_back("cannot copy component " + c->TypeName() + " of '" + src->name +
                         "': its type is not registered");
        continue;
      }
      auto* made = static_cast<Component*>(info->create().release());
      world.AddComponent(o, std::unique_ptr<Component>(made));
      // Copied by hand, as "enabled" is not one of the registered fields.
      made->SetEnabled(c->IsEnabled());
      idMap[c->GetInstanceID()] = made;
      pairs.emplace_back(c, made);
    }
    for (Transform* child : st->children())
      if (child->IsAlive()) copy(child->sceneObject(), o->transform());
    return o;
  };
  SceneObject* root = copy(original, nullptr);

  for (auto& [src, dst] : pairs) {
    // Not null: a pair is recorded only for a type the registry has found.
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*src)));
    WriteContext w;
    ReadContext r;
    // Values come from a live object here, and code may have moved them outside the range a file
    // is held to.
    r.checkRanges = false;
    r.file = "copy of " + original->name;
    r.where = dst->objectName() + ": " + info->name;
    for (const FieldInfo* f : info->AllFields()) {
      // Writing notes the objects a field refers to in w.referenced, and reading puts each such
      // reference in r.pending for the loop below.
      const Json value = f->write(src, w);
      f->read(value, dst, r);
    }
    // Outside references keep their originals; inside ones get the copies.
    for (PendingRef& p : r.pending) {
      Object* target = nullptr;
      if (p.refJson.contains("$id")) {
        const int id = p.refJson["$id"].get<int>();
        // Say a field refers to object 5 inside the hierarchy and another to object 90 outside it:
        // 5 is in the map and becomes its copy, while 90 is found only in w.referenced and stays
        // the original. With no match the target is null.
        if (auto it = idMap.find(id); it != idMap.end())
          target = it->second;
        else if (auto out = w.referenced.find(id); out != w.referenced.end())
          target = out->second;
      }
      std::string err;
      if (!p.assign(target, err)) errors.push_back(r.file + ": " + p.where + ": " + err);
    }
    for (auto& e : r.errors) errors.push_back(e);
  }
  return root;
}

}  // namespace SceneFile
}  // namespace Engine
