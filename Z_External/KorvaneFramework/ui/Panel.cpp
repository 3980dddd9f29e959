/*
 * Runs a panel through closed, opening, opened and closing. OpenInternal and CloseInternal start a
 * change; with transitions, Update polls them each frame and ends the change once none is running,
 * otherwise it ends within the same call. Opening and closing can be passed on to other panels,
 * before or after the transitions, and the propagate flag waits in cachedPropagate_ meanwhile.
 * Initialize has to run before the state is relied on, so the entry points call it themselves.
 */
#include "Z_External/KorvaneFramework/ui/Panel.h"

#include <algorithm>

#include "Z_External/KorvaneFramework/ui/PanelTransition.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"

namespace Korvane::UI {

// Runs once, from whichever of Awake, OpenInternal or DisablePanel comes first; a second run would
// add the close listener and the transitions twice.
void Panel::Initialize() {
  if (isInitialized_) return;
  isInitialized_ = true;
  if (closeButton) {
    // The listener holds a Ref and tests it, so a click after the panel is gone does nothing.
    Engine::Ref<Panel> self(this);
    closeButton->onClick.AddListener([self] {
      if (self) self->CloseButtonPressed();
    });
  }
  currentState_ = sceneObject()->activeInHierarchy() ? eOpenned : eClosed;
  for (PanelTransition* t : GetComponents<PanelTransition>()) panelTransitions_.emplace_back(t);
}

void Panel::CloseButtonPressed() {
  OnCloseButtonPressed.Invoke();
  ForceClosePanel();
}

void Panel::Awake() {
  OnPanelAwake();
  if (!enableOnStart) sceneObject()->SetActive(false);
  // Read before Initialize, which replaces eSpawning with opened or closed. Any other value here
  // means the panel was already initialized, for example by an earlier OpenInternal.
  const EPanelState before = currentState_;
  Initialize();
  if (before != eSpawning || (enableOnStart && playTransitionOnStart)) {
    // OpenInternal ignores a panel that isn't closed, so the state is put back first to let the
    // opening play.
    currentState_ = eClosed;
    Open();
  }
}

void Panel::Start() { OnPanelStart(); }

// Only a closed panel opens; a repeated call while opening or opened returns without events.
void Panel::OpenInternal(bool propagate) {
  Initialize();
  if (currentState_ != eClosed) return;
  currentState_ = eOpenning;
  if (enableWhenOpenned) sceneObject()->SetActive(true);
  OnPanelStartOpen.Invoke();
  if (HasTransitions()) {
    StartTransitions(eOpen);
    // Kept for Update, which ends the opening some frames later.
    cachedPropagate_ = propagate;
  } else {
    EndOpening(propagate);
    return;
  }
  if (propagate && propagateOpenEventToPanelsTime == eBeforeTransitions)
    Propagate(propagateOpenEventToPanels, true);
}

void Panel::EndOpening(bool propagate) {
  currentState_ = eOpenned;
  OnOpen();
  OnPanelOpen.Invoke();
  if (propagate && propagateOpenEventToPanelsTime == eAfterTransitions)
    Propagate(propagateOpenEventToPanels, true);
  // Replays a close that arrived during the opening, with propagation on whatever that call
  // passed.
  if (enableRegisterCloseDuringOpening && closeRegistered_) {
    closeRegistered_ = false;
    CloseInternal(true);
  }
  closeRegistered_ = false;
}

// An opened panel closes. During an opening, the request is dropped by default, remembered for
// EndOpening when enableRegisterCloseDuringOpening is set, or turned into a close at once when
// interruptOpenningWhenClosed is set too. In the other states nothing happens.
void Panel::CloseInternal(bool propagate) {
  if (enableRegisterCloseDuringOpening && currentState_ == eOpenning) closeRegistered_ = true;
  if (closeRegistered_ && interruptOpenningWhenClosed) {
    closeRegistered_ = false;
  } else if (currentState_ != eOpenned) {
    return;
  }
  currentState_ = eClosing;
  OnPanelStartClose.Invoke();
  if (HasTransitions()) {
    StartTransitions(eClose);
    cachedPropagate_ = propagate;
  } else {
    EndClosing(propagate);
    return;
  }
  if (propagate && propagateCloseEventToPanelsTime == eBeforeTransitions)
    Propagate(propagateCloseEventToPanels, false);
}

void Panel::EndClosing(bool propagate) {
  currentState_ = eClosed;
  OnClose();
  OnPanelClose.Invoke();
  if (disableWhenClosed) sceneObject()->SetActive(false);
  if (propagate && propagateCloseEventToPanelsTime == eAfterTransitions)
    Propagate(propagateCloseEventToPanels, false);
}

void Panel::StartTransitions(ETransitionType type) {
  // Transitions that don't apply to this direction clear their running flag in Initialize, so
  // Update doesn't wait for them.
  for (auto& t : panelTransitions_)
    if (t && t->IsEnabled()) t->Initialize(type);
  if (disableInteractionDuringTransition) SetInteraction(false);
}

// Switching off twice without switching on between, as when a close interrupts an opening, only
// adds controls that are still interactable, so the list keeps the earlier ones.
void Panel::SetInteraction(bool enabled) {
  if (!enabled) {
    // Only what this panel switched off is switched on again afterwards.
    for (Engine::Selectable* s : GetComponentsInChildren<Engine::Selectable>(false))
      if (s->interactable) {
        s->interactable = false;
        disabledSelectables_.emplace_back(s);
      }
    return;
  }
  for (auto& s : disabledSelectables_)
    if (s) s->interactable = true;
  disabledSelectables_.clear();
}

void Panel::Update() {
  if ((currentState_ == eClosing || currentState_ == eOpenning) && enablePanelTransition) {
    // Destroyed or disabled transitions count as done and can't hold the panel in a change.
    const bool running = std::any_of(panelTransitions_.begin(), panelTransitions_.end(),
                                     [](auto& t) { return t && t->IsEnabled() && t->Executing(); });
    if (!running) {
      const ETransitionType type = currentState_ == eClosing ? eClose : eOpen;
      // Runs before the end events, so listeners find the transitions in their final pose.
      for (auto& t : panelTransitions_)
        if (t) t->OnFinish(type);
      if (disableInteractionDuringTransition) SetInteraction(true);
      const bool propagate = cachedPropagate_;
      if (currentState_ == eClosing) EndClosing(propagate);
      if (currentState_ == eOpenning) EndOpening(propagate);
      cachedPropagate_ = false;
    }
  }
  OnPanelUpdate();
}

void Panel::Propagate(const std::vector<Engine::Ref<Panel>>& panels, bool open) {
  // Iterates over a copy, because opening or closing a panel runs listeners that may change the
  // original list.
  const std::vector<Engine::Ref<Panel>> list = panels;
  for (const auto& p : list) {
    if (!p) continue;
    p->caller_ = this;
    if (open)
      p->Open();
    else
      p->ForceClosePanel();
    // Tested again, since the call may have destroyed the panel; caller_ is set only while the
    // call lasts.
    if (p) p->caller_.Reset();
  }
}

// Closes at once from any state but closed. No animation plays: executeTransition only has the
// transitions write their final pose. The state changes before the events, so a nested call
// returns early.
void Panel::DisablePanel(bool executeTransition, bool triggerEvents, bool propagateToAllPanels) {
  Initialize();
  if (currentState_ == eClosed) return;
  currentState_ = eClosed;
  if (triggerEvents) {
    OnClose();
    OnPanelClose.Invoke();
  }
  if (executeTransition)
    for (auto& t : panelTransitions_)
      if (t) t->OnFinish(eClose);
  if (disableWhenClosed) sceneObject()->SetActive(false);
  if (propagateToAllPanels) Propagate(propagateCloseEventToPanels, false);
}

// Transitions run side by side, so the longest counts, not the sum: 0.3 and 0.5 seconds give 0.5.
// Before Initialize the list is still empty, so the components are queried directly.
float Panel::GetTransitionTime(ETransitionType type) const {
  float longest = 0;
  if (isInitialized_) {
    for (auto& t : panelTransitions_)
      if (t) longest = std::max(longest, t->GetDuration(type));
  } else {
    for (PanelTransition* t : GetComponents<PanelTransition>())
      longest = std::max(longest, t->GetDuration(type));
  }
  return longest;
}

ENGINE_REGISTER_TYPE(Panel, "Panel") {
  Engine::RegisterEnumNames<Panel::EPropagateTime>(
      {{"eBeforeTransitions", 0}, {"eAfterTransitions", 1}});
  t.Field("closeButton", &Panel::closeButton)
      .Field("enableOnStart", &Panel::enableOnStart)
      .Field("playTransitionOnStart", &Panel::playTransitionOnStart)
      .Field("disableWhenClosed", &Panel::disableWhenClosed)
      .Field("enableWhenOpenned", &Panel::enableWhenOpenned)
      .Field("enablePanelTransition", &Panel::enablePanelTransition)
      .Field("propagateOpenEventToPanelsTime", &Panel::propagateOpenEventToPanelsTime)
      .Field("propagateOpenEventToPanels", &Panel::propagateOpenEventToPanels)
      .Field("propagateCloseEventToPanelsTime", &Panel::propagateCloseEventToPanelsTime)
      .Field("propagateCloseEventToPanels", &Panel::propagateCloseEventToPanels)
      .Field("disableInteractionDuringTransition", &Panel::disableInteractionDuringTransition)
      .Field("enableRegisterCloseDuringOpening", &Panel::enableRegisterCloseDuringOpening)
      .Field("interruptOpenningWhenClosed", &Panel::interruptOpenningWhenClosed);
}

}  // namespace Korvane::UI
