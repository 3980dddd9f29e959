// Components of the start-up demo scene: something that moves and a routine,
// so every run mode has work to do before the game's own scenes exist.
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace {

class DemoMover : public Engine::Component {
 public:
  Engine::Vec3 axis{1, 0, 0};
  float amplitude = 2;
  float speed = 1;

  void Start() override { origin_ = transform()->position(); }
  void Update() override {
    const float s = std::sin(Engine::Time::time * speed) * amplitude;
    transform()->SetPosition(origin_ + axis * s);
  }

 private:
  Engine::Vec3 origin_{0};
};

class DemoTicker : public Engine::Component {
 public:
  float interval = 1;
  int ticks = 0;

  void Start() override { StartRoutine(Tick()); }

 private:
  Engine::Routine Tick() {
    while (true) {
      co_yield Engine::WaitForSeconds{interval};
      ++ticks;
      transform()->Rotate(Engine::Vec3(0, 45, 0));
      Engine::Debug::Log("tick " + std::to_string(ticks), sceneObject());
    }
  }
};

ENGINE_REGISTER_TYPE(DemoMover, "DemoMover") {
  t.Field("axis", &DemoMover::axis)
      .Field("amplitude", &DemoMover::amplitude)
      .Field("speed", &DemoMover::speed);
}
ENGINE_REGISTER_TYPE(DemoTicker, "DemoTicker") { t.Field("interval", &DemoTicker::interval); }

}  // namespace
