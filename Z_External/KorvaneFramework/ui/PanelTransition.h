// Base of the animations a panel plays while it opens or closes; each sits
// on the panel's own scene object and runs until its Execute says it is done.
#pragma once

#include <string>

#include "Z_External/KorvaneFramework/ui/Panel.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Korvane::UI {

class PanelTransition : public Engine::Component {
 public:
  using ETransitionType = Panel::ETransitionType;
  enum ETransitionEnable { eOpenOnly = 0, eCloseOnly = 1, eAll = 2 };

  std::string transitionName = "New Transition";
  ETransitionEnable enableTransition = eAll;

  Panel* TargetPanel() const { return targetPanel_.Get(); }
  bool Executing() const { return executing_; }

  void Initialize(ETransitionType type);
  void OnFinish(ETransitionType type) { OnFinished(type); }
  bool ShouldExecute(ETransitionType type) const;

  virtual float GetDuration(ETransitionType /*type*/) const { return 0; }
  virtual void OnFinished(ETransitionType /*type*/) {}

  void Awake() final;
  void Update() final;
  ~PanelTransition() override = 0;

 protected:
  virtual void OnAwake() {}
  virtual void OnInitialize(ETransitionType /*type*/) {}
  // True while the transition still runs.
  virtual bool Execute(ETransitionType type, float time) = 0;

 private:
  Engine::Ref<Panel> targetPanel_;
  bool executing_ = false;
  float executingTime_ = 0;
  ETransitionType currentTransition_ = Panel::eOpen;
};

}  // namespace Korvane::UI
