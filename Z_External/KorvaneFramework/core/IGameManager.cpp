/*
 * Answers the game-flow events of the bus by running the game's hook first and then, where a scene
 * manager and a scene name exist, exchanging the level scene. Every wait for a load is a one-shot
 * subscription to SceneManager::OnSceneLoaded, placed before the load is requested and kept in
 * pendingLoads_ so that destruction can withdraw it. When the wait ends, the scene is made active
 * and LevelLoaded goes out on the bus, which also brings a connected manager to its own
 * OnLevelLoaded hook. The flag connected_ keeps registering and unregistering in balance.
 */
#include "Z_External/KorvaneFramework/core/IGameManager.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/core/GlobalEvent/Game.h"
#include "Z_External/KorvaneFramework/core/SceneManager.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::Game {

ENGINE_REGISTER_TYPE(IGameManager, "IGameManager") {
  // Names and numbers must stay in step with ESceneConfiguration.
  Engine::RegisterEnumNames<IGameManager::ESceneConfiguration>(
      {{"eSingleLevelLoop", 0}, {"eLevelList", 1}, {"eNone", 2}});
  t.Field("dontDestroyOnLoad", &IGameManager::dontDestroyOnLoad)
      .Field("autoConnectToEvents", &IGameManager::autoConnectToEvents)
      .Field("autoStartLevelWhenGameStarted", &IGameManager::autoStartLevelWhenGameStarted)
      .Field("callOnStartGameAutomatic", &IGameManager::callOnStartGameAutomatic)
      .Field("sceneConfiguration", &IGameManager::sceneConfiguration)
      .Field("reloadLevelSceneOnRestart", &IGameManager::reloadLevelSceneOnRestart)
      .Field("levelSceneName", &IGameManager::levelSceneName)
      .Field("levelSceneList", &IGameManager::levelSceneList)
      .Field("levelSceneIndex", &IGameManager::levelSceneIndex);
}

namespace {

// Held in a function-local static, so it exists from the first use on, even if a reporter is set
// while other statics are still being initialized.
std::function<void(int, bool)>& LevelEndReporter() {
  static std::function<void(int, bool)> reporter;
  return reporter;
}

// The start menu lives in the UI part of the framework; it is found by its
// registered type name so that this manager does not depend on the UI.
Engine::Component* FindFirstActiveOfRegisteredType(const std::string& typeName) {
  const Engine::TypeInfo* wanted = Engine::TypeRegistry::Find(typeName);
  if (!wanted) return nullptr;
  Engine::Component* found = nullptr;
  Engine::ForEachComponent(false, [&](Engine::Component* c) {
    // Looked up by the component's dynamic type, so a class derived from the wanted one matches
    // through IsA as well.
    const Engine::TypeInfo* info = Engine::TypeRegistry::Find(std::type_index(typeid(*c)));
    if (info && info->IsA(wanted->type)) found = c;
    return found == nullptr;
  });
  return found;
}

}  // namespace

// A pure virtual destructor still needs a body, because the destructor of a derived manager calls
// it.
IGameManager::~IGameManager() = default;

// Replaces any earlier reporter; passing an empty function turns reporting off, since OnNextLevel
// tests it before the call.
void IGameManager::SetLevelEndReporter(std::function<void(int, bool)> reporter) {
  LevelEndReporter() = std::move(reporter);
}

// An empty result means there is no scene to load, and callers test for it. In list mode the index
// first passes through the list's limit rule: with three scenes and eMod, index 4 names entry 1.
std::string IGameManager::GetSceneName() const {
  switch (sceneConfiguration) {
    case eSingleLevelLoop: return levelSceneName;
    case eLevelList: return levelSceneList.GetSceneName(levelSceneIndex);
    case eNone: break;
  }
  return {};
}

void IGameManager::SingletonAwake() {
  if (autoConnectToEvents) ConnectEvents();
}

void IGameManager::SingletonDestroy() {
  // EndGame runs before the callbacks come off the bus, so events it dispatches still reach this
  // manager.
  EndGame();
  if (autoConnectToEvents) DisconnectEvents();
}

void IGameManager::OnDestroy() {
  // Whatever way the manager goes, the bus and the scene events must not
  // keep calling into it.
  DisconnectEvents();
  DropPendingLoads();
}

void IGameManager::ConnectEvents() {
  // Without this guard a second call would add each callback again, and one event would run its
  // handler twice.
  if (connected_) return;
  connected_ = true;
  GlobalGameEvents::RegisterEvent(GlobalEvent::Game::StartGame,
                                  Callback<>::Bind(this, &IGameManager::OnStartGame));
  GlobalGameEvents::RegisterEvent(GlobalEvent::Game::StartLevel,
                                  Callback<>::Bind(this, &IGameManager::OnStartLevel));
  GlobalGameEvents::RegisterEvent(GlobalEvent::Game::LevelRestart,
                                  Callback<>::Bind(this, &IGameManager::OnRestartLevel));
  GlobalGameEvents::RegisterEvent(GlobalEvent::Game::GoToNextLevel,
                                  Callback<>::Bind(this, &IGameManager::OnNextLevel));
  // OnLevelLoaded is virtual, and a call through a member pointer dispatches virtually, so the
  // derived manager's override runs.
  GlobalGameEvents::RegisterEvent(GlobalEvent::Game::LevelLoaded,
                                  Callback<>::Bind(this, &IGameManager::OnLevelLoaded));
}

// Must name the same pairs of event and method as ConnectEvents, or a pair left out stays
// registered. It can be called repeatedly, as both SingletonDestroy and OnDestroy may do.
void IGameManager::DisconnectEvents() {
  if (!connected_) return;
  connected_ = false;
  GlobalGameEvents::UnregisterEvent(GlobalEvent::Game::StartGame,
                                    Callback<>::Bind(this, &IGameManager::OnStartGame));
  GlobalGameEvents::UnregisterEvent(GlobalEvent::Game::StartLevel,
                                    Callback<>::Bind(this, &IGameManager::OnStartLevel));
  GlobalGameEvents::UnregisterEvent(GlobalEvent::Game::LevelRestart,
                                    Callback<>::Bind(this, &IGameManager::OnRestartLevel));
  GlobalGameEvents::UnregisterEvent(GlobalEvent::Game::GoToNextLevel,
                                    Callback<>::Bind(this, &IGameManager::OnNextLevel));
  GlobalGameEvents::UnregisterEvent(GlobalEvent::Game::LevelLoaded,
                                    Callback<>::Bind(this, &IGameManager::OnLevelLoaded));
}

void IGameManager::Start() {
  // A copy that lost the instance slot must not start a second game.
  if (!IsChosenInstance()) return;
  // Runs before StartGame is dispatched, so a derived manager can prepare itself here.
  OnStartGameManager();
  if (callOnStartGameAutomatic) GlobalGameEvents::DispatchEvent(GlobalEvent::Game::StartGame, this);
}

// The callback has to unsubscribe itself but cannot contain itself, so it carries an id and finds
// its stored copy in pendingLoads_ by that.
void IGameManager::WhenSceneLoaded(std::function<void()> then) {
  const int id = ++nextLoadId_;
  Callback<> callback = Callback<>::FromFunction([this, id, then = std::move(then)] {
    auto it = std::find_if(pendingLoads_.begin(), pendingLoads_.end(),
                           [id](const PendingLoad& p) { return p.id == id; });
    // Not found means this wait has already run or was dropped; an Invoke in progress keeps its
    // old list and can still arrive here.
    if (it == pendingLoads_.end()) return;
    // Both records go before `then` runs, because `then` may dispatch events that start another
    // load and add a new wait.
    SceneManager::OnSceneLoaded.Remove(it->callback);
    pendingLoads_.erase(it);
    // The raising list still holds this callback, so `then` outlives the erase.
    then();
  });
  // The stored copy shares its key with the one subscribed below, which is what lets Remove find
  // it.
  pendingLoads_.push_back({id, callback});
  SceneManager::OnSceneLoaded.Add(std::move(callback));
}

void IGameManager::DropPendingLoads() {
  for (const PendingLoad& p : pendingLoads_) SceneManager::OnSceneLoaded.Remove(p.callback);
  pendingLoads_.clear();
}

// PostStart follows on each path: after the load when the scene is missing, at once when it is
// already loaded or when there is none to load.
void IGameManager::OnStartGame() {
  StartGame();
  if (SceneManager::IsValid() && sceneConfiguration != eNone) {
    const std::string name = GetSceneName();
    if (!name.empty()) {
      SceneManager* scenes = SceneManager::Instance();
      if (!scenes->IsSceneLoaded(name)) {
        WhenSceneLoaded([this, name] {
          // Checked again because the scene manager may have gone while the load was running.
          if (SceneManager::IsValid()) SceneManager::Instance()->SetSceneActive(name);
          PostStart();
        });
        // Additive keeps the scenes already open, the main scene among them.
        scenes->LoadSceneAsync(name, Engine::LoadSceneMode::Additive, false);
        return;
      }
      scenes->SetSceneActive(name);
    }
  }
  PostStart();
}

void IGameManager::PostStart() {
  // Dispatch is synchronous, so the LevelLoaded listeners have finished before the menu is hidden
  // and StartLevel goes out.
  GlobalGameEvents::DispatchEvent(GlobalEvent::Game::LevelLoaded, this);
  if (!autoStartLevelWhenGameStarted) return;
  if (Engine::Component* menu = FindFirstActiveOfRegisteredType("DefaultStartMenuPanel"))
    menu->sceneObject()->SetActive(false);
  GlobalGameEvents::DispatchEvent(GlobalEvent::Game::StartLevel, this);
}

void IGameManager::OnStartLevel() { StartLevel(); }

void IGameManager::OnNextLevel() {
  // The report and the old scene name are taken before NextLevel, which may change both. If that
  // hook moves levelSceneIndex from 0 to 1 in a list of A and B, A is unloaded and B loaded; in
  // single-level mode both names are equal and the same scene is replaced by a new copy.
  if (const auto& report = LevelEndReporter()) report(GetLevelNumber(), true);
  const std::string oldScene = GetSceneName();
  NextLevel();
  // From here on, a return without a load also means that no LevelLoaded is dispatched.
  if (!SceneManager::IsValid() || sceneConfiguration == eNone) return;
  const std::string newScene = GetSceneName();
  if (newScene.empty()) return;
  SceneManager* scenes = SceneManager::Instance();
  if (!oldScene.empty() && scenes->IsSceneLoaded(oldScene)) scenes->UnloadSceneAsync(oldScene);
  WhenSceneLoaded([newScene] {
    if (SceneManager::IsValid()) SceneManager::Instance()->SetSceneActive(newScene);
    GlobalGameEvents::DispatchEvent(GlobalEvent::Game::LevelLoaded);
  });
  scenes->LoadSceneAsync(newScene, Engine::LoadSceneMode::Additive, false);
}

void IGameManager::OnRestartLevel() {
  RestartLevel();
  if (!SceneManager::IsValid() || sceneConfiguration == eNone || !reloadLevelSceneOnRestart) return;
  const std::string scene = GetSceneName();
  if (scene.empty()) return;
  SceneManager* scenes = SceneManager::Instance();
  if (scenes->IsSceneLoaded(scene)) scenes->UnloadSceneAsync(scene);
  WhenSceneLoaded([scene] {
    if (SceneManager::IsValid()) {
      SceneManager* m = SceneManager::Instance();
      // The copy this load made, even if the old one were still there.
      const auto& op = m->CurrentLoadingOperation();
      // OnSceneLoaded does not say which load raised it, so the operation's scene is used only if
      // it bears the wanted name; otherwise the lookup goes by name.
      if (op && op->isDone() && op->scene().IsValid() && op->scene().name() == scene)
        m->SetSceneActive(op->scene());
      else
        m->SetSceneActive(scene);
    }
    GlobalGameEvents::DispatchEvent(GlobalEvent::Game::LevelLoaded);
  });
  scenes->LoadSceneAsync(scene, Engine::LoadSceneMode::Additive, false);
}

}  // namespace Korvane::Game
