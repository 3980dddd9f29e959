// Process-wide finger state: which of the tracked fingers press, since when,
// and the latest positions each reported since its press began. Only the
// touch events handler feeds it; everything else only asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Z_External/KorvaneFramework/core/CallbackList.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace Korvane::Mobile::Touch {

class TouchEventsHandler;

class MobileInput {
 public:
  struct FingerData {
    // The current position and the one before it (the frame offset), oldest
    // first: a finger held for minutes must not grow the list every frame.
    static constexpr std::size_t keptPositionCount = 2;

    bool pressing = false;
    std::vector<Engine::Vec2> positions;
    float startPressTimestamp = 0;
    FingerData() { positions.reserve(keptPositionCount); }
    void AddPosition(Engine::Vec2 position);
  };

  MobileInput() = delete;

  // Valid ids are 0 to 2; interactions with a fourth finger, id 3, are ignored.
  static constexpr int fingerMaxCount = 3;

  // The reference points into the live finger data, which the next press of that finger
  // overwrites; copy what must last longer.
  static inline Korvane::CallbackList<int, const FingerData&> OnFingerReleased;
  static inline Korvane::CallbackList<int> OnFingerPressed;

  // Counted at the last Tick, whereas IsFingerPressing reads the live state, so the two can differ
  // between a touch call and the Tick after it.
  static int GetFingerPressCount();
  static bool IsFingerPressing(int fingerId);
  static Engine::Vec2 GetCurrentFingerPosition(int fingerId, bool checkIsPressing);
  static bool IsFingerFramePressed(int fingerIndex);
  static bool IsFingerFrameRelease(int fingerIndex);
  static Engine::Vec2 GetFingerFrameOffset(int fingerId);
  static Engine::Ray GetFingerToWorldRay(int fingerId, Engine::Camera* refCam = nullptr);
  static Engine::Vec3 GetFingerToWorldPos(int fingerId, Engine::Camera* refCam = nullptr);

  static void StartTouchInteraction(Engine::Vec2 position, int fingerId);
  static void ContinueTouchInteraction(Engine::Vec2 position, int fingerId);
  static void FinishTouchInteraction(Engine::Vec2 position, int fingerId);
  static void Tick(float deltaTime);
  static void ForceStopPressingAllFingers();
  static void RegisterTouchHandler(TouchEventsHandler* component);

  static bool IsInitialized() { return initialized; }
  static const FingerData* GetFingerData(int fingerId);
  // Back to the state of a fresh process: for tests and tools.
  static void ResetForTests();

 private:
  static void InitializeMobileInput();
  static Engine::Camera* CachedCamera();

  // The one accepted feeder; an empty Ref lets the next handler register.
  static inline Engine::Ref<TouchEventsHandler> handler;
  static inline bool initialized = false;
  static inline int cachedFingerPressingCount = 0;
  // Flags words collect events since the last Tick and Current words hold those published by it.
  // Queries must read Current, or the answer would depend on when in the frame they ask.
  static inline std::uint32_t cachedFingerFramePressedFlags = 0;
  static inline std::uint32_t cachedFingerFramePressedCurrent = 0;
  static inline std::uint32_t cachedFingerFrameReleasedFlags = 0;
  static inline std::uint32_t cachedFingerFrameReleasedCurrent = 0;
  static inline std::vector<FingerData> fingerData;
  static inline Engine::Ref<Engine::Camera> cachedCamera;
};

}  // namespace Korvane::Mobile::Touch
