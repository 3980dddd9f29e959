// A menu or in-level display: opens and closes through a small state machine,
// plays the transitions on its scene object while doing so, tells listeners,
// and can open or close other panels along with itself.
#pragma once

#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Selectable;
}  // namespace Engine

namespace Korvane::UI {

// Only declared here, because PanelTransition.h itself includes this header for
// Panel::ETransitionType.
class PanelTransition;

class Panel : public Engine::Component {
 public:
  // eSpawning lasts until Initialize picks eClosed or eOpenned. From then on the usual round is
  // eClosed, eOpenning, eOpenned, eClosing and back to eClosed.
  enum EPanelState { eSpawning = 0, eClosed = 1, eClosing = 2, eOpenning = 3, eOpenned = 4 };
  enum EPropagateTime { eBeforeTransitions = 0, eAfterTransitions = 1 };
  enum ETransitionType { eOpen = 0, eClose = 1 };

  Engine::Ref<Engine::Button> closeButton;
  bool enableOnStart = true;
  // Has an effect only together with enableOnStart.
  bool playTransitionOnStart = false;
  bool disableWhenClosed = true;
  bool enableWhenOpenned = true;
  // When false, opening and closing complete within the request, even if transitions are attached.
  bool enablePanelTransition = true;
  EPropagateTime propagateOpenEventToPanelsTime = eBeforeTransitions;
  std::vector<Engine::Ref<Panel>> propagateOpenEventToPanels;
  EPropagateTime propagateCloseEventToPanelsTime = eBeforeTransitions;
  std::vector<Engine::Ref<Panel>> propagateCloseEventToPanels;
  bool disableInteractionDuringTransition = false;
  bool enableRegisterCloseDuringOpening = true;
  // Works only while enableRegisterCloseDuringOpening is on, since the interruption starts from a
  // registered close.
  bool interruptOpenningWhenClosed = false;

  Korvane::CallbackList<> OnPanelStartOpen;
  Korvane::CallbackList<> OnPanelOpen;
  Korvane::CallbackList<> OnPanelStartClose;
  Korvane::CallbackList<> OnPanelClose;
  Korvane::CallbackList<> OnCloseButtonPressed;

  EPanelState CurrentState() const { return currentState_; }
  Engine::Button* CloseButton() const { return closeButton.Get(); }
  // Set only for the length of a propagated open or close call, so read it inside the callbacks
  // raised by that call and not later.
  Panel* EventCaller() const { return caller_.Get(); }

  void Open() { OpenInternal(true); }
  void OpenOnlyThis() { OpenInternal(false); }
  void ForceClosePanel() { CloseInternal(true); }
  void ForceCloseOnlyThis() { CloseInternal(false); }
  void DisablePanel(bool executeTransition, bool triggerEvents, bool propagateToAllPanels);
  float GetTransitionTime(ETransitionType type) const;

  // The engine callbacks are final, so that a subclass cannot skip the state handling; it hooks in
  // through OnPanelAwake, OnPanelStart and OnPanelUpdate.
  void Awake() final;
  void Start() final;
  void Update() final;

 protected:
  virtual void OnClose() {}
  virtual void OnOpen() {}
  virtual void OnPanelStart() {}
  virtual void OnPanelAwake() {}
  virtual void OnPanelUpdate() {}

 private:
  void Initialize();
  void OpenInternal(bool propagate);
  void CloseInternal(bool propagate);
  void EndOpening(bool propagate);
  void EndClosing(bool propagate);
  void StartTransitions(ETransitionType type);
  bool HasTransitions() const { return enablePanelTransition && !panelTransitions_.empty(); }
  void Propagate(const std::vector<Engine::Ref<Panel>>& panels, bool open);
  void SetInteraction(bool enabled);
  void CloseButtonPressed();

  EPanelState currentState_ = eSpawning;
  bool isInitialized_ = false;
  std::vector<Engine::Ref<PanelTransition>> panelTransitions_;
  // A close that was requested during eOpenning and waits for EndOpening.
  bool closeRegistered_ = false;
  // Carries the propagate argument from the request to the Update that ends the transitions.
  bool cachedPropagate_ = false;
  Engine::Ref<Panel> caller_;
  // What SetInteraction(false) switched off, kept as Refs because a selectable may vanish during
  // the transition.
  std::vector<Engine::Ref<Engine::Selectable>> disabledSelectables_;
};

}  // namespace Korvane::UI
