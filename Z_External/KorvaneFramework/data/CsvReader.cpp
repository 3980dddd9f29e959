#include "Z_External/KorvaneFramework/data/CsvReader.h"

#include "engine/io/DataFolder.h"

namespace Korvane::Data {

char CsvReader::GetSeparatorField() const {
  switch (fieldSeparator) {
    case ePoint: return '.';
    case eDoublePoint: return ':';
    case eComma:
    default: return ',';
  }
}

bool CsvReader::LoadFromFile(const std::string& filename) {
  std::optional<std::string> path = Engine::DataFolder::Resolve(filename);
  if (!path) {
    Log::LogMsg(Log::eError, kTag,
                "Refused file name \"" + filename +
                    "\": it must name a file inside the persistent data folder");
    return false;
  }
  std::string error;
  std::optional<std::string> text =
      Engine::DataFolder::ReadFile(*path, &error, Engine::FileKind::Csv);
  if (!text) {
    Log::LogMsg(Log::eError, kTag, "Unable to read " + filename + ": " + error);
    return false;
  }
  LoadFromText(*text);
  return true;
}

void CsvReader::LoadFromText(const std::string& text) {
  rows.clear();
  const char separator = GetSeparatorField();
  std::vector<std::string> fields;
  std::string field;
  bool inQuotes = false;
  bool fieldQuoted = false;  // this field opened with a quote
  bool rowStarted = false;   // anything at all since the last line break
  std::size_t quoteOpenedAt = 0;

  auto endField = [&] {
    fields.push_back(std::move(field));
    // A moved-from string has no guaranteed content, so it is cleared before reuse.
    field.clear();
    fieldQuoted = false;
  };
  auto endRow = [&] {
    // A blank line adds no row, while "a," gives two fields, the second empty, because the last
    // field is closed here and not by a separator.
    if (rowStarted) {
      endField();
      rows.push_back(std::move(fields));
    }
    fields.clear();
    field.clear();
    fieldQuoted = false;
    rowStarted = false;
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote inside quotes is one literal quote: "a""b" becomes a"b. Separators and
        // line breaks in quotes are kept as text.
        field += '"';
        ++i;
      } else {
        inQuotes = false;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      // Skips the second half of a CR LF pair; a lone CR or LF also ends a row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      continue;
    }
    rowStarted = true;
    if (c == separator) {
      endField();
    } else if (c == '"' && field.empty() && !fieldQuoted) {
      // Only a quote that opens a field quotes it; one inside a field is text.
      inQuotes = fieldQuoted = true;
      quoteOpenedAt = i;
    } else {
      field += c;
    }
  }
  if (inQuotes)
    Log::LogMsg(Log::eError, kTag,
                "Quote opened at offset " + std::to_string(quoteOpenedAt) +
                    " is never closed; the field runs to the end of the text");
  // Stores a last row that has no line break after it; after a final line break this adds nothing.
  endRow();
}

const std::vector<std::string>& CsvReader::GetRow(int line) const {
  // Static so that the returned reference stays valid after a failed lookup.
  static const std::vector<std::string> kNone;
  if (line < 0 || line >= LineCount()) {
    Log::LogMsg(
        Log::eError, kTag,
        "No line " + std::to_string(line) + " (line count " + std::to_string(LineCount()) + ")");
    return kNone;
  }
  return rows[static_cast<std::size_t>(line)];
}

bool CsvReader::CheckRange(int startLine, int endLine) const {
  const int count = LineCount();
  // An endLine of -1 is accepted with any valid start, and startLine may equal the count. With 3
  // lines, 3 to -1 passes and 2 to 1 is refused.
  const bool ok = startLine >= 0 && startLine <= count && endLine >= -1 && endLine <= count &&
                  (endLine == -1 || endLine >= startLine);
  if (!ok)
    Log::LogMsg(Log::eError, kTag,
                "Lines " + std::to_string(startLine) + " to " + std::to_string(endLine) +
                    " are not a range of the " + std::to_string(count) + " lines");
  return ok;
}

}  // namespace Korvane::Data
