/*
 * Drives one animation of a panel. The panel calls Initialize to start it, Update feeds the
 * elapsed time to the subclass's Execute until that returns false, and the panel, seeing Executing
 * false, calls OnFinish.
 */
#include "Z_External/KorvaneFramework/ui/PanelTransition.h"

#include "Z_External/KorvaneFramework/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistration.h"

namespace Korvane::UI {

// The destructor is pure virtual but still needs this body, because destroying a subclass calls
// it.
PanelTransition::~PanelTransition() = default;

void PanelTransition::Awake() {
  targetPanel_ = GetComponent<Panel>();
  if (!targetPanel_) {
    Log::LogMsg(Log::eError, "PanelTransition",
                "Unable to link the panel action to a panel (PanelTransition components need a "
                "Panel to be executed",
                sceneObject());
    return;
  }
  // Reached only with a panel present, so subclasses do no setup without one.
  OnAwake();
}

bool PanelTransition::ShouldExecute(ETransitionType type) const {
  return enableTransition == eAll || (enableTransition == eOpenOnly && type == Panel::eOpen) ||
         (enableTransition == eCloseOnly && type == Panel::eClose);
}

void PanelTransition::Initialize(ETransitionType type) {
  if (!ShouldExecute(type)) {
    // Also stops a run left over from the opposite direction.
    executing_ = false;
    return;
  }
  executing_ = true;
  executingTime_ = 0;
  currentTransition_ = type;
  OnInitialize(type);
}

void PanelTransition::Update() {
  if (!executing_) return;
  // Real time: menus animate while game time stands still (a paused level).
  executingTime_ += Engine::Time::unscaledDeltaTime;
  // The first Execute gets one frame's time, not 0; the starting pose comes from OnInitialize.
  executing_ = Execute(currentTransition_, executingTime_);
}

ENGINE_REGISTER_TYPE(PanelTransition, "PanelTransition") {
  Engine::RegisterEnumNames<PanelTransition::ETransitionEnable>(
      {{"eOpenOnly", 0}, {"eCloseOnly", 1}, {"eAll", 2}});
  t.Field("transitionName", &PanelTransition::transitionName)
      .Field("enableTransition", &PanelTransition::enableTransition);
}

}  // namespace Korvane::UI
