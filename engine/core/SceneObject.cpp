/*
 * Creates scene objects, walks their hierarchies and finds them by name, path or tag. Joining a
 * scene, adding a component and toggling an attached object are handed to World. The static
 * searches see only objects active in their hierarchy and find nothing when no World exists.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine {

// Defined here because the header only forward-declares Component, which components_ must be able
// to destroy.
SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(const std::string& name) {
  World& world = World::Get();
  SceneObject* o = world.Adopt(world.NewDetached(name));
  int scene = world.ActiveSceneHandle();
  if (!world.FindScene(scene)) {
    // No scene loaded yet: objects still need a home.
    SceneData& s = world.CreateScene("Untitled", "", -1);
    s.loaded = true;
    // Making it the active scene lets the next Create find and reuse it.
    world.SetActiveSceneHandle(s.handle);
    scene = s.handle;
  }
  world.AttachHierarchy(o, scene);
  return o;
}

// While the object is detached only its own flag changes, and activeInHierarchy_ stays false.
void SceneObject::SetActive(bool active) {
  if (attached_)
    World::Get().SetActive(this, active);
  else
    activeSelf_ = active;
}

bool SceneObject::IsLive(const Component* c) { return c->IsAlive(); }

Scene SceneObject::scene() const { return Scene{sceneHandle_}; }

void SceneObject::Attach(std::unique_ptr<Component> component) {
  World::Get().AddComponent(this, std::move(component));
}

Component* SceneObject::AddComponent(const std::string& typeName) {
  const TypeInfo* info = TypeRegistry::Find(typeName);
  if (!info || !info->isComponent || !info->create) {
    Debug::LogError(
        "Cannot add component '" + typeName + "' to '" + name + "': no such component type", this);
    return nullptr;
  }
  std::unique_ptr<Object> made = info->create();
  auto* c = dynamic_cast<Component*>(made.get());
  if (!c) return nullptr;
  // Ownership is given up only once the cast has succeeded; on failure, made still deletes the
  // object.
  made.release();
  Attach(std::unique_ptr<Component>(c));
  return c;
}

SceneObject* SceneObject::Parent() const {
  Transform* p = transform_ ? transform_->parent() : nullptr;
  return p ? p->sceneObject() : nullptr;
}

void SceneObject::VisitHierarchy(bool includeInactive,
                                 const std::function<bool(SceneObject*)>& visit) const {
  // Iterative so deep hierarchies cannot exhaust the stack.
  std::vector<const SceneObject*> stack{this};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // Checked when popped rather than when pushed, so an object destroyed by the visitor in the
    // meantime is skipped with its subtree.
    if (!o->IsAlive()) continue;
    if (!includeInactive && !o->activeInHierarchy_ && o->attached_) continue;
    // The cached hierarchy flag is false while detached, so the object's own flag decides.
    // Skipping before the children are pushed drops the whole subtree.
    if (!includeInactive && !o->attached_ && !o->activeSelf_) continue;
    if (!visit(const_cast<SceneObject*>(o))) return;
    const auto& kids = o->transform_->children();
    // Pushed in reverse so the first sibling is popped first: children A, B go on as B, A, and A's
    // subtree is finished before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
  }
}

namespace {
// For "a/b/c", an active root named "a" is asked for "b/c"; if nothing is found or the result is
// inactive, the next root of that name is tried. A name without a slash matches at any depth.
SceneObject* FindByPath(const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (SceneObject* o : World::Get().Objects()) {
    if (!o->activeInHierarchy() || o->name != first) continue;
    if (slash == std::string::npos) return o;
    if (o->transform()->parent()) continue;
    if (Transform* t = o->transform()->Find(path.substr(slash + 1)))
      if (t->sceneObject()->activeInHierarchy()) return t->sceneObject();
  }
  return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(const std::string& name) {
  if (!World::Exists()) return nullptr;
  const std::string path = !name.empty() && name[0] == '/' ? name.substr(1) : name;
  return FindByPath(path);
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
  if (!World::Exists()) return nullptr;
  for (SceneObject* o : World::Get().Objects())
    if (o->activeInHierarchy() && o->tag == tag) return o;
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<SceneObject*> out;
  if (!World::Exists()) return out;
  for (SceneObject* o : World::Get().Objects())
    if (o->activeInHierarchy() && o->tag == tag) out.push_back(o);
  return out;
}

}  // namespace Engine
