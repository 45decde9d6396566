// The data server's operations behind a session's extra charges, waiting
// list and child notes, against the live server; every refusal writes
// nothing.

#include <gtest/gtest.h>

#include <string>

#include "server/contracts/vy_data_server.h"
#include "server/vy_data_module.h"
#include "session_children_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;
using test::SessionChildrenTest;

class SessionExtrasOpsTest : public SessionChildrenTest {
 protected:
  // The text as the server sends it, before the gateway's own line fix.
  std::string RawNoteText(int32_t noteID) {
    return Gateway().GetIVyDataServer().Call(contracts::IVyDataServer::Get().GetChildNoteText,
                                             noteID);
  }
};

TEST_F(SessionExtrasOpsTest, ChildNoteTextComesWithCrLfAndGoesWithItsNote) {
  ExecuteSQL(
      "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Inhaler in bag.\n"
      "Ventolin before sport.\r\nCall mother');");
  EXPECT_EQ(RawNoteText(1), "Inhaler in bag.\r\nVentolin before sport.\r\nCall mother");
  EXPECT_EQ(RawNoteText(2), "") << "a note without text";
  ExecuteSQL("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (2, '');");
  EXPECT_EQ(Gateway().GetChildNoteText(2), "");
  EXPECT_EQ(FaultOf([&] { RawNoteText(99); }), "There is no child note 99.");

  ExecuteSQL("DELETE FROM ChildNotes WHERE NoteID = 1;");
  auto rs = Gateway().GetRecordset("SELECT Count(*) FROM ChildNoteTexts WHERE NoteID = 1;");
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 0) << "the text goes with its note";
}

}  // namespace
}  // namespace qb
