#include <gtest/gtest.h>

#include <thread>

#include "core/json_recordset.h"
#include "dataserver/payload.h"
#include "op_table.h"
#include "platform/ado/recordset.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/vy_data_server.h"

namespace qb {
namespace {

using test::NamePayload;
using test::OpCase;

const auto& V() {
  return contracts::IVyDataServer::Get();
}

std::string FirstName(const std::unique_ptr<Recordset>& rs) {
  return rs->Fields()["Name"].AsString();
}

std::string Rows(const std::unique_ptr<TJSONRecordset>& rs) {
  if (rs == nullptr) {
    return "null";
  }
  std::string out;
  for (; !rs->Eof(); rs->Next()) {
    out += std::to_string(rs->Fields().GetField(0)->GetAsVariant().AsInteger()) + " " +
           rs->Fields().GetField(1)->GetAsVariant().AsString() + ";";
  }
  return out;
}

TEST(MainOpsTest, SessionServiceAndServer) {
  const int32_t longTime = 86400 + 3661;  // 2 January 2000 01:01:01
  test::RunOpTable({
      {"CheckUser", V().CheckUser.WriteReply({}),
       [](TVyDataModule& g) { return g.CheckUser(), std::string(); }, "", ""},
      {"IsKeyUser", V().IsKeyUser.WriteReply(true),
       [](TVyDataModule& g) { return std::to_string(g.IsKeyUser()); }, "", "1"},
      {"GetServiceName", V().GetServiceName.WriteReply("Wattle Tree Kindy"),
       [](TVyDataModule& g) { return g.GetServiceName(); }, "", "Wattle Tree Kindy"},
      {"SetServiceName", V().SetServiceName.WriteReply({}),
       [](TVyDataModule& g) { return g.SetServiceName("Gum & Wattle Café"), std::string(); },
       "'Gum & Wattle Café'", ""},
      {"GetAusState", V().GetAusState.WriteReply(3),
       [](TVyDataModule& g) { return std::to_string(g.GetAusState()); }, "'DEMOA'", "3"},
      {"ServerDate", V().ServerDate.WriteReply(45000),
       [](TVyDataModule& g) { return std::to_string(g.ServerDate()); }, "", "45000"},
      {"ServerLongTime", V().ServerLongTime.WriteReply(longTime),
       [](TVyDataModule& g) { return std::to_string(g.ServerLongTime()); }, "", "90061"},
      {"ServerLongTime", V().ServerLongTime.WriteReply(longTime),
       [](TVyDataModule& g) { return std::to_string(g.ServerLongTimeAsDateTime()); }, "",
       "36527.042373"},
      {"SetCustRefs", V().SetCustRefs.WriteReply(17),
       [](TVyDataModule& g) { return g.SetCustRefs(), std::string(); }, "false", ""},
      {"SetCustRefs", V().SetCustRefs.WriteReply(18),
       [](TVyDataModule& g) { return g.SetCustRefsMakeNew(), std::string(); }, "true", ""},
      {"SetBackdatePass", V().SetBackdatePass.WriteReply({}),
       [](TVyDataModule& g) { return g.SetBackdatePass(45100), std::string(); }, "45100", ""},
      {"GetBackdatePass", V().GetBackdatePass.WriteReply(45100),
       [](TVyDataModule& g) { return std::to_string(g.GetBackdatePass()); }, "", "45100"},
  });
}

TEST(MainOpsTest, QueriesAndStatements) {
  const std::string json =
      R"({"FieldDefs": [{"FieldName": "ChildID", "VarType": 3, "DefinedSize": 4},
                        {"FieldName": "Name", "VarType": 202, "DefinedSize": 50}],
          "Rows": [[12, "Zoë"], [13, "Ari"]]})";
  test::RunOpTable({
      {"ExecuteSQL", V().ExecuteSQL.WriteReply(4),
       [](TVyDataModule& g) {
         return std::to_string(g.ExecuteSQL("UPDATE Child SET Active=0 WHERE Name='Zoë'"));
       },
       "'UPDATE Child SET Active=0 WHERE Name=\'Zoë\''", "4"},
      {"GetRecordset", V().GetRecordset.WriteReply("QUJD\r\nREVG\nR0g="),
       [](TVyDataModule& g) {
         auto lines = g.GetRecordsetLines("SELECT 1");
         return std::to_string(lines->Count()) + ": " + lines->GetCommaText();
       },
       "'SELECT 1'", "3: QUJD, REVG, R0g="},
      {"GetJSONRecordset", V().GetJSONRecordset.WriteReply(CompressedPayload(json)),
       [](TVyDataModule& g) { return Rows(g.GetJSONRecordset("SELECT ChildID, Name")); },
       "'SELECT ChildID, Name'", "12 Zoë;13 Ari;"},
      {"GetJSONRecordset", V().GetJSONRecordset.WriteReply(""),
       [](TVyDataModule& g) { return Rows(g.GetJSONRecordset("SELECT 0")); }, "'SELECT 0'", "null"},
      {"GetContactSummary", V().GetContactSummary.WriteReply(NamePayload("Nan Brown")),
       [](TVyDataModule& g) { return FirstName(g.GetContactSummary(5)); }, "5", "Nan Brown"},
      {"GetContactDetails", V().GetContactDetails.WriteReply(NamePayload("0400 000 000")),
       [](TVyDataModule& g) { return FirstName(g.GetContactDetails(5, 9)); }, "5, 9",
       "0400 000 000"},
  });
}

TEST(MainOpsTest, CheckUserRaisesTheServersFaultAndFreesTheLock) {
  test::GatewayFixture f([](const test::SoapCall&, const soap::Request&) -> std::string {
    throw std::runtime_error("Session has expired");
  });
  EXPECT_THROW(f.Gateway().CheckUser(), Exception);  // not logged on: no traffic
  EXPECT_TRUE(f.Calls().empty());
  f.LogOn();
  try {
    f.Gateway().CheckUser();
    FAIL() << "no exception";
  } catch (const soap::ESOAPFault& e) {
    EXPECT_NE(std::string(e.what()).find("Session has expired"), std::string::npos);
  }
  EXPECT_TRUE(f.Gateway().DataServerLock.try_lock());
  f.Gateway().DataServerLock.unlock();
}

}  // namespace
}  // namespace qb
