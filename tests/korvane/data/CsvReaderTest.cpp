/*
 * Checks how CsvReader cuts text into rows and fields, how ParseInto turns a range of rows into
 * records, and which file names it will load. Rows are numbered from 0; a range excludes its end,
 * and an end of -1 means up to the last row. The record type decides whether a row is acceptable:
 * a refused row is skipped and makes the result false, but the rows after it are still read.
 */
#include <gtest/gtest.h>

#include "Z_External/KorvaneFramework/data/CsvReader.h"
#include "tests/korvane/data/DataFolderFixture.h"

using Korvane::Data::CsvReader;
using Rows = std::vector<std::vector<std::string>>;

namespace KorvaneSaveDataTest {
namespace {

using CsvReaderTest = DataFolderTest;

// Collects the whole table so that one comparison checks row count, field count and content. Empty
// text gives an empty table, not a row with one empty field.
Rows AllRows(const CsvReader& reader) {
  Rows rows;
  for (int i = 0; i < reader.LineCount(); ++i) rows.push_back(reader.GetRow(i));
  return rows;
}

TEST_F(CsvReaderTest, SplitsRowsAndFieldsWithQuoting) {
  // Rules worth noting: CR, LF and CRLF each end a row, and blank lines give no row, while a lone
  // pair of quotes gives one empty field. A trailing separator adds an empty last field. A quote
  // is special just at the start of a field, and text after the closing quote is appended, so
  // "q"tail reads as qtail. Spaces are kept.
  const struct {
    const char* text;
    CsvReader::EFieldSeparator separator;
    Rows rows;
  } cases[] = {
      {"a,b,c", CsvReader::eComma, {{"a", "b", "c"}}},
      {"a,b\nc,d\n", CsvReader::eComma, {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\nc,d\rE", CsvReader::eComma, {{"a", "b"}, {"c", "d"}, {"E"}}},
      {"a,,c,", CsvReader::eComma, {{"a", "", "c", ""}}},
      {"a\n\n\nb", CsvReader::eComma, {{"a"}, {"b"}}},
      {"\"x,y\",z", CsvReader::eComma, {{"x,y", "z"}}},
      {"\"say \"\"hi\"\"\"", CsvReader::eComma, {{"say \"hi\""}}},
      {"\"two\nlines\",end", CsvReader::eComma, {{"two\nlines", "end"}}},
      {"\"\"", CsvReader::eComma, {{""}}},
      {"in\"side,\"q\"tail", CsvReader::eComma, {{"in\"side", "qtail"}}},
      {" a , b ", CsvReader::eComma, {{" a ", " b "}}},
      {"1.5,2", CsvReader::ePoint, {{"1", "5,2"}}},
      {"k:v:\"w:x\"", CsvReader::eDoublePoint, {{"k", "v", "w:x"}}},
      {"", CsvReader::eComma, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CsvReader reader(c.separator);
    reader.LoadFromText(c.text);
    EXPECT_EQ(AllRows(reader), c.rows);
  }
}

TEST_F(CsvReaderTest, UnclosedQuoteRunsToTheEndAndIsReported) {
  Engine::LogCapture cap;
  CsvReader reader;
  reader.LoadFromText("a,\"open\nstill");
  EXPECT_EQ(AllRows(reader), (Rows{{"a", "open\nstill"}}));
  // Offsets count from 0: a is 0, the comma 1 and the quote 2.
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<CsvReader>Quote opened at offset 2"));
}

struct Fan {
  std::string name;
  int age = 0;
  // Returning false refuses the row. The name may already be set by then, so a refused record is
  // half filled and must not be kept.
  bool ParseCsvRow(const std::vector<std::string>& fields) {
    if (fields.size() != 2) return false;
    name = fields[0];
    try {
      // stoi throws when there is no leading number or it is too large for int; "old" takes that
      // path. Trailing text after digits would be accepted.
      age = std::stoi(fields[1]);
    } catch (...) {
      return false;
    }
    return true;
  }
};

TEST_F(CsvReaderTest, ParseIntoReadsTheRequestedRows) {
  CsvReader reader;
  reader.LoadFromText("name,age\nAnna,31\nBen,40\nCara,22\n");
  // The header counts as a row, and the final newline does not add another.
  ASSERT_EQ(reader.LineCount(), 4);

  std::optional<std::vector<Fan>> absent;
  // Starting at 1 skips the header, and -1 reads to the end, which gives three records. The
  // missing list is created by the call.
  EXPECT_TRUE(reader.ParseInto(absent, 1, -1));
  ASSERT_TRUE(absent.has_value());
  ASSERT_EQ(absent->size(), 3u);
  EXPECT_EQ((*absent)[2].name, "Cara");
  EXPECT_EQ((*absent)[0].age, 31);

  std::vector<Fan> some;
  EXPECT_TRUE(reader.ParseInto(some, 2, 3));
  ASSERT_EQ(some.size(), 1u);
  EXPECT_EQ(some[0].name, "Ben");
  // An empty range is valid even when it starts at the row count. The record from the previous
  // call stays, so the list is not cleared.
  EXPECT_TRUE(reader.ParseInto(some, 4, 4));
  EXPECT_EQ(some.size(), 1u);
}

TEST_F(CsvReaderTest, BadRangesReadNothingButStillCreateTheList) {
  CsvReader reader;
  reader.LoadFromText("A,1\nB,2\n");
  // With two rows, these are an end below -1, a reversed range, an end past the last row, a
  // negative start and a start past the end.
  const int ranges[][2] = {{0, -2}, {2, 1}, {0, 3}, {-1, 1}, {3, -1}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r[0]) + ".." + std::to_string(r[1]));
    Engine::LogCapture cap;
    std::optional<std::vector<Fan>> list;
    EXPECT_FALSE(reader.ParseInto(list, r[0], r[1]));
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<CsvReader>Lines "));
  }
}

TEST_F(CsvReaderTest, RowsTheTypeRefusesAreSkippedAndReported) {
  CsvReader reader;
  reader.LoadFromText("Anna,31\nBen,old\nCara,22\n");
  std::vector<Fan> fans;
  Engine::LogCapture cap;
  // The result is false although two records were added. Cara moves up to index 1, so a refused
  // row leaves no gap, and the message counts rows from 0.
  EXPECT_FALSE(reader.ParseInto(fans, 0, -1));
  ASSERT_EQ(fans.size(), 2u);
  EXPECT_EQ(fans[1].name, "Cara");
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<CsvReader>Unable to parse line 1"));
}

using CsvReaderFileTest = DataFolderTest;

TEST_F(CsvReaderFileTest, ReadsFromTheDataFolderAndRefusesNamesOutsideIt) {
  Write(Data() / "fans.csv", "Anna,31\n");
  // A real file is placed outside, so a refusal cannot be confused with a file that is merely
  // absent.
  Write(Outside() / "fans.csv", "Mallory,99\n");
  CsvReader reader;
  ASSERT_TRUE(reader.LoadFromFile("fans.csv"));
  EXPECT_EQ(reader.LineCount(), 1);
  Engine::LogCapture cap;
  EXPECT_FALSE(reader.LoadFromFile("../outside/fans.csv"));
  EXPECT_FALSE(reader.LoadFromFile((Outside() / "fans.csv").string()));
  // The refused loads left the rows of the earlier successful load in place.
  EXPECT_EQ(reader.GetRow(0)[0], "Anna");
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<CsvReader>Refused file name"));
}

}  // namespace
}  // namespace KorvaneSaveDataTest
