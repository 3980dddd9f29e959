// Picks one of its items at random, each with a chance proportional to its
// integer weight. Items of weight 0 are never picked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Random.h"

namespace Korvane::Utils {

template <class T>
class WeightedRandom {
 public:
  struct WeightedItem {
    T item{};
    std::int32_t weight = 0;
  };

  WeightedRandom() = default;
  explicit WeightedRandom(const std::vector<WeightedItem>& initial) {
    for (const WeightedItem& w : initial) AddItem(w.item, w.weight);
  }

  void AddItem(const T& item, int weigth) { items.push_back({item, std::max(weigth, 0)}); }

  void SetWeight(const T& item, int newWeight) {
    if (WeightedItem* w = Find(item)) w->weight = std::max(newWeight, 0);
  }
  int GetWeight(const T& item) const {
    for (const WeightedItem& w : items)
      if (w.item == item) return w.weight;
    return -1;
  }
  // Stores the weight as given, negative values included.
  void SetWeightIndex(int index, int newWeight) {
    if (index >= 0 && index < Count()) items[static_cast<std::size_t>(index)].weight = newWeight;
  }
  int GetWeightIndex(int index) const {
    return index >= 0 && index < Count() ? items[static_cast<std::size_t>(index)].weight : -1;
  }

  // rand is clamped to [0, 1]; none when there are no items, when the total
  // weight is 0, or for rand == 1 exactly.
  std::optional<T> RetrieveWithRand(float rand) const {
    if (items.empty()) return std::nullopt;
    std::int64_t total = 0;
    for (const WeightedItem& w : items) total += w.weight;
    const float x = std::min(std::max(rand, 0.0f), 1.0f) * static_cast<float>(total);
    std::int64_t running = 0;
    for (const WeightedItem& w : items) {
      running += w.weight;
      if (x < static_cast<float>(running)) return w.item;
    }
    return std::nullopt;
  }
  std::optional<T> RetrieveWithRand() const { return RetrieveWithRand(Engine::Random::value()); }

  const std::vector<WeightedItem>& Items() const { return items; }
  int Count() const { return static_cast<int>(items.size()); }

 private:
  WeightedItem* Find(const T& item) {
    for (WeightedItem& w : items)
      if (w.item == item) return &w;
    return nullptr;
  }

  std::vector<WeightedItem> items;
};

}  // namespace Korvane::Utils
