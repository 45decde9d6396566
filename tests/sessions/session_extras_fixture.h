#pragma once
// The session of the children fixture with extra-charge types, charges and
// activity bookings, for the server operations and windows of a session's
// extras.

#include <functional>
#include <memory>
#include <string>

#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "server/contracts/vy_data_server.h"
#include "server/enrolment_lists.h"
#include "server/vy_data_module.h"
#include "session_children_fixture.h"

namespace qb::test {

inline std::unique_ptr<TIntegerList> IdList(std::initializer_list<int32_t> values) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t v : values) {
    list->Add(v);
  }
  return list;
}

// Charge types: 1 Excursion (child 12 at the session, $12.50), 2 Lunch
// (hidden, never used), 3 Incursion (child 12 a week earlier). Child 12 also
// has an activity booked at the session and at the next day's.
class SessionExtrasTest : public SessionChildrenTest {
 protected:
  void SetUp() override {
    SessionChildrenTest::SetUp();
    for (const char* sql : {
             "INSERT INTO ChargeTypes (ChargeID, ChgDesc, HideInList) VALUES (1, 'Excursion', "
             "False), (2, 'Lunch', True), (3, 'Incursion', False);",
             "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
             "(45418, 1, 12, 1, 12.5), (45411, 1, 12, 3, 4);",
             "INSERT INTO SessionActivityBookings (SessionDate, SessTypeID, ChildID, ActivityID) "
             "VALUES (45418, 1, 12, 1), (45419, 1, 12, 1);",
         }) {
      ExecuteSQL(sql);
    }
  }

  std::string Rows(const std::string& sql) {
    auto rs = Gateway().GetRecordset(sql);
    std::string text;
    for (; !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < rs->Fields().Count(); ++i) {
        text += rs->Fields()[i].AsString() + (i + 1 < rs->Fields().Count() ? ":" : " ");
      }
    }
    return text;
  }
  // Every row these operations may write, as one text.
  std::string Snapshot() {
    return Rows("SELECT ChargeID, ChgDesc, HideInList FROM ChargeTypes ORDER BY ChargeID;") + "|" +
           Rows(
               "SELECT SessionDate, SessTypeID, ChildID, ChargeID, Amount FROM ExtraCharges "
               "ORDER BY 1, 2, 3, 4;") +
           "|" + Rows("SELECT SessionDate, SessTypeID, ChildID FROM Bookings ORDER BY 1, 2, 3;") +
           "|" + Rows("SELECT * FROM SessionActivityBookings ORDER BY 1, 2, 3, 4;");
  }
  std::string SessionCharges() {
    TSessExtChgsList list;
    list.Load(Gateway(), kDate, kType);
    std::string text;
    for (const TSessionExtraCharge* c : list) {
      text += std::to_string(c->ChildID) + ":" + std::to_string(c->ChargeID) + ":" +
              std::to_string(c->Amount.Raw()) + " ";
    }
    return text;
  }
  void LockOut(const std::string& context, const std::string& action) {
    ExecuteSQL("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', '" +
               context + "', '" + action + "');");
  }

  // The text as the server sends it, before the gateway's own line fix.
  std::string RawNoteText(int32_t noteID) {
    return Gateway().GetIVyDataServer().Call(contracts::IVyDataServer::Get().GetChildNoteText,
                                             noteID);
  }
};

using SessionExtrasOpsTest = SessionExtrasTest;

}  // namespace qb::test
