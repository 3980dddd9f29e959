/*
 * Each root stores its list and slot index in itself, so Remove clears its entry without a search.
 * Whatever shifts entries, Compact or Insert, must therefore rewrite the stored slots.
 */
#include "engine/core/RootList.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"

namespace Engine {

const std::vector<SceneObject*>& RootList::Items() const {
  if (vacant_ > 0) Compact();
  return items_;
}

void RootList::Compact() const {
  std::size_t kept = 0;
  for (SceneObject* o : items_)
    if (o) {
      o->rootSlot_ = kept;
      items_[kept++] = o;
    }
  items_.resize(kept);
  vacant_ = 0;
}

void RootList::Append(SceneObject* o) {
  o->rootList_ = this;
  o->rootSlot_ = items_.size();
  items_.push_back(o);
}

// Of four slots, two removals leave gaps and the third compacts, as 3 * 2 > 4.
void RootList::Remove(SceneObject* o) {
  assert(o->rootList_ == this && o->rootSlot_ < items_.size() && items_[o->rootSlot_] == o);
  items_[o->rootSlot_] = nullptr;
  o->rootList_ = nullptr;
  // Closed up once half the slots are empty, so memory stays in proportion.
  if (++vacant_ * 2 > items_.size()) Compact();
}

// Compacting first makes index count live roots, not gaps: with [A, null, B], inserting C at 1
// gives [A, C, B].
void RootList::Insert(SceneObject* o, std::size_t index) {
  Compact();
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), o);
  o->rootList_ = this;
  for (std::size_t i = index; i < items_.size(); ++i) items_[i]->rootSlot_ = i;
}

}  // namespace Engine
