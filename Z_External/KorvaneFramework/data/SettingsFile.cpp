/*
 * Reads and writes settings as text, one name:value pair per line. Loading splits the text into
 * lines, lets Classify decide whether a value is an integer, a float or a string, and calls the
 * matching override. Saving uses the same Classify to check that each line would read back with
 * its own type, so a change there affects both directions. The file calls wrap the text calls with
 * name resolving and reading or atomic writing.
 */
#include "Z_External/KorvaneFramework/data/SettingsFile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "engine/io/DataFolder.h"

namespace Korvane::Data {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number part of a value: surrounding blanks are allowed, as a number
// typed by hand often has them.
std::string_view Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // The view points into text and must not outlive it. A text of blanks only gives an empty view.
  return std::string_view(text).substr(begin, end - begin);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits [. digits] [e [sign] digits], with digits on at least one side
// of the point. Words such as "nan" or "inf" stay strings.
bool IsDecimalNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" pass while "." fails.
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
    // An exponent mark needs digits: "1e" and "1e+" are refused.
    if (exponent == 0) return false;
  }
  // Leftover characters, as in "1.2.3" or "5x", make the text a string.
  return i == s.size();
}

// std::from_chars accepts a leading minus but no plus, so the plus is removed first.
std::string_view WithoutPlus(std::string_view s) {
  return !s.empty() && s[0] == '+' ? s.substr(1) : s;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::string SettingsFile::ToText(std::int32_t value) { return std::to_string(value); }

std::string SettingsFile::ToText(float value) {
  // The shortest text that reads back as the same float.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, hence the end pointer. The shortest form of a float fits
  // easily in 64 characters, so the error code is not tested.
  return std::string(buffer, result.ptr);
}

// Tries integer, then float, then falls back to string. "42" is an integer; "3000000000" overflows
// 32 bits and becomes a float; "1e999" is out of range for a float too and stays a string. Either
// pointer may be null, and only the one matching the returned type is written.
SettingsFile::EValueType SettingsFile::Classify(const std::string& text, std::int32_t* asInt,
                                                float* asFloat) {
  const std::string_view s = Trimmed(text);
  const std::string_view unsignedForm = WithoutPlus(s);
  // "+-5" is not a number; from_chars alone would take the "-5".
  const bool doubleSign = unsignedForm.size() != s.size() && !unsignedForm.empty() &&
                          (unsignedForm[0] == '-' || unsignedForm[0] == '+');
  if (!s.empty() && !doubleSign) {
    std::int32_t i = 0;
    auto [end, ec] =
        std::from_chars(unsignedForm.data(), unsignedForm.data() + unsignedForm.size(), i);
    // The whole text must be consumed: for "1.5" the integer parse stops at the point, and the
    // value goes on to the float test.
    if (ec == std::errc() && end == unsignedForm.data() + unsignedForm.size()) {
      if (asInt) *asInt = i;
      return EValueType::eInt;
    }
    if (IsDecimalNumber(s)) {
      float f = 0;
      auto [fend, fec] =
          std::from_chars(unsignedForm.data(), unsignedForm.data() + unsignedForm.size(), f);
      if (fec == std::errc() && fend == unsignedForm.data() + unsignedForm.size() &&
          std::isfinite(f)) {
        if (asFloat) *asFloat = f;
        return EValueType::eFloat;
      }
    }
  }
  return EValueType::eString;
}

void SettingsFile::LoadFromText(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at "\n", "\r\n" or a lone "\r".
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end;
    // The pos++ in the condition steps over whichever break was found, so the loop moves on. For
    // "a\r\nb", pos goes from 1 to 2, sees the "\n" and ends at 3, on "b".
    if (pos < text.size() && text[pos++] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    // The first colon splits the line, so a value may hold more: "path:a:b" gives the name "path"
    // and the value "a:b". Lines without a colon, blank ones included, are skipped.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    const std::string value = line.substr(colon + 1);
    std::int32_t i = 0;
    float f = 0;
    switch (Classify(value, &i, &f)) {
      case EValueType::eInt: OverrideSettingInt(name, i); break;
      case EValueType::eFloat: OverrideSettingFloat(name, f); break;
      // Strings are passed on untrimmed, so their surrounding blanks survive.
      case EValueType::eString: OverrideSettingString(name, value); break;
    }
  }
}

bool SettingsFile::LoadFromFile(const std::string& pathFile) {
  std::optional<std::string> path = Engine::DataFolder::Resolve(pathFile);
  if (!path) {
    Log::LogMsg(Log::eError, kTag,
                "Refused file name \"" + pathFile +
                    "\": it must name a file inside the persistent data folder");
    return false;
  }
  std::string error;
  std::optional<std::string> text =
      Engine::DataFolder::ReadFile(*path, &error, Engine::FileKind::Settings);
  if (!text) {
    Log::LogMsg(Log::eError, kTag, "Unable to read settings from " + pathFile + ": " + error);
    return false;
  }
  // Reached only after a successful read, so a failed one changes no setting. Lines skipped while
  // parsing do not alter the result.
  LoadFromText(*text);
  return true;
}

std::string SettingsFile::SaveToText(bool* complete) const {
  std::string out;
  bool all = true;
  for (const auto& [name, value] : settingsValues) {
    std::string text = value.serializedValue;
    // The shortest text of a whole float ("3") would read back as an integer.
    if (value.type == EValueType::eFloat && Classify(text) == EValueType::eInt) text += ".0";
    std::string why;
    // A name such as "a:b" would be split at the wrong colon on loading, and a string setting
    // holding "42" would come back as an integer. Such entries are logged and left out while the
    // others are still saved.
    if (name.find(':') != std::string::npos)
      why = "its name holds a colon";
    else if (HasLineBreak(name) || HasLineBreak(text))
      why = "it holds a line break";
    else if (Classify(text) != value.type)
      why = "its value would read back as another type";
    if (!why.empty()) {
      Log::LogMsg(Log::eError, kTag, "Unable to save setting " + name + " (" + why + ")");
      all = false;
      continue;
    }
    out += name;
    out += ':';
    out += text;
    out += '\n';
  }
  if (complete) *complete = all;
  return out;
}

bool SettingsFile::SaveToFile(const std::string& pathFile) const {
  std::optional<std::string> path = Engine::DataFolder::Resolve(pathFile);
  if (!path) {
    Log::LogMsg(Log::eError, kTag,
                "Refused file name \"" + pathFile +
                    "\": it must name a file inside the persistent data folder");
    return false;
  }
  bool complete = true;
  const std::string text = SaveToText(&complete);
  std::string error;
  if (!Engine::DataFolder::WriteFileAtomic(*path, text, &error)) {
    Log::LogMsg(Log::eError, kTag,
                "Unable to save settings to " + pathFile + ": " + error +
                    "; the file keeps what it held before. " + Engine::DataFolder::WhatToDo());
    return false;
  }
  // False here means the file was written but lacks at least one setting.
  return complete;
}

}  // namespace Korvane::Data
