/*
 * Turns the Cancel and Submit buttons and the application's pause into presses on whichever
 * default menu panel shows. It keeps no list of panels: each call searches the scene objects
 * afresh, so panels of a newly loaded level are found without registering. Cancel and Submit work
 * through the panels in a fixed order and stop at the first that answers.
 */
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultMenuControls.h"

#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultEndLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultLoseLevelPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsButtonPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultSettingsMenuPanel.h"
#include "Z_External/KorvaneFramework/ui/DefaultLevelMenu/DefaultStartMenuPanel.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"

namespace Korvane::UI::DefaultLevelMenu {
namespace {

// Counts a panel that is still opening, unlike Open below. This is the test for what covers the
// screen, not for what may be pressed.
bool Showing(const Panel* p) {
  return p->sceneObject()->activeInHierarchy() &&
         (p->CurrentState() == Panel::eOpenned || p->CurrentState() == Panel::eOpenning);
}

// Fully open: a panel still opening has not been seen yet, and a key held
// through a panel change must not press the next panel's button.
bool Open(const Panel* p) {
  return p->sceneObject()->activeInHierarchy() && p->CurrentState() == Panel::eOpenned;
}

// Gives the first match in the order the search returns them, or null when no panel of that type
// shows.
template <class P>
P* FirstShowing() {
  for (P* p : Engine::FindObjectsOfType<P>())
    if (Showing(p)) return p;
  return nullptr;
}

// Tells whether the press was made, so that callers can try another button or panel when this one
// is missing, inactive or not interactable.
bool Press(Engine::Button* button) {
  if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
  button->Press();
  return true;
}

}  // namespace

void DefaultMenuControls::Update() {
  // When both go down in the same frame, Cancel wins and Submit is dropped.
  if (Engine::Input::GetButtonDown("Cancel"))
    Cancel();
  else if (Engine::Input::GetButtonDown("Submit"))
    Submit();
}

bool DefaultMenuControls::Cancel() {
  if (DefaultSettingsMenuPanel* settings = FirstShowing<DefaultSettingsMenuPanel>()) {
    // Its close button when it takes presses, so that whatever listens to
    // the button hears it; closing it directly otherwise (still opening).
    if (!Press(settings->CloseButton())) settings->ForceClosePanel();
    return true;
  }
  // With quitFromStartMenu off, Cancel on the start menu goes on to the settings button like
  // anywhere else.
  if (quitFromStartMenu && FirstShowing<DefaultStartMenuPanel>()) {
    Engine::Application::Quit(0);
    return true;
  }
  return OpenSettings();
}

// A settings menu that is still opening gives false here, but it still keeps the key from the
// panels behind it.
bool DefaultMenuControls::Submit() {
  // Over the other panels: nothing behind it answers while it shows.
  if (DefaultSettingsMenuPanel* settings = FirstShowing<DefaultSettingsMenuPanel>())
    return Open(settings) && Press(settings->CloseButton());
  // Going on after a failed press matters: an open panel whose button refuses it does not keep the
  // later ones from being tried.
  for (auto* p : Engine::FindObjectsOfType<DefaultLoseLevelPanel>())
    if (Open(p) && Press(p->restartLevelButton.Get())) return true;
  for (auto* p : Engine::FindObjectsOfType<DefaultEndLevelPanel>())
    if (Open(p) && Press(p->continueLevelButton.Get())) return true;
  for (auto* p : Engine::FindObjectsOfType<DefaultStartMenuPanel>())
    if (Open(p) && Press(p->startLevelButton.Get())) return true;
  return false;
}

bool DefaultMenuControls::OpenSettings() {
  // A button panel with no settingsPanel is passed over, since pressing its button would open no
  // menu.
  for (auto* p : Engine::FindObjectsOfType<DefaultSettingsButtonPanel>())
    if (Open(p) && p->settingsPanel && Press(p->settingsButton.Get())) return true;
  return false;
}

// An end panel rules a level out as soon as it starts opening, even if the in-level panel has not
// closed yet.
bool DefaultMenuControls::LevelInProgress() {
  return FirstShowing<DefaultLevelPanel>() && !FirstShowing<DefaultEndLevelPanel>() &&
         !FirstShowing<DefaultLoseLevelPanel>();
}

void DefaultMenuControls::OnApplicationPause(bool paused) {
  // Coming back from a pause does nothing here, so the menu stays open until the player closes it.
  if (!paused || !openSettingsOnApplicationPause) return;
  if (!LevelInProgress() || FirstShowing<DefaultSettingsMenuPanel>()) return;
  OpenSettings();
}

ENGINE_REGISTER_TYPE(DefaultMenuControls, "DefaultMenuControls") {
  t.Field("quitFromStartMenu", &DefaultMenuControls::quitFromStartMenu)
      .Field("openSettingsOnApplicationPause",
             &DefaultMenuControls::openSettingsOnApplicationPause);
}

}  // namespace Korvane::UI::DefaultLevelMenu
