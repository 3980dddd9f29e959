// Named, typed player-state variables kept in memory and written to the
// platform's preference store on request, with one process-wide registry so
// that a name has one live variable and everything can be saved at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/io/PlayerPrefs.h"

namespace Korvane::Data {

class PrefsData {
 public:
  PrefsData() = delete;

  // Written after every element of an array or list; its first character
  // splits the cells when reading.
  static inline const std::string cellArraySeparator = "|";

  // Base of every variable: a name, which is its key in the store unchanged.
  class IPrefsVar {
   public:
    virtual ~IPrefsVar();
    IPrefsVar(const IPrefsVar&) = delete;
    IPrefsVar& operator=(const IPrefsVar&) = delete;

    const std::string& VarName() const { return name; }
    // Writes the in-memory value to the store, without flushing.
    virtual void Apply() = 0;
    // Apply, then flush the store.
    void Save();
    // Frees the name; the in-memory value stays usable.
    void Release();
    // Created under a name another variable held: it holds the zero value
    // and never writes, so the other variable's stored value is safe.
    bool IsRefused() const { return refused_; }

   protected:
    explicit IPrefsVar(std::string varName);
    // Creation step after registering: false (logged) when refused.
    bool Admitted();

    std::string name;

   private:
    bool refused_ = false;
  };

  template <class T>
  class PrefsVar : public IPrefsVar {
   public:
    T value = ZeroValue<T>();

    PrefsVar(std::string varName, T defaultValue) : IPrefsVar(std::move(varName)) {
      if (!Admitted()) return;
      if (HaveSavedValue(*this))
        if (std::optional<T> stored = LoadValuePrefs<T>(name)) {
          value = std::move(*stored);
          return;
        }
      value = std::move(defaultValue);
    }
    void Apply() override {
      if (!IsRefused()) ApplyValue<T>(name, value);
    }
  };

  template <class T>
  class PrefsArray : public IPrefsVar {
   public:
    // Absent when created with neither a stored value nor a default.
    std::optional<std::vector<T>> array;

    PrefsArray(std::string arrayName, std::optional<std::vector<T>> defaultValue = std::nullopt)
        : IPrefsVar(std::move(arrayName)) {
      if (!Admitted()) return;
      if (HaveSavedValue(*this))
        if (std::optional<std::vector<T>> stored = LoadArrayPrefs<T>(name)) {
          array = std::move(*stored);
          return;
        }
      array = std::move(defaultValue);
    }
    // Without an array nothing is written: the store keeps what it had.
    void Apply() override {
      if (!IsRefused() && array) ApplyArray<T>(name, *array);
    }
  };

  template <class T>
  class PrefsList : public IPrefsVar {
   public:
    std::vector<T> list;

    PrefsList(std::string arrayName, std::optional<std::vector<T>> defaultValue = std::nullopt)
        : IPrefsVar(std::move(arrayName)) {
      if (!Admitted()) return;
      if (HaveSavedValue(*this))
        if (std::optional<std::vector<T>> stored = LoadArrayPrefs<T>(name)) {
          list = std::move(*stored);
          return;
        }
      if (defaultValue) list = std::move(*defaultValue);
    }
    void Apply() override {
      if (!IsRefused()) ApplyArray<T>(name, list);
    }
  };

  // Saves every registered variable in registration order, then flushes once more.
  static void SaveAll();

  // While off, nothing is read from or written to the store (flushes still happen).
  static bool StoreEnabled();
  static void SetStoreEnabled(bool enabled);

  // Registry.
  static bool RegisterVariable(IPrefsVar* variable);
  // Removes the registration if it is this very variable.
  static void UnbindVariable(IPrefsVar* variable);
  static bool IsRegistered(const IPrefsVar* variable);
  static bool HaveSavedValue(const IPrefsVar& variable);
  static IPrefsVar* FindVariable(const std::string& name);
  static std::size_t RegisteredCount();

  // Store access by name.
  template <class T>
  static void ApplyValue(const std::string& name, const T& value) {
    if (StoreEnabled()) SaveValuePrefs<T>(name, value);
  }
  template <class T>
  static void ApplyArray(const std::string& name, const std::vector<T>& array) {
    if (StoreEnabled()) SaveArrayPrefs<T>(name, array);
  }
  template <class T>
  static void SaveValuePrefs(const std::string& name, const T& value);
  // The stored value, or none (with one error naming the key and the
  // stored text) when the key holds something that is not a T.
  template <class T>
  static std::optional<T> LoadValuePrefs(const std::string& name);
  template <class T>
  static void SaveArrayPrefs(const std::string& name, const std::vector<T>& array);
  template <class T>
  static std::optional<std::vector<T>> LoadArrayPrefs(const std::string& name);

  // Text forms.
  template <class T>
  static std::string Serialize(const T& value);
  // The value, or the zero value when the text does not read as a T.
  // TryDeserialize fails only on a part that is not a number; a vector or
  // colour text with the wrong number of parts succeeds as zero.
  template <class T>
  static T Deserialize(std::string_view text) {
    T out = ZeroValue<T>();
    if (!TryDeserialize<T>(text, out)) out = ZeroValue<T>();
    return out;
  }
  template <class T>
  static bool TryDeserialize(std::string_view text, T& out);
  template <class T>
  static std::string CellText(const T& value);
  template <class T>
  static bool TryParseCell(std::string_view cell, T& out);
  // The array reader: cells split on the separator, a final empty piece dropped.
  template <class T>
  static bool TryParseArray(std::string_view text, std::vector<T>& out);

  // Seven significant digits with a "." whatever the machine's locale.
  static std::string FormatFloat(float value);
  // Accepts "." and, for stores written under a comma locale, "," as the
  // decimal separator.
  static bool TryParseFloat(std::string_view text, float& out);
  static bool TryParseInt(std::string_view text, std::int32_t& out);
  static bool TryParseLong(std::string_view text, std::int64_t& out);
  static std::vector<std::string_view> Split(std::string_view text, char separator);

  template <class T>
  static T ZeroValue() {
    if constexpr (std::is_same_v<T, Engine::Color>)
      return Engine::Color(0, 0, 0, 0);
    else if constexpr (std::is_same_v<T, Engine::Vec2> || std::is_same_v<T, Engine::Vec3>)
      return T(0.0f);
    else
      return T{};
  }

 private:
  static void ReportUnreadable(const std::string& name, const std::string& text);
  static std::string StoredText(const std::string& name);
  template <class V, std::size_t N>
  static bool TryParseFloats(std::string_view text, float* out);
};

// ------------------------------------------------------------------ templates

template <class V, std::size_t N>
bool PrefsData::TryParseFloats(std::string_view text, float* out) {
  const std::vector<std::string_view> parts = Split(text, ':');
  // Another number of parts reads as zero without complaint; only a part that
  // is not a number makes the text unreadable. In an array only that cell is
  // zeroed and the other cells are kept.
  if (parts.size() != N) {
    for (std::size_t i = 0; i < N; ++i) out[i] = 0.0f;
    return true;
  }
  for (std::size_t i = 0; i < N; ++i)
    if (!TryParseFloat(parts[i], out[i])) return false;
  return true;
}

template <class T>
bool PrefsData::TryDeserialize(std::string_view text, T& out) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    return TryParseLong(text, out);
  } else if constexpr (std::is_same_v<T, Engine::Vec2>) {
    float f[2];
    if (!TryParseFloats<T, 2>(text, f)) return false;
    out = Engine::Vec2(f[0], f[1]);
    return true;
  } else if constexpr (std::is_same_v<T, Engine::Vec3>) {
    float f[3];
    if (!TryParseFloats<T, 3>(text, f)) return false;
    out = Engine::Vec3(f[0], f[1], f[2]);
    return true;
  } else if constexpr (std::is_same_v<T, Engine::Color>) {
    float f[4];
    if (!TryParseFloats<T, 4>(text, f)) return false;
    out = Engine::Color(f[0], f[1], f[2], f[3]);
    return true;
  } else {
    out = ZeroValue<T>();
    return true;
  }
}

template <class T>
std::string PrefsData::Serialize(const T& value) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    return std::to_string(value);
  } else if constexpr (std::is_same_v<T, Engine::Vec2>) {
    return FormatFloat(value.x) + ":" + FormatFloat(value.y);
  } else if constexpr (std::is_same_v<T, Engine::Vec3>) {
    return FormatFloat(value.x) + ":" + FormatFloat(value.y) + ":" + FormatFloat(value.z);
  } else if constexpr (std::is_same_v<T, Engine::Color>) {
    return FormatFloat(value.r) + ":" + FormatFloat(value.g) + ":" + FormatFloat(value.b) + ":" +
           FormatFloat(value.a);
  } else {
    return "null";
  }
}

template <class T>
std::string PrefsData::CellText(const T& value) {
  if constexpr (std::is_same_v<T, bool>)
    return value ? "1" : "0";
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return std::to_string(value);
  else if constexpr (std::is_same_v<T, float>)
    return FormatFloat(value);
  else if constexpr (std::is_same_v<T, std::string>)
    return value;
  else
    return Serialize<T>(value);
}

template <class T>
bool PrefsData::TryParseCell(std::string_view cell, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    std::int32_t i = 0;
    if (!TryParseInt(cell, i)) return false;
    out = i != 0;
    return true;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return TryParseInt(cell, out);
  } else if constexpr (std::is_same_v<T, float>) {
    return TryParseFloat(cell, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = std::string(cell);
    return true;
  } else {
    return TryDeserialize<T>(cell, out);
  }
}

template <class T>
bool PrefsData::TryParseArray(std::string_view text, std::vector<T>& out) {
  std::vector<std::string_view> pieces = Split(text, cellArraySeparator.front());
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  std::vector<T> parsed(pieces.size(), ZeroValue<T>());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    T cell = ZeroValue<T>();
    if (!TryParseCell<T>(pieces[i], cell)) return false;
    parsed[i] = std::move(cell);
  }
  out = std::move(parsed);
  return true;
}

template <class T>
void PrefsData::SaveValuePrefs(const std::string& name, const T& value) {
  if constexpr (std::is_same_v<T, std::int32_t>)
    Engine::PlayerPrefs::SetInt(name, value);
  else if constexpr (std::is_same_v<T, bool>)
    Engine::PlayerPrefs::SetInt(name, value ? 1 : 0);
  else if constexpr (std::is_same_v<T, float>)
    Engine::PlayerPrefs::SetFloat(name, value);
  else if constexpr (std::is_same_v<T, std::string>)
    Engine::PlayerPrefs::SetString(name, value);
  else
    Engine::PlayerPrefs::SetString(name, Serialize<T>(value));
}

template <class T>
std::optional<T> PrefsData::LoadValuePrefs(const std::string& name) {
  if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>) {
    if (Engine::PlayerPrefs::HasInt(name)) {
      const int stored = Engine::PlayerPrefs::GetInt(name);
      if constexpr (std::is_same_v<T, bool>)
        return stored != 0;
      else
        return stored;
    }
  } else if constexpr (std::is_same_v<T, float>) {
    if (Engine::PlayerPrefs::HasFloat(name)) return Engine::PlayerPrefs::GetFloat(name);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (Engine::PlayerPrefs::HasString(name)) return Engine::PlayerPrefs::GetString(name);
  } else if (Engine::PlayerPrefs::HasString(name)) {
    const std::string text = Engine::PlayerPrefs::GetString(name);
    T value = ZeroValue<T>();
    if (TryDeserialize<T>(text, value)) return value;
  }
  ReportUnreadable(name, StoredText(name));
  return std::nullopt;
}

template <class T>
void PrefsData::SaveArrayPrefs(const std::string& name, const std::vector<T>& array) {
  std::string text;
  for (const auto& element : array) {
    text += CellText<T>(element);
    text += cellArraySeparator;
  }
  Engine::PlayerPrefs::SetString(name, text);
}

template <class T>
std::optional<std::vector<T>> PrefsData::LoadArrayPrefs(const std::string& name) {
  if (Engine::PlayerPrefs::HasString(name)) {
    std::vector<T> out;
    if (TryParseArray<T>(Engine::PlayerPrefs::GetString(name), out)) return out;
  }
  ReportUnreadable(name, StoredText(name));
  return std::nullopt;
}

}  // namespace Korvane::Data
