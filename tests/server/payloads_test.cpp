#include "server/payloads.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <vector>

#include "core/inflater.h"
#include "dataserver/payload.h"
#include "platform/ado/persisted_recordset.h"

namespace qb {
namespace {

// What the server sends, its Base64 broken into lines (short ones, so that
// even small payloads carry breaks).
std::string Pack(const std::string& bytes) {
  std::string packed = CompressedPayload(bytes);
  for (size_t at = 16; at < packed.size(); at += 18) {
    packed.insert(at, "\r\n");
  }
  return packed;
}

void PutInt32(std::string& record, size_t at, int32_t v) {
  std::memcpy(&record[at], &v, 4);
}

std::string DebtRecord(int32_t parentID, const std::string& family, int64_t debtRaw) {
  std::string r(94, '\x7f');
  PutInt32(r, 0, parentID);
  r[4] = static_cast<char>(family.size());
  std::memcpy(&r[5], family.data(), family.size());
  r[30] = 0;
  std::memcpy(&r[81], &debtRaw, 8);
  PutInt32(r, 89, 45000);
  r[93] = 1;
  return r;
}

TEST(PayloadsTest, PackedRecordsAreReadWholeAndAShortOneFails) {
  std::vector<std::string> names;
  std::vector<int64_t> debts;
  auto read = [&](const TPackedReader& r) {
    names.push_back(r.ShortStr(4, 25));
    debts.push_back(r.Curr(81).Raw());
    EXPECT_EQ(r.Int32(89), 45000);
    EXPECT_TRUE(r.Boolean(93));
    EXPECT_EQ(r.ShortStr(30, 50), "");
  };
  ReadPackedRecords(Pack(DebtRecord(7, "Nguy\xEAn", -1234500) + DebtRecord(8, "Li", 5)), 94, read);
  EXPECT_EQ(names, (std::vector<std::string>{"Nguyên", "Li"}));
  EXPECT_EQ(debts, (std::vector<int64_t>{-1234500, 5}));

  names.clear();
  ReadPackedRecords("", 94, read);
  ReadPackedRecords(Pack(""), 94, read);
  EXPECT_TRUE(names.empty());
  EXPECT_THROW(ReadPackedRecords(Pack(DebtRecord(9, "X", 0) + "z"), 94, read), EReadError);
}

TEST(PayloadsTest, ShortStringLengthNeverReadsPastItsField) {
  std::string field(6, 'a');
  field[0] = static_cast<char>(200);
  TPackedReader reader(field.data(), field.size());
  EXPECT_EQ(reader.ShortStr(0, 5), "aaaaa");
  EXPECT_THROW(reader.Int32(4), EReadError);
}

TEST(PayloadsTest, TextBodiesRoundTripInLinesOf76) {
  EXPECT_EQ(EncodeTextBody(""), "");
  EXPECT_EQ(DecodeTextBody(""), "");
  const std::string incompressible = "q8#Zp!x0LmW2@rT5^vB7&nK9*cF1(hJ3)gD4_sA6+eR8=yU0[iO2]pQ4{";
  ASSERT_EQ(incompressible.size(), 57u);
  const std::string sent = EncodeTextBody(incompressible);
  size_t start = 0;
  while (start < sent.size()) {
    const size_t end = sent.find("\r\n", start);
    const size_t length = (end == std::string::npos ? sent.size() : end) - start;
    EXPECT_LE(length, 76u);
    if (end != std::string::npos) {
      EXPECT_EQ(length, 76u);
    }
    start = end == std::string::npos ? sent.size() : end + 2;
  }
  EXPECT_EQ(DecodeTextBody(sent), incompressible);
  const std::string message = std::string(3000, 'x') + " Café — €5";
  EXPECT_EQ(DecodeTextBody(EncodeTextBody(message)), message);
}

TEST(PayloadsTest, DamagedPayloadsRaise) {
  EXPECT_THROW(DecodeCompressedPayload("////"), EInflateError);
  EXPECT_THROW(LoadRecordsetPayload(""), Exception);
  std::string good = Pack("hello");
  EXPECT_EQ(DecodeCompressedPayload(good).toStdString(), "hello");
  EXPECT_THROW(DecodeCompressedPayload(good.substr(0, 2)), EInflateError);
}

TEST(PayloadsTest, RecordsetLinesAreSplitUndecoded) {
  auto lines = SplitRecordsetLines("QUJD\r\nREVG\r\nR0g=");
  ASSERT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->GetString(2), "R0g=");
}

}  // namespace
}  // namespace qb
