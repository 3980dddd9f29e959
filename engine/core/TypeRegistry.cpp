/*
 * Keeps one TypeInfo per registered type, to be found by name or by C++ type, and answers
 * questions that follow the chain of bases. A TypeInfo knows its base only as a type index, which
 * Base looks up at each call, so a derived type may register before its base. A base that is not
 * registered ends the chain.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Engine {
namespace {
// byName owns the entries and byType points at the same ones. They live on the heap, so pointers
// from Find stay good as more types are added.
struct Store {
  std::map<std::string, std::unique_ptr<TypeInfo>> byName;
  std::map<std::type_index, TypeInfo*> byType;
};
Store& GetStore() {
  // Built at first use, so types registering during static initialization find it ready.
  static Store store;
  return store;
}

// Counts the insertions, deletions and replacements between two names, ignoring case: "Colour" and
// "color" are 1 apart. Only two rows of the table are kept; prev[j] compares the part of a read so
// far with the first j letters of b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}
std::string NumberText(double v) {
  // Whole numbers print without decimals. The 1e18 limit keeps the cast within long long and sends
  // infinity to %g.
  if (v == std::floor(v) && std::abs(v) < 1e18) return std::to_string(static_cast<long long>(v));
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
}  // namespace

bool NumberRange::Contains(double value) const {
  // A missing bound allows everything on its side, and the ends belong to the range.
  return (!min || value >= *min) && (!max || value <= *max);
}

std::string NumberRange::Describe() const {
  if (min && max) return NumberText(*min) + " to " + NumberText(*max);
  if (min) return NumberText(*min) + " or more";
  if (max) return "at most " + NumberText(*max);
  return "any number";
}

const TypeInfo* TypeInfo::Base() const { return base ? TypeRegistry::Find(*base) : nullptr; }

// The replacement keeps the inherited place: base fields a, b and own fields b, c give a, the
// derived b, c.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (const TypeInfo* b = Base()) out = b->AllFields();
  for (const FieldInfo& f : ownFields) {
    // A field registered again by a derived type replaces the inherited one.
    auto it =
        std::find_if(out.begin(), out.end(), [&](const FieldInfo* x) { return x->name == f.name; });
    if (it != out.end())
      *it = &f;
    else
      out.push_back(&f);
  }
  return out;
}

// Searches the derived type first, so a field registered again wins here as it does in AllFields.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const FieldInfo& f : t->ownFields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

bool TypeInfo::IsA(std::type_index other) const {
  // The last base named may itself be unregistered (Component, say).
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t->type == other || (t->base && *t->base == other)) return true;
  return false;
}

void TypeRegistry::Add(TypeInfo info) {
  Store& s = GetStore();
  if (s.byName.count(info.name)) {
    // Two types under one name would make files ambiguous.
    Debug::LogError("Type '" + info.name + "' is registered twice");
    return;
  }
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  // Comes before the move into byName, which leaves owned empty.
  s.byType[owned->type] = owned.get();
  s.byName[owned->name] = std::move(owned);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& m = GetStore().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& m = GetStore().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : GetStore().byName) out.push_back(info.get());
  return out;
}

// The accepted distance is half the name's length but at least 2: a 10-letter name allows 5, a
// 3-letter name 2. An empty result means no hint, and among equally near candidates the first one
// wins.
std::string TypeRegistry::Nearest(const std::string& name,
                                  const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t bestDistance = SIZE_MAX;
  for (const std::string& c : candidates) {
    const std::size_t d = EditDistance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  // A hint that shares almost nothing with the typo helps nobody.
  if (best.empty() || bestDistance > std::max<std::size_t>(2, name.size() / 2)) return "";
  return best;
}

}  // namespace Engine
