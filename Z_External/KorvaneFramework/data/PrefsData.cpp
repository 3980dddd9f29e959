/*
 * Runs the registry that gives each variable name one holder, and the text conversions behind
 * stored values. A variable registers itself as it is constructed; Admitted then checks that it
 * got the name, and only after that do the typed constructors in the header load a stored value or
 * take the default. Save writes one variable through its own Apply and flushes, while SaveAll does
 * so for the whole registry.
 */
#include "Z_External/KorvaneFramework/data/PrefsData.h"

#include <algorithm>
#include <charconv>

#include "Z_External/KorvaneFramework/core/Log.h"

namespace Korvane::Data {
namespace {

struct Registry {
  bool storeEnabled = true;
  // In registration order, which is the order SaveAll follows.
  std::vector<std::pair<std::string, PrefsData::IPrefsVar*>> variables;

  auto Find(const std::string& name) {
    return std::find_if(variables.begin(), variables.end(),
                        [&](const auto& p) { return p.first == name; });
  }
};

// Built on first use, so variables that are themselves globals can register whatever the
// initialisation order; being built before their constructors finish, it also outlives them.
Registry& R() {
  static Registry registry;
  return registry;
}

std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text must be one decimal number in range of I: "12x" and, for 32 bits,
// "2147483648" are refused, leaving out untouched.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
  text = Trim(text);
  // from_chars takes no leading plus, so "+5" becomes "5"; "+-5" keeps its plus and is refused.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  I value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- IPrefsVar

PrefsData::IPrefsVar::IPrefsVar(std::string varName) : name(std::move(varName)) {
  // The derived part does not exist yet, so registering may use only the name. The result is
  // dropped because Admitted looks the variable up again.
  RegisterVariable(this);
}

PrefsData::IPrefsVar::~IPrefsVar() { UnbindVariable(this); }

// Looks for this very object, not its name, so a second variable under a taken name fails here and
// refused_ then stops its Apply from writing.
bool PrefsData::IPrefsVar::Admitted() {
  if (IsRegistered(this)) return true;
  Log::LogMsg(Log::eError, "PrefsArray",
              "Unable to load/create prefs array " + name + " already registered");
  refused_ = true;
  return false;
}

void PrefsData::IPrefsVar::Save() {
  Apply();
  Engine::PlayerPrefs::Save();
}

void PrefsData::IPrefsVar::Release() {
  Registry& r = R();
  auto it = r.Find(name);
  if (it == r.variables.end()) {
    Log::LogMsg(Log::eError, "PrefsData", "Unable to release the variable " + name + "[NotBinded]");
    return;
  }
  r.variables.erase(it);
}

// ---------------------------------------------------------------- registry

bool PrefsData::RegisterVariable(IPrefsVar* variable) {
  Registry& r = R();
  if (r.Find(variable->VarName()) != r.variables.end()) {
    Log::LogMsg(Log::eError, "PrefsData",
                "There is already a variable named " + variable->VarName());
    return false;
  }
  r.variables.emplace_back(variable->VarName(), variable);
  return true;
}

// Matching the pointer means destroying a refused variable leaves the holder's entry in place.
void PrefsData::UnbindVariable(IPrefsVar* variable) {
  std::erase_if(R().variables, [&](const auto& p) { return p.second == variable; });
}

bool PrefsData::IsRegistered(const IPrefsVar* variable) {
  const auto& v = R().variables;
  return std::any_of(v.begin(), v.end(), [&](const auto& p) { return p.second == variable; });
}

// False while the store is off, so new variables take their default without an unreadable-value
// error.
bool PrefsData::HaveSavedValue(const IPrefsVar& variable) {
  return StoreEnabled() && Engine::PlayerPrefs::HasKey(variable.VarName());
}

PrefsData::IPrefsVar* PrefsData::FindVariable(const std::string& name) {
  auto it = R().Find(name);
  return it == R().variables.end() ? nullptr : it->second;
}

std::size_t PrefsData::RegisteredCount() { return R().variables.size(); }

bool PrefsData::StoreEnabled() { return R().storeEnabled; }
void PrefsData::SetStoreEnabled(bool enabled) { R().storeEnabled = enabled; }

void PrefsData::SaveAll() {
  // A copy: saving must not be disturbed by a variable going away meanwhile.
  std::vector<IPrefsVar*> all;
  for (const auto& p : R().variables) all.push_back(p.second);
  // The check compares addresses without touching the object, so a variable destroyed during an
  // earlier Save is skipped.
  for (IPrefsVar* v : all)
    if (IsRegistered(v)) v->Save();
  if (StoreEnabled()) Engine::PlayerPrefs::Save();
}

// ---------------------------------------------------------------- text forms

std::string PrefsData::FormatFloat(float value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

bool PrefsData::TryParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 64) return false;
  std::string copy(text);
  // A store written where "," is the decimal separator still reads the same.
  const auto comma = copy.find(',');
  if (comma != std::string::npos) {
    // "1,5" reads as 1.5, but "1,234.5" and "1,2,3" are refused: only a lone comma can stand for
    // the decimal point.
    if (copy.find('.') != std::string::npos || copy.find(',', comma + 1) != std::string::npos)
      return false;
    copy[comma] = '.';
  }
  float value = 0;
  const auto [end, ec] =
      std::from_chars(copy.data(), copy.data() + copy.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != copy.data() + copy.size()) return false;
  out = value;
  return true;
}

bool PrefsData::TryParseInt(std::string_view text, std::int32_t& out) {
  return ParseInteger(text, out);
}

bool PrefsData::TryParseLong(std::string_view text, std::int64_t& out) {
  return ParseInteger(text, out);
}

// The pieces are views into text, which must outlive them. "1|0|" gives "1", "0" and an empty last
// piece; empty text gives one empty piece.
std::vector<std::string_view> PrefsData::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

void PrefsData::ReportUnreadable(const std::string& name, const std::string& text) {
  Log::LogMsg(Log::eError, "PrefsData",
              "Unable to read prefs " + name + " from \"" + text + "\", default value used");
}

// Feeds the error message, so it tries each store type in turn; empty when none matches.
std::string PrefsData::StoredText(const std::string& name) {
  if (Engine::PlayerPrefs::HasString(name)) return Engine::PlayerPrefs::GetString(name);
  if (Engine::PlayerPrefs::HasInt(name)) return std::to_string(Engine::PlayerPrefs::GetInt(name));
  if (Engine::PlayerPrefs::HasFloat(name)) return FormatFloat(Engine::PlayerPrefs::GetFloat(name));
  return {};
}

}  // namespace Korvane::Data
