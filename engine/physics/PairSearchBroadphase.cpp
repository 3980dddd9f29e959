#include "engine/physics/PairSearchBroadphase.h"

#include <algorithm>

namespace Engine {

namespace {

// As Bullet's tree search adds what it meets.
struct AddPairs : btDbvt::ICollide {
  btDbvtBroadphase* bp;
  const btDbvtNode* from;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    ++bp->m_newpairs;
    bp->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                        static_cast<btDbvtProxy*>(b->data));
  }
  void Process(const btDbvtNode* n) override { Process(n, from); }
};

// The leaves of `tree` other than `leaf` whose boxes meet its box, counted up
// to `cap`.
int CountMet(const btDbvt& tree, const btDbvtNode* leaf, int cap,
             std::vector<const btDbvtNode*>& stack) {
  int n = 0;
  stack.clear();
  if (tree.m_root) stack.push_back(tree.m_root);
  while (!stack.empty() && n < cap) {
    const btDbvtNode* x = stack.back();
    stack.pop_back();
    if (!Intersect(x->volume, leaf->volume)) continue;
    if (x->isinternal()) {
      stack.push_back(x->childs[0]);
      stack.push_back(x->childs[1]);
    } else if (x != leaf) {
      ++n;
    }
  }
  return n;
}

int Depth(const btDbvtNode* n) {
  int d = 0;
  for (; n->parent; n = n->parent) ++d;
  return d;
}

}  // namespace

PairSearchBroadphase::PairSearchBroadphase() {
  // Bullet's own search on each move is replaced by SearchWorld and
  // SearchSeekers below; collide() then only keeps the trees and the cache.
  m_deferedcollide = true;
}

PairSearchBroadphase::~PairSearchBroadphase() { seekers_.clear(); }

bool PairSearchBroadphase::Seeks(const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return o && !o->isStaticOrKinematicObject();
}

btBroadphaseProxy* PairSearchBroadphase::createProxy(const btVector3& aabbMin,
                                                     const btVector3& aabbMax, int shapeType,
                                                     void* userPtr, int collisionFilterGroup,
                                                     int collisionFilterMask,
                                                     btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  if (Seeks(p)) {
    mirrors_[p] = seekers_.insert(p->leaf->volume, p);
    SearchWorld(p, Walk::MovingFirst);
  } else {
    SearchSeekers(p, Walk::MovingFirst);
  }
  return p;
}

void PairSearchBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (auto it = mirrors_.find(p); it != mirrors_.end()) {
    seekers_.remove(it->second);
    mirrors_.erase(it);
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PairSearchBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                   const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  const bool wasFixed = p->stage == STAGECOUNT;
  const btDbvtVolume before = p->leaf->volume;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  // Bullet searches exactly when the leaf's box grew or jumped, or the leaf
  // left the fixed set; a move within the box it has searches nothing.
  if (!wasFixed && !NotEqual(before, p->leaf->volume)) return;
  const auto it = Seeks(p) ? mirrors_.find(p) : mirrors_.end();
  if (it != mirrors_.end()) {
    btDbvtVolume now = p->leaf->volume;
    seekers_.update(it->second, now);
    SearchWorld(p, Walk::FixedFirst);
  } else {
    SearchSeekers(p, Walk::FixedFirst);
  }
}

void PairSearchBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet's collide() without its deferred search: the searches ran as the
  // boxes moved. It keeps the trees in shape, moves settled boxes to the
  // fixed set and drops pairs whose boxes parted.
  m_deferedcollide = false;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  m_deferedcollide = true;
  // A box that settled went to the fixed set with its tight box.
  for (auto& [proxy, node] : mirrors_)
    if (NotEqual(node->volume, proxy->leaf->volume)) {
      btDbvtVolume now = proxy->leaf->volume;
      seekers_.update(node, now);
    }
}

void PairSearchBroadphase::SearchWorld(btDbvtProxy* p, Walk walk) {
  AddPairs add;
  add.bp = this;
  add.from = p->leaf;
  if (walk == Walk::FixedFirst) {
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, p->leaf, add);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, p->leaf, add);
  } else {
    m_sets[0].collideTV(m_sets[0].m_root, p->leaf->volume, add);
    m_sets[1].collideTV(m_sets[1].m_root, p->leaf->volume, add);
  }
}

void PairSearchBroadphase::SearchSeekers(btDbvtProxy* p, Walk walk) {
  CountSearch(p);
  // The walk of btDbvt::collideTV, without the stack it allocates per call.
  const btDbvtVolume& box = p->leaf->volume;
  met_.clear();
  stack_.clear();
  if (seekers_.m_root) stack_.push_back(seekers_.m_root);
  while (!stack_.empty()) {
    const btDbvtNode* x = stack_.back();
    stack_.pop_back();
    if (!Intersect(x->volume, box)) continue;
    if (x->isinternal()) {
      stack_.push_back(x->childs[0]);
      stack_.push_back(x->childs[1]);
    } else if (x->data != p) {
      met_.push_back(static_cast<btDbvtProxy*>(x->data));
    }
  }
  if (met_.size() > 1)
    std::sort(met_.begin(), met_.end(),
              [&](const btDbvtProxy* a, const btDbvtProxy* b) { return MetBefore(a, b, walk); });
  for (btDbvtProxy* s : met_) m_paircache->addOverlappingPair(p, s);
}

void PairSearchBroadphase::CountSearch(const btDbvtProxy* p) {
  // Bullet's clean-up looks at max(boxes met this step, a tenth of the pairs)
  // pairs; once the boxes met reach the number of pairs it looks at them all,
  // so counting stops there.
  const int pairs = m_paircache->getNumOverlappingPairs();
  if (m_newpairs >= pairs) return;
  m_newpairs += CountMet(m_sets[1], p->leaf, pairs - m_newpairs, stack_);
  if (m_newpairs >= pairs) return;
  m_newpairs += CountMet(m_sets[0], p->leaf, pairs - m_newpairs, stack_);
}

bool PairSearchBroadphase::MetBefore(const btDbvtProxy* a, const btDbvtProxy* b, Walk walk) const {
  const bool fixedA = a->stage == STAGECOUNT, fixedB = b->stage == STAGECOUNT;
  if (fixedA != fixedB) return walk == Walk::FixedFirst ? fixedA : fixedB;
  // Bullet's searches walk a node's second child before its first: below the
  // nodes the two leaves share, the one under the second child comes first.
  const btDbvtNode* x = a->leaf;
  const btDbvtNode* y = b->leaf;
  int dx = Depth(x), dy = Depth(y);
  for (; dx > dy; --dx) x = x->parent;
  for (; dy > dx; --dy) y = y->parent;
  while (x->parent != y->parent) {
    x = x->parent;
    y = y->parent;
  }
  if (x == y) return false;
  return x->parent->childs[1] == x;
}

}  // namespace Engine
