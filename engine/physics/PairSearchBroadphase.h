// The world's broadphase: Bullet's dynamic AABB tree, with the search for new
// pairs narrowed to the pairs the simulation can want. Engine physics only.
//
// A pair is only ever resolved when one side is a simulated (dynamic) body:
// two static or kinematic objects never touch (see PairFilter). Bullet's own
// tree still searches the whole world each time any box moves, so each moved
// kinematic fan met every fan around it only to have the pair rejected. Here
// a moved static or kinematic box is tested against the dynamic bodies alone,
// which sit in a small tree of their own; a moved dynamic body searches the
// whole world as before. The pairs found are added in the order Bullet's own
// search would have met them, so the pair cache, and with it the order in
// which the solver sees contacts, is the same as with Bullet's broadphase.
#pragma once

#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace Engine {

class PairSearchBroadphase final : public btDbvtBroadphase {
 public:
  PairSearchBroadphase();
  ~PairSearchBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  // Whether the object searches the whole world for pairs: a dynamic body.
  // Decided when it enters the broadphase; the world re-enters an object
  // whose kind changes.
  static bool Seeks(const btBroadphaseProxy* proxy);

 private:
  // Which fixed set Bullet's search walks first: the fixed one when a box
  // moves, the moving one when a box enters.
  enum class Walk { FixedFirst, MovingFirst };

  void SearchWorld(btDbvtProxy* proxy, Walk walk);
  void SearchSeekers(btDbvtProxy* proxy, Walk walk);
  // Keeps Bullet's count of the boxes the step's searches met (m_newpairs),
  // which sizes its clean-up, as far as the clean-up can tell the difference.
  void CountSearch(const btDbvtProxy* proxy);
  // True when Bullet's search from a box meets `a` before `b`.
  bool MetBefore(const btDbvtProxy* a, const btDbvtProxy* b, Walk walk) const;

  btDbvt seekers_;  // the dynamic bodies' boxes, as their leaves in m_sets hold them
  std::unordered_map<const btDbvtProxy*, btDbvtNode*> mirrors_;  // a dynamic body's node there
  std::vector<btDbvtProxy*> met_;                                // reused between searches
  std::vector<const btDbvtNode*> stack_;                         // reused between counts
};

}  // namespace Engine
