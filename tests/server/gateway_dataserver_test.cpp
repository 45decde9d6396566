// The gateway against the real data server on loopback: logon, services,
// the Jet SQL the client sends, sessions, backups and downloads.

#include <gtest/gtest.h>

#include <QByteArray>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/json_recordset.h"
#include "dataserver/jet_constructs.h"
#include "platform/rtl/date_time.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/backup.h"
#include "server/contracts/downloader.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// Adds nothing to the live-server base; the separate name just groups these tests under one suite
// in gtest's output.
class GatewayDataServerTest : public test::LiveServerTest {};

TEST_F(GatewayDataServerTest, LogonServicesAndSelection) {
  TVyDataModuleIndy& gw = Gateway();
  // A second service that the user has no right to. Without it, neither the one-entry list nor the
  // refused query at the end would say anything about rights.
  Server().Services().CreateService("TESTB", "Beta Care");
  EXPECT_TRUE(gw.CheckServer());
  EXPECT_EQ(gw.GetServerVersion(), kDataServerVersion);

  // A wrong password comes back as a fault, while a repeated logon comes back as a plain 0. The
  // failed attempt runs first to show as well that it does not count as a logon; otherwise the
  // next call would give 0 instead of a new session.
  EXPECT_NE(FaultOf([&] {
              GetSessionID(test::kLiveUser, "wrong");
            }).find("Invalid user name or password"),
            std::string::npos);
  const int32_t session = GetSessionID();
  EXPECT_GT(session, 0);
  EXPECT_EQ(GetSessionID(), 0) << "a second logon of a logged-on user gives 0";

  // The session is set without a service. That is enough for GetServices, but GetRecordset has to
  // throw until SelectService has run.
  gw.SetSessionID(session);
  TShortStringList services;
  gw.GetServices(services);
  EXPECT_EQ(services.GetCommaText(), "TESTA=Alpha Care") << "only the services the user may open";

  EXPECT_THROW(gw.GetRecordset("SELECT * FROM [User Details];"), Exception) << "no service yet";
  gw.SelectService(test::kLiveService);
  EXPECT_EQ(gw.GetRecordset("SELECT * FROM [User Details];")->RecordCount(), 1);
  gw.SelectService("TESTB");
  // SelectService accepts TESTB without complaint, and the refusal arrives with the first query.
  // The fault's wording is left open, since anything other than "(no fault)" passes.
  EXPECT_NE(FaultOf([&] { gw.GetRecordset("SELECT * FROM [User Details];"); }), "(no fault)")
      << "a service the user was not given";
}

TEST_F(GatewayDataServerTest, EveryJetConstructThroughGetRecordset) {
  LogOn();
  // Each fixture statement must change exactly one row. ASSERT stops at the first failure, because
  // the row counts in the next loop depend on this data.
  for (const char* sql : kJetConstructFixture) {
    ASSERT_EQ(ExecuteSQL(sql), 1) << sql;
  }
  // EXPECT lets the loop run on after a mismatch, and the trace names the construct, so one run
  // lists all the constructs that fail.
  for (const JetConstructCase& c : kJetConstructCases) {
    SCOPED_TRACE(c.construct);
    EXPECT_EQ(Gateway().GetRecordset(c.sql)->RecordCount(), static_cast<int>(c.rows));
  }

  // The values arrive as the client reads them: money, date-times to the
  // second, Booleans and Jet's Null-tolerant concatenation.
  auto rs = Gateway().GetRecordset(
      "SELECT Payments.EntryDT, Payments.Amount FROM Payments WHERE "
      "(((Payments.EntryDT)=#1/2/2024 13:05:09#));");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(rs->Fields()["EntryDT"].AsDateTime(),
                   EncodeDate(2024, 1, 2) + EncodeTime(13, 5, 9, 0));
  // Raw currency counts ten-thousandths, so 123500 is 12.35. Comparing raw values avoids
  // floating-point rounding.
  EXPECT_EQ(rs->Fields()["Amount"].AsCurrency(), Currency::FromRaw(123500));
  rs = Gateway().GetRecordset("SELECT OptionValue FROM ServiceBooleanOptions;");
  EXPECT_TRUE(rs->Fields()[0].AsBoolean());
  rs = Gateway().GetRecordset(
      "SELECT AuthorisedPersonFirstName & ' ' & AuthorisedPersonLastName AS PersonName FROM "
      "AuthorisedPersons;");
  // The blank after "Jo" is the literal in the middle of the expression: the last name adds
  // nothing, yet the result is not Null as a whole.
  EXPECT_EQ(rs->Fields()["PersonName"].AsString(), "Jo ");
}

TEST_F(GatewayDataServerTest, ServiceOperationsAndJsonRecordset) {
  LogOn();
  TVyDataModuleIndy& gw = Gateway();
  EXPECT_FALSE(gw.IsKeyUser());
  EXPECT_EQ(gw.GetServiceName(), "Alpha Care");
  EXPECT_EQ(gw.GetAusState(), 1);
  const int32_t today = static_cast<int32_t>(Today());
  // A tolerance of one day keeps the test from failing when midnight passes between the two clock
  // readings.
  EXPECT_NEAR(gw.ServerDate(), today, 1);
  // Date-times count in days, so 1.0 / 24 / 60 allows a difference of one minute.
  EXPECT_NEAR(gw.ServerLongTimeAsDateTime(), Now(), 1.0 / 24 / 60);

  ASSERT_EQ(ExecuteSQL("INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES "
                       "(7, #1/2/2024 13:05:09#, 12.345), (8, #1/3/2024#, -3)"),
            2);
  const auto json = gw.GetJSONRecordset(
      "SELECT Payments.ParentID, Payments.EntryDT, Payments.Amount FROM Payments ORDER BY "
      "Payments.ParentID;");
  ASSERT_NE(json, nullptr);
  ASSERT_EQ(json->RowCount(), 2);
  // The fields are looked up once and used for both rows. They read the current row, so the same
  // parent pointer gives 7 here and 8 after Next.
  TJSONField* parent = json->Fields().FindField(u"ParentID");
  TJSONField* entry = json->Fields().FindField(u"EntryDT");
  TJSONField* amount = json->Fields().FindField(u"Amount");
  ASSERT_TRUE(parent && entry && amount);
  EXPECT_EQ(parent->GetAsVariant().AsInteger(), 7);
  EXPECT_DOUBLE_EQ(entry->GetAsVariant().AsDateTime(),
                   EncodeDate(2024, 1, 2) + EncodeTime(13, 5, 9, 0));
  // 12.345 keeps its third decimal as raw 123450; rounding to cents would show up here.
  EXPECT_EQ(amount->GetAsVariant().AsCurrency(), Currency::FromRaw(123450));
  json->Next();
  EXPECT_EQ(parent->GetAsVariant().AsInteger(), 8);
  EXPECT_EQ(amount->GetAsVariant().AsCurrency(), Currency::FromInt(-3));
}

TEST_F(GatewayDataServerTest, ExecuteSqlConstructsCountTheRowsTheyChange) {
  LogOn();
  // The cases form one sequence, and each count relies on the rows left by those before it. For
  // ParentNotes, note 1 is inserted and then copied as note 11 with the priority set. The
  // correlated delete removes note 1, because 11 is higher for the same parent, and the last
  // delete removes 11. Reordering or inserting a case changes the expected numbers.
  struct Case {
    const char* construct;
    const char* sql;
    int32_t affected;
  } cases[] = {
      {"insert with columns",
       "INSERT INTO Parents (ParentID, FamilyName, HAddress1, HAddress2) VALUES "
       "(1, 'Smith', '1 Main St', 'Townsville'), (2, 'Brown', '2 Side St', 'Cityton');",
       2},
      {"positional insert", "INSERT INTO ParentNotes VALUES (1, 1, 45000, False, 'First');", 1},
      {"insert select",
       "INSERT INTO ParentNotes ( NoteID, ParentID, NoteDate, PriorityNote, Notes )\r\n"
       "SELECT PN.NoteID+10 AS NewID, PN.ParentID, PN.NoteDate+1 AS NextDay, True AS Priority, "
       "PN.Notes\r\nFROM ParentNotes AS PN;",
       1},
      {"qualified set",
       "UPDATE Parents SET Parents.FamilyName = 'Jones'\r\nWHERE (((Parents.ParentID)=1));", 1},
      {"set column from column",
       "UPDATE Parents SET MAddress1 = HAddress1, MAddress2 = HAddress2 WHERE ParentID > 0", 2},
      {"date-time literal",
       "INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES (1, #1/2/2024 13:05:09#, 5)", 1},
      {"update by date-time key",
       "UPDATE Payments SET Payments.Amount = 13.5\r\nWHERE (((Payments.ParentID)=1) AND "
       "((Payments.EntryDT)=#1/2/2024 13:5:9#));",
       1},
      {"correlated delete on its own table",
       "DELETE FROM ParentNotes WHERE (Exists (SELECT * FROM ParentNotes AS PN WHERE "
       "(PN.ParentID)=(ParentNotes.ParentID) AND (PN.NoteID)>(ParentNotes.NoteID)))=True",
       1},
      {"delete star", "DELETE *\r\nFROM ParentNotes\r\nWHERE ((ParentNotes.PriorityNote)=True);",
       1},
      {"bare line feed and leading blank",
       " DELETE * FROM Payments\nWHERE (((Payments.ParentID)=2));", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecuteSQL(c.sql), c.affected) << c.construct;
  }
  auto rs = Gateway().GetRecordset(
      "SELECT Parents.FamilyName, Parents.MAddress2 FROM Parents WHERE Parents.ParentID=1;");
  EXPECT_EQ(rs->Fields()["FamilyName"].AsString(), "Jones");
  // Townsville was inserted as HAddress2, so finding it in MAddress2 shows that the update copied
  // column to column within the row.
  EXPECT_EQ(rs->Fields()["MAddress2"].AsString(), "Townsville");
  rs = Gateway().GetRecordset("SELECT Amount FROM Payments;");
  // The one payment left is 13.5, raw 135000. The update found it although its key was written
  // 13:5:9 and the insert had used 13:05:09.
  EXPECT_EQ(rs->Fields()[0].AsCurrency(), Currency::FromRaw(135000));
  EXPECT_EQ(Gateway().GetRecordset("SELECT * FROM ParentNotes;")->RecordCount(), 0);
}

TEST_F(GatewayDataServerTest, ASecondStatementIsRefused) {
  LogOn();
  // One row to lose: if the first half of a refused pair were still carried out, the count at the
  // end would drop to 0.
  ASSERT_EQ(ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Smith')"), 1);
  EXPECT_NE(FaultOf([&] {
              ExecuteSQL("DELETE * FROM Parents; DROP TABLE Child");
            }).find("Only one SQL statement"),
            std::string::npos);
  EXPECT_NE(FaultOf([&] {
              Gateway().GetRecordset("SELECT * FROM Parents; DELETE FROM Parents");
            }).find("Only one SQL statement"),
            std::string::npos);
  EXPECT_EQ(Gateway().GetRecordset("SELECT * FROM Parents;")->RecordCount(), 1);
  // This query also proves that the Child table still exists, since DROP TABLE was the second half
  // of the first pair.
  EXPECT_EQ(Gateway().GetRecordset("SELECT * FROM Child;")->RecordCount(), 0);
}

TEST_F(GatewayDataServerTest, AClosedSessionAsksToLogOnAgain) {
  LogOn();
  Gateway().CloseSessionID();
  // "Login As" is the server's answer. The gateway's own check for a missing session has a
  // different text, so these calls did travel with the closed session.
  EXPECT_NE(
      FaultOf([&] { Gateway().GetRecordset("SELECT * FROM [User Details];"); }).find("Login As"),
      std::string::npos);
  EXPECT_NE(FaultOf([&] { ExecuteSQL("DELETE FROM Parents"); }).find("Login As"),
            std::string::npos);
  EXPECT_GT(GetSessionID(), 0) << "closing frees the user for a new logon";
}

TEST_F(GatewayDataServerTest, BackupAndItsResult) {
  const auto& backup = contracts::IBackup::Get();
  // Backup is tried before logging on to show that it needs a session, just as queries do.
  EXPECT_NE(FaultOf([&] { Gateway().GetIBackup().Call(backup.Backup); }).find("Login As"),
            std::string::npos);
  LogOn();
  ASSERT_EQ(ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Smith')"), 1);
  EXPECT_EQ(Gateway().GetIBackup().Call(backup.Backup), 1);
  contracts::BackupResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Backup returns before the work is finished, so the result is polled. The loop asks at least
  // once and gives up after 60 seconds; InProgress is then still true, and the next check fails
  // instead of the test hanging.
  do {
    result = Gateway().GetIBackup().Call(backup.GetBackupResult);
  } while (result.InProgress && std::chrono::steady_clock::now() < deadline);
  EXPECT_FALSE(result.InProgress);
  EXPECT_TRUE(result.FinishedOK) << result.BackupErrorMessage;
  EXPECT_EQ(result.BackupErrorMessage, "");
  const std::filesystem::path backups = DataDir() + "/backups";
  // is_empty throws on a path that does not exist, so existence has to be asserted first.
  ASSERT_TRUE(std::filesystem::exists(backups));
  EXPECT_FALSE(std::filesystem::is_empty(backups));
}

TEST_F(GatewayDataServerTest, ChunkedDownload) {
  std::string package;
  // Because 37 is odd, the pattern runs through all 256 byte values, zero included, before it
  // repeats. The package is therefore true binary data that plain text handling would damage.
  for (int i = 0; i < 3000; ++i) {
    package += static_cast<char>((i * 37) & 0xFF);
  }
  const std::string file = DataDir() + "/client.pkg";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Publish is given its name.
  std::ofstream(file, std::ios::binary) << package;
  Server().Packages().Publish(file, "6.7.2.0");

  const auto& d = contracts::IDownloader::Get();
  const int edition = Gateway().GetEdition();
  const contracts::UpgradeDetails details =
      Gateway().GetIDownloader().Call(d.GetQuillabyDetails, edition);
  EXPECT_EQ(details.Version, "6.7.2.0");
  EXPECT_EQ(details.Size, 3000);
  std::string received;
  int chunks = 0;
  // The counter is also the zero-based chunk number that is requested. The end is known from a
  // reply with Provided false, not from the size: 3000 bytes come as 1024, 1024 and 952, and the
  // request for chunk 3 ends the loop.
  for (;; ++chunks) {
    const contracts::Chunk chunk =
        Gateway().GetIDownloader().Call(d.GetQuillabyVersChunk, chunks, details.Version, edition);
    if (!chunk.Provided) {
      break;
    }
    const std::string bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(chunk.Data)).toStdString();
    // The limit applies to the decoded bytes; the Base64 text is about a third longer.
    EXPECT_LE(bytes.size(), 1024u);
    received += bytes;
  }
  EXPECT_EQ(chunks, 3);
  EXPECT_EQ(received, package);
}

}  // namespace
}  // namespace qb
