// Feeds arbitrary bytes to the preference text reader: every value type
// through Deserialize and the array reader. Besides crashes and undefined
// behaviour, a text that reads as an array must read the same after being
// written back (for the types whose text form is exact).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Z_External/KorvaneFramework/data/PrefsData.h"

using Korvane::Data::PrefsData;

namespace {

template <class T>
std::string Write(const std::vector<T>& values) {
  std::string text;
  for (const T& v : values) text += PrefsData::CellText<T>(v) + PrefsData::cellArraySeparator;
  return text;
}

template <class T>
void RoundTrip(std::string_view text) {
  std::vector<T> first;
  if (!PrefsData::TryParseArray<T>(text, first)) return;
  std::vector<T> second;
  if (!PrefsData::TryParseArray<T>(Write(first), second) || second != first) std::abort();
}

template <class T>
void ReadOnly(std::string_view text) {
  std::vector<T> out;
  PrefsData::TryParseArray<T>(text, out);
  (void)PrefsData::Deserialize<T>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<std::int32_t>(text);
  RoundTrip<bool>(text);
  RoundTrip<std::int64_t>(text);
  RoundTrip<std::string>(text);
  ReadOnly<float>(text);
  ReadOnly<Engine::Vec2>(text);
  ReadOnly<Engine::Vec3>(text);
  ReadOnly<Engine::Color>(text);
  float f = 0;
  if (PrefsData::TryParseFloat(text, f)) (void)PrefsData::FormatFloat(f);
  return 0;
}
