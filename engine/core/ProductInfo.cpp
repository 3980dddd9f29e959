/*
 * Keeps one process-wide product description, which Set replaces as a whole and Current exposes by
 * reference.
 */
#include "engine/core/ProductInfo.h"

#ifndef ENGINE_VERSION
#error "ENGINE_VERSION must be the project's version (see the top CMakeLists.txt)"
#endif

namespace Engine {
namespace {
ProductInfo& Info() {
  // Built on first use, so calls made during static initialisation find it ready.
  static ProductInfo info;
  return info;
}
}  // namespace

void ProductInfo::Set(ProductInfo info) { Info() = std::move(info); }

const ProductInfo& ProductInfo::Current() { return Info(); }

const std::string& ProductInfo::EngineVersion() {
  static const std::string version = ENGINE_VERSION;
  return version;
}

}  // namespace Engine
