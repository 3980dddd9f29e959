// A table of named settings, each an integer, a float or a string kept as
// text, that can be filled from and written to a file of name:value lines in
// the persistent data folder. A setting keeps the type it was first added with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/core/TypeNames.h"

namespace Korvane::Data {

class SettingsFile {
 public:
  enum class EValueType { eInt = 0, eFloat = 1, eString = 2 };

  struct ValueType {
    std::string serializedValue;
    EValueType type = EValueType::eString;
  };

  std::map<std::string, ValueType> settingsValues;

  template <class T>
  void AddSetting(const std::string& name, const T& value) {
    if (settingsValues.count(name) != 0) {
      Log::LogMsg(
          Log::eError, kTag,
          "Unable to add setting " + name + " already exist [Use override settings instead]");
      return;
    }
    if constexpr (IsAccepted<T>()) {
      settingsValues[name] = ValueType{ToText(value), TypeOf<T>()};
    } else {
      Log::LogMsg(
          Log::eError, kTag,
          "Unable to add setting " + name + " type not valid (" + Utils::FullTypeName<T>() + ")");
    }
  }

  template <class T>
  void OverrideSetting(const std::string& name, const T& value) {
    auto it = settingsValues.find(name);
    if (it == settingsValues.end()) {
      AddSetting(name, value);
      return;
    }
    if constexpr (IsAccepted<T>()) {
      if (it->second.type == TypeOf<T>()) {
        it->second.serializedValue = ToText(value);
        return;
      }
    }
    Log::LogMsg(Log::eError, kTag, "Unable to override setting " + name + " (not the same type)");
  }

  void OverrideSettingInt(const std::string& name, std::int32_t value) {
    OverrideSetting(name, value);
  }
  void OverrideSettingFloat(const std::string& name, float value) { OverrideSetting(name, value); }
  void OverrideSettingString(const std::string& name, const std::string& value) {
    OverrideSetting(name, value);
  }

  // Merges the file's settings into the table. A name is relative to the
  // persistent data folder; a refused name or an unreadable file is logged and
  // leaves the table as it was. Returns whether the file was read.
  bool LoadFromFile(const std::string& pathFile);
  // The same for text already in memory.
  void LoadFromText(const std::string& text);

  // Replaces the file, in one step, with one name:value line per setting that
  // reads back as itself; any other setting is logged and left out, and the
  // result is then false.
  bool SaveToFile(const std::string& pathFile) const;
  // The text SaveToFile writes; `complete` (optional) tells whether every
  // setting made it in.
  std::string SaveToText(bool* complete = nullptr) const;

  // How a value's text is read back: an integer when the whole text is one in
  // the 32-bit range, else a float when it is a finite decimal number, else a
  // string.
  static EValueType Classify(const std::string& text, std::int32_t* asInt = nullptr,
                             float* asFloat = nullptr);

 private:
  static constexpr const char* kTag = "SettingsFile";

  template <class T>
  static constexpr bool IsAccepted() {
    return std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
           std::is_same_v<T, std::string> || std::is_convertible_v<T, std::string>;
  }
  template <class T>
  static constexpr EValueType TypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>)
      return EValueType::eInt;
    else if constexpr (std::is_same_v<T, float>)
      return EValueType::eFloat;
    else
      return EValueType::eString;
  }

  static std::string ToText(std::int32_t value);
  static std::string ToText(float value);
  static std::string ToText(const std::string& value) { return value; }
};

}  // namespace Korvane::Data
