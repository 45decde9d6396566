/*
 * Checks the CSV reader on in-memory streams, from single fields up to a small bank file. Each
 * text goes through TCharBuffer record by record, and single records also through ParseCSVLine,
 * which must agree. The remaining tests fix what happens at the limits: a quoted field that never
 * closes, fields longer than the buffer, and reading past the end.
 */
#include "core/csv_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <string>
#include <vector>

#include "platform/rtl/exception.h"

namespace qb {
namespace {

using TFields = std::vector<std::string>;

// Every record of a text.
std::vector<TFields> ReadAll(const std::string& text) {
  // QBuffer works on this array through a pointer, so the array is declared first and outlives the
  // stream and the reader.
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TCharBuffer reader(&stream);
  std::vector<TFields> records;
  while (reader.Position() < reader.Size()) {
    // The stale entry proves that ReadCSVRecord replaces the vector's contents rather than adding
    // to them.
    TFields fields{"left over"};
    reader.ReadCSVRecord(fields);
    records.push_back(fields);
  }
  return records;
}

TEST(CSVReader, RecordsAndFields) {
  struct TCase {
    std::string text;
    TFields fields;
  };
  // Rules to keep: blanks before a field are dropped but those after it stay; text before an
  // opening quote is dropped; a doubled quote joins two quoted parts without leaving a quote; a
  // final comma adds an empty field only when a line end follows. Outside quotes a lone LF is
  // ordinary text, and inside them a lone CR becomes CR LF.
  const TCase cases[] = {
      {"a,b,c\r\n", {"a", "b", "c"}},
      {"\"x, y\",z\r\n", {"x, y", "z"}},
      {"\"a\"\"b\"", {"ab"}},
      {"a,b,\r\n", {"a", "b", ""}},
      {"a,b,", {"a", "b"}},
      {"\r\n", {""}},
      {"  a  ,\tb\r\n", {"a  ", "b"}},
      {"\"q\"  ,r", {"q", "r"}},
      {"\"line\r\nbreak\",2\r\n", {"line\r\nbreak", "2"}},
      {"\"lone\rcr\"", {"lone\r\ncr"}},
      {"\"lone\nlf\"", {"lone\nlf"}},
      {"a\nb,c", {"a\nb", "c"}},
      {"abc", {"abc"}},
      {"x\"quoted\",y", {"quoted", "y"}},
      {"\"\",\"\"\r\n", {"", ""}},
      {"\"caf\xE9\",1", {"caf\xE9", "1"}},
  };
  for (const TCase& c : cases) {
    const auto records = ReadAll(c.text);
    ASSERT_EQ(records.size(), 1u) << c.text;
    EXPECT_EQ(records[0], c.fields) << c.text;
    EXPECT_EQ(ParseCSVLine(c.text), c.fields) << c.text;
  }
}

TEST(CSVReader, BankFileRecordByRecord) {
  const std::string file =
      "Payment date,Customer reference number,Transaction reference,Amount\r\n"
      "05/03/2015,00012345,\"TX 1\",\"1,250.00\"\r\n"
      "\r\n"
      "06/03/2015,00012346,\"TX \"\"2\"\"\",12.50\r\n";
  // The blank line is not skipped: it comes back as a record with one empty field.
  const std::vector<TFields> expected = {
      {"Payment date", "Customer reference number", "Transaction reference", "Amount"},
      {"05/03/2015", "00012345", "TX 1", "1,250.00"},
      {""},
      {"06/03/2015", "00012346", "TX 2", "12.50"},
  };
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_TRUE(ReadAll("").empty());
}

TEST(CSVReader, UnterminatedQuotedFieldRaises) {
  // A line end inside quotes is content, so it cannot close "open. In the last text the third
  // quote opens a quoted part that nothing closes.
  for (const std::string text : {"a,\"open", "\"open\r\n", "a,\"", "\"ab\"c"}) {
    try {
      ReadAll(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unterminated string at end of file.") << text;
    }
  }
}

TEST(CSVReader, FieldLengthLimits) {
  // A quoted field fills at most the 8192-character buffer.
  const std::string full(8192, 'q');
  EXPECT_EQ(ParseCSVLine("\"" + full + "\",x"), (TFields{full, "x"}));
  try {
    ParseCSVLine("\"" + full + "q\",x");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Quoted field longer than 8192 characters.");
  }
  // A CR alone inside quotes takes two characters.
  EXPECT_THROW(ParseCSVLine("\"" + std::string(8191, 'q') + "\r\""), Exception);

  // An unquoted field ends the record once it holds more than 8000.
  const std::string longField(9000, 'u');
  // The first record takes 8002 characters and the second starts with the other 998, so the split
  // loses nothing.
  const auto records = ReadAll(longField + ",next\r\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], TFields{longField.substr(0, 8002)});
  EXPECT_EQ(records[1], (TFields{longField.substr(8002), "next"}));
}

TEST(CSVReader, CharAccess) {
  QByteArray bytes("ab");
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TCharBuffer reader(&stream);
  EXPECT_EQ(reader.Size(), 2);
  EXPECT_EQ(reader.PeekChar(), 'a');
  EXPECT_EQ(reader.ReadChar(), 'a');
  EXPECT_EQ(reader.ReadChar(), 'b');
  // Reading at the end raises, yet the reader stays usable: moving back to position 1, counted
  // from 0, gives 'b' again.
  EXPECT_THROW(reader.ReadChar(), Exception);
  reader.SetPosition(1);
  EXPECT_EQ(reader.Position(), 1);
  EXPECT_EQ(reader.ReadChar(), 'b');
}

}  // namespace
}  // namespace qb
