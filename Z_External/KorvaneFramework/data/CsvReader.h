// Reads comma-separated text (or point- or colon-separated) into rows of
// fields and turns a range of rows into objects. A field may be quoted: inside
// quotes the separator and line breaks are plain text and "" is one quote.
// Blank lines are not rows. A type T read by ParseInto is default
// constructible and offers `bool ParseCsvRow(const std::vector<std::string>&)`.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/core/Log.h"
#include "Z_External/KorvaneFramework/core/TypeNames.h"

namespace Korvane::Data {

template <class T>
concept CsvRowParsable = std::default_initializable<T> &&
    requires(T t, const std::vector<std::string>& fields) {
  { t.ParseCsvRow(fields) } -> std::convertible_to<bool>;
};

class CsvReader {
 public:
  enum EFieldSeparator { eComma = 0, ePoint = 1, eDoublePoint = 2 };

  EFieldSeparator fieldSeparator = eComma;

  explicit CsvReader(EFieldSeparator separtor = eComma) : fieldSeparator(separtor) {}

  // Reads a file of the persistent data folder (a name that could leave it is
  // refused); on failure, logged, the rows stay as they were.
  bool LoadFromFile(const std::string& filename);
  // Replaces the rows with those of `text`.
  void LoadFromText(const std::string& text);

  // Number of rows read.
  int LineCount() const { return static_cast<int>(rows.size()); }
  // The fields of a row; an empty list (logged) for a row that does not exist.
  const std::vector<std::string>& GetRow(int line) const;

  // Appends an object per row from startLine up to, not including, endLine
  // (−1: through the last row), creating the list when it is absent. A bad
  // range is logged and reads nothing; a row the type refuses is logged and
  // skipped. True when every requested row became an object.
  template <CsvRowParsable T>
  bool ParseInto(std::optional<std::vector<T>>& listOfObjects, int startLine, int endLine) {
    if (!listOfObjects) listOfObjects.emplace();
    return ParseInto(*listOfObjects, startLine, endLine);
  }

  template <CsvRowParsable T>
  bool ParseInto(std::vector<T>& listOfObjects, int startLine, int endLine) {
    if (!CheckRange(startLine, endLine)) return false;
    const int last = endLine == -1 ? LineCount() : endLine;
    bool all = true;
    for (int line = startLine; line < last; ++line) {
      T object{};
      if (object.ParseCsvRow(rows[static_cast<std::size_t>(line)])) {
        listOfObjects.push_back(std::move(object));
      } else {
        Log::LogMsg(
            Log::eError, kTag,
            "Unable to parse line " + std::to_string(line) + " into " + Utils::FullTypeName<T>());
        all = false;
      }
    }
    return all;
  }

 private:
  static constexpr const char* kTag = "CsvReader";

  char GetSeparatorField() const;
  bool CheckRange(int startLine, int endLine) const;

  std::vector<std::vector<std::string>> rows;
};

}  // namespace Korvane::Data
