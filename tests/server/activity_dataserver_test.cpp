// The child option, contact and average attendance operations of the
// session windows on the real data server, and the SQL texts of the
// activity, group list and roll windows run against it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/domain_lists.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// Session dates are plain day numbers, so a weekday is reached by adding or subtracting days: kMon
// - 7 is the Monday before and kMon - 6 the Tuesday after that one.
const int32_t kMon = EncodeDayNo(2024, 7, 15);  // a Monday

// Tests start from two families: children 10 and 11 with parent 1, child 20 with parent 2. The
// helpers read the tables directly, so a test compares what was stored and not just what an
// operation returned.
class ActivityDataServerTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // The rows are chosen to tell cases apart. Boolean options hold 1, 2 and -1, which the tests
    // expect back as true, false and true. Contact 5 carries a 2 in its last column and contact 6
    // a 1, so a list in plain ContactID order would fail.
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend) "
        "VALUES (1, 'Vacation Care', 1, 3, 40), (2, 'ASC', 1, 1, 40);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia'), (2, "
        "'Ng', 'Tom');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, "
        "'Ann', 'Lee', -1), (11, 1, 'Bo', 'Lee', -1), (20, 2, 'Cy', 'Ng', -1);"
        "INSERT INTO ChildBooleanOptions VALUES (10, 1, 1), (10, 2, 2), (11, 3, -1), (20, 1, "
        "2);"
        "INSERT INTO Contacts VALUES (5, 1, 'Gran Lee', 'Grandmother', 2), (6, 1, 'Uncle Jo', "
        "'Uncle', 1), (7, 2, 'Pat', 'Friend', 1);"
        "INSERT INTO ContactDetails VALUES (5, 'Mobile', '0400 111 222', 2), (5, 'Home', '5550 "
        "1000', 1), (6, 'Work', '5550 2000', 1), (7, 'Mobile', '0400 333 444', 1);");
  }

  // Runs the text on the service's database itself and not through a gateway operation, so the
  // rows go in without the checks those operations make.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // Gives a query's result as one text: columns joined by "/", each row closed by ";", and no rows
  // as "". A query that can return several rows needs an ORDER BY, or the comparison depends on
  // the order the database happens to pick.
  std::string Rows(const std::string& sql) {
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(sql);
    std::string all;
    while (s.Step()) {
      for (int i = 0; i < s.ColumnCount(); ++i) {
        // A null is written as the word "null", which keeps it apart from an empty text.
        all += (i ? "/" : "") + (s.IsNull(i) ? std::string("null") : s.Text(i));
      }
      all += ";";
    }
    return all;
  }
  // Joins the option names, the option values and the children's choices with "|". Comparing this
  // text before and after a call therefore shows a stray row in any of the three tables.
  std::string Options() {
    return Rows("SELECT OptionID, OptionName FROM ChildStringOptionNames ORDER BY OptionID") + "|" +
           Rows(
               "SELECT ValueID, OptionID, OptionValue FROM ChildStringOptionValues ORDER BY "
               "ValueID") +
           "|" + Rows("SELECT ChildID, OptionID, ValueID FROM ChildStringOptions ORDER BY 1, 2");
  }
};

TEST_F(ActivityDataServerTest, SetChildOtherFieldFindsOrAddsNamesAndValuesIgnoringCase) {
  // ChildGroup is there with OptionID 3 before the test adds anything, which is why the new option
  // further down becomes 4.
  EXPECT_EQ(Rows("SELECT OptionID, OptionName FROM ChildStringOptionNames"), "3/ChildGroup;");
  // The result is the ValueID the child now has, not the OptionID. Koalas is the first value
  // stored, so it gets 1.
  EXPECT_EQ(Gateway().SetChildOtherField(10, "ChildGroup", "Koalas"), 1);
  // Both texts differ from the stored ones in case alone, so the existing rows are reused and 1
  // comes back again. The spelling stored first stays, as "1/3/Koalas" shows below.
  EXPECT_EQ(Gateway().SetChildOtherField(11, "childgroup", "KOALAS"), 1);
  EXPECT_EQ(Gateway().SetChildOtherField(20, "ChildGroup", "Wombats"), 2);
  // Another option gets the next OptionID; its values are its own.
  EXPECT_EQ(Gateway().SetChildOtherField(20, "Bus Route", "Koalas"), 3);
  // Moving a child to another group replaces its row.
  EXPECT_EQ(Gateway().SetChildOtherField(11, "ChildGroup", "wombats"), 2);
  // Child 11 has the single row 11/3/2: its earlier 11/3/1 was replaced and not kept beside it.
  // Koalas appears twice, as value 1 of option 3 and value 3 of option 4, because values are
  // looked up within their option.
  EXPECT_EQ(Options(),
            "3/ChildGroup;4/Bus Route;|1/3/Koalas;2/3/Wombats;3/4/Koalas;|10/3/1;11/3/2;20/3/2;"
            "20/4/3;");
  // An empty value takes the child out; the value row stays for the others.
  EXPECT_EQ(Gateway().SetChildOtherField(10, "ChildGroup", ""), 0);
  // Child 10 was the one child left in Koalas, and its row is gone while 11 and 20 keep theirs.
  EXPECT_EQ(Rows("SELECT ChildID FROM ChildStringOptions WHERE OptionID = 3 ORDER BY 1"), "11;20;");
}

TEST_F(ActivityDataServerTest, SetChildOtherFieldRefusalsWriteNothing) {
  // One valid call first, so that the refusals are compared against tables that already hold a
  // name, a value and a child's row.
  Gateway().SetChildOtherField(10, "ChildGroup", "Koalas");
  const std::string before = Options();
  // The two cases for child 99 differ in whether the option exists. With "New Option", a name row
  // written before the child was looked up would show in Options().
  struct Case {
    int32_t child;
    std::string name, value, fault;
  } cases[] = {
      {99, "ChildGroup", "Possums", "There is no child 99."},
      {99, "New Option", "Possums", "There is no child 99."},
      {10, "ChildGroup", std::string(51, 'x'),
       "A child option's name and value may have at most 50 characters."},
      {10, "", "Possums", "A child option needs a name."},
  };
  // The snapshot is compared after each refusal, so a partial write is reported under the case
  // that made it. The accepted call after the loop gets ValueID 2, the next after Koalas.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(FaultOf([&] { Gateway().SetChildOtherField(c.child, c.name, c.value); }), c.fault);
    EXPECT_EQ(Options(), before);
  }
  // Fifty characters are taken as they are.
  EXPECT_EQ(Gateway().SetChildOtherField(10, "ChildGroup", std::string(50, 'y')), 2);
}

TEST_F(ActivityDataServerTest, GetChildrenBooleanOptionsSelectsByFamilyChildListOrAll) {
  // Writes each option as child:option=value with the value as 1 or 0. Child 10's stored 2 for
  // option 2 becomes "10:2=0", and child 11's stored -1 becomes "11:3=1".
  auto text = [](const TChildBooleanOptionsList& list) {
    std::string all;
    for (int i = 0; i < list.Count(); ++i) {
      all += Format("%d:%d=%d ", list[i]->ChildID, list[i]->OptionID, list[i]->Value ? 1 : 0);
    }
    return all;
  };
  // A zero parent or child, or an empty ids text, leaves that selection out; with all three left
  // out, all children are returned. The list "20, 11" comes back with 11 first, so the result is
  // ordered by child and not by the request. An unknown child gives an empty list and no fault.
  struct Case {
    int32_t parent, child;
    std::string ids, want;
  } cases[] = {
      {1, 0, "", "10:1=1 10:2=0 11:3=1 "},
      {0, 20, "", "20:1=0 "},
      {0, 0, "20, 11", "11:3=1 20:1=0 "},
      {0, 0, "", "10:1=1 10:2=0 11:3=1 20:1=0 "},
      {0, 0, "77", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto list = Gateway().GetChildrenBooleanOptions(c.parent, c.child, c.ids);
    EXPECT_EQ(text(*list), c.want);
  }
  auto options = Gateway().GetChildrenBooleanOptions(0, 0, "");
  // GetOption has three answers: 1 for true, 2 for false and 0 when the child has no row for the
  // option. Child 11 has a row for option 3 but none for option 1, hence 0.
  EXPECT_EQ(options->GetOption(10, 1), 1);
  EXPECT_EQ(options->GetOption(20, 1), 2);
  EXPECT_EQ(options->GetOption(11, 1), 0);
  // The child list arrives as text, so anything beyond a list of numbers must end in message 70005
  // before it can become part of a statement.
  EXPECT_EQ(FaultOf([&] { Gateway().GetChildrenBooleanOptions(0, 0, "1; DROP TABLE Child"); }),
            LoadStr(70005));
}

TEST_F(ActivityDataServerTest, ContactSummaryAndDetailsInTheirOrders) {
  auto summary = Gateway().GetContactSummary(1);
  std::string got;
  for (summary->MoveFirst(); !summary->Eof(); summary->MoveNext()) {
    got += summary->Fields()["ContactID"].AsString() + "/" +
           summary->Fields()["ContactName"].AsString() + "/" +
           summary->Fields()["RelationshipToChild"].AsString() + ";";
  }
  EXPECT_EQ(got, "6/Uncle Jo/Uncle;5/Gran Lee/Grandmother;");
  // A family that does not exist gives an empty recordset, not a fault, so callers can loop over
  // the result without a special case.
  EXPECT_EQ(Gateway().GetContactSummary(99)->RecordCount(), 0);

  // Passing 0 as the contact asks for the details of all the family's contacts; another number
  // narrows the result to that contact, still within the given family.
  auto details = [&](int32_t parent, int32_t contact) {
    auto rs = Gateway().GetContactDetails(parent, contact);
    std::string all;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      all += rs->Fields()["ContactID"].AsString() + "/" + rs->Fields()["Description"].AsString() +
             "/" + rs->Fields()["Details"].AsString() + "/" +
             rs->Fields()["DetailOrderNo"].AsString() + ";";
    }
    return all;
  };
  // Details are ordered by contact and then by DetailOrderNo: for contact 5, Home with 1 precedes
  // Mobile with 2, although Mobile was inserted first.
  EXPECT_EQ(details(1, 0), "5/Home/5550 1000/1;5/Mobile/0400 111 222/2;6/Work/5550 2000/1;");
  EXPECT_EQ(details(1, 6), "6/Work/5550 2000/1;");
  // Another family's contact is not this family's.
  EXPECT_EQ(details(1, 7), "");
}

TEST_F(ActivityDataServerTest, AverageAttendanceOverTheSameWeekdayOfEightWeeks) {
  // Monday sessions one, two, three and nine weeks before, a Tuesday one.
  std::string sql = "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" +
                    std::to_string(kMon - 7) + ", 1), (" + std::to_string(kMon - 14) + ", 1), (" +
                    std::to_string(kMon - 21) + ", 1), (" + std::to_string(kMon - 63) + ", 1), (" +
                    std::to_string(kMon - 6) + ", 1), (" + std::to_string(kMon) + ", 1);";
  // Week -1: 3 present; week -2: 1 present, 1 absent; week -3: none;
  // week -9 and the Tuesday: many, not counted; another type: not counted.
  auto bookings = [&](int32_t day, int type, int first, int count, int status) {
    // Appends to the captured sql text and writes nothing yet. Children are numbered upwards from
    // first, so a call adds count different children to one session.
    for (int i = 0; i < count; ++i) {
      sql += Format(
          "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, "
          "%d, %d, %d);",
          day, type, first + i, status);
    }
  };
  bookings(kMon - 7, 1, 100, 3, 1);
  bookings(kMon - 14, 1, 100, 1, 1);
  bookings(kMon - 14, 1, 200, 1, 2);
  // From kMon this Monday is 63 days back and outside the eight weeks; from kMon - 7 it is 56 days
  // back and inside. There the sum is 10 over three sessions, 3.33 rounded up to 4. Leaving out
  // the empty session of kMon - 21 would divide by two and give 5.
  bookings(kMon - 63, 1, 100, 9, 1);
  bookings(kMon - 6, 1, 100, 9, 1);
  bookings(kMon - 7, 2, 300, 9, 1);
  // Bookings of the asked day itself must stay out, since the average looks at the weeks before
  // it. Counting them would make 13 over four sessions, 3.25, and round up to 4 instead of 2.
  bookings(kMon, 1, 100, 9, 1);
  Script(sql);
  // (3 + 1 + 0) / 3 sessions, rounded up.
  EXPECT_EQ(Gateway().AverageAttendance(kMon, 1), 2);
  // Eight weeks before the week -1 session reach the one of week -9:
  // (1 + 0 + 9) / 3.
  EXPECT_EQ(Gateway().AverageAttendance(kMon - 7, 1), 4);
  // Type 2 has nine bookings a week earlier but no row in Sessions. With no session to divide by,
  // the result is 0.
  EXPECT_EQ(Gateway().AverageAttendance(kMon, 2), 0);
  EXPECT_EQ(Gateway().GetSessionName(2), "ASC");
  EXPECT_EQ(FaultOf([&] { Gateway().GetSessionName(9); }), "There is no session type 9.");
  // The earliest session is at kMon - 63, a week after this date, so nothing lies before it and
  // the average is 0 again.
  EXPECT_EQ(Gateway().AverageAttendance(kMon - 70, 1), 0);
}

TEST_F(ActivityDataServerTest, NonAttChargedByTheSchedulesAbsencePolicyInForce) {
  // Type 1: a schedule from a week before charging absences and approved
  // absences but not late cancellations, and one from kMon charging nothing
  // but late cancellations. A family category's row under the second
  // changes nothing. Type 2 has no schedule.
  Script(
      Format("INSERT INTO FeeScales (SessTypeID, EffectiveDate, AbsenceChgBasis, LateCancChgBasis, "
             "SickChgBasis) VALUES (1, %d, 2, 1, 2), (1, %d, 1, 2, 1);"
             "INSERT INTO ParentCatFees (SessTypeID, EffectiveDate, CatID) VALUES (1, %d, 1);",
             kMon - 7, kMon, kMon));
  // In the charged text the position is the status. Statuses 2 and 5 follow the absence columns
  // and 3 the late cancellation column, where a 2 goes with a charge and a 1 with none. Statuses 1
  // and 6 are charged under both schedules, 0, 4 and 7 under neither. Without a schedule even
  // status 1 gives 0.
  struct Case {
    int32_t date;
    int type;
    std::string charged;  // of the statuses 0..7
  } cases[] = {
      {kMon - 8, 1, "00000000"},                           // before the first schedule
      {kMon - 7, 1, "01100110"},                           // the first schedule from its own date
      {kMon - 1, 1, "01100110"},   {kMon, 1, "01010010"},  // the second from its own date
      {kMon + 400, 1, "01010010"}, {kMon, 2, "00000000"},  // no schedule
      {kMon, 9, "00000000"},                               // no such type
  };
  for (const Case& c : cases) {
    std::string charged;
    for (uint8_t status = 0; status <= 7; ++status) {
      // Appending in status order builds the text the case expects, so a mismatch shows at a
      // glance which status went wrong.
      charged += Gateway().NonAttCharged(c.date, c.type, status) ? '1' : '0';
    }
    EXPECT_EQ(charged, c.charged) << "type " << c.type << " on " << c.date - kMon;
  }
}

// Every statement of the activity, group list and roll windows runs on the
// stand-in and gives the columns the windows read.
TEST_F(ActivityDataServerTest, SqlTextsOfTheSessionWindowsRun) {
  // Each query below must return at least one row, so the rows here give child 10 a booking, a
  // session with times and a medical note. The activity gets ActivityID 1, which the statements
  // then refer to.
  Script(
      "INSERT INTO Activities (ActivityID, Activity) VALUES (1, 'Craft');"
      "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" +
      std::to_string(kMon) +
      ", 1);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime) VALUES "
      "(" +
      std::to_string(kMon) + ", 1, 10, 1, 28800, 54000);" +
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, Topic) VALUES (1, 10, 45000, "
      "True, 'Asthma');");
  // Goes through the gateway so that the option value and the child's choice are both made. The
  // group queries read them, and the new value has ValueID 1.
  Gateway().SetChildOtherField(10, "ChildGroup", "Koalas");
  const int d = kMon;
  // These run before the queries, which depend on their rows: 64956 is given ActivityID 2, and
  // query 64953 then expects 2 as the highest. The name is passed as a finished SQL literal, with
  // its own quotes and a doubled apostrophe.
  struct Write {
    int id;
    std::string sql;
  } writes[] = {
      {64954, Format(LoadStr(64954), d, 1, 1)},
      {64956, Format(LoadStr(64956), 2, "'Kite''s Day'")},
      {64946, Format(LoadStr(64946), d, 1, 10, 1)},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.id);
    // One changed row is required, so a statement that runs but matches nothing fails too.
    EXPECT_EQ(ExecuteSQL(w.sql), 1);
  }
  struct Query {
    int id;
    std::string sql;
    // The columns that must be present, looked up by name. A query may return others as well, and
    // their order is not checked apart from the first one.
    std::vector<std::string> columns;
    std::string first;  // the first row's first column; "?" any
  } queries[] = {
      {64953, LoadStr(64953), {"MaxOfActivityID"}, "2"},
      {64945, LoadStr(64945), {"ActivityID", "Activity", "MaxAttend"}, "1"},
      {64975, Format(LoadStr(64975), d, 1), {"ActivityID"}, "1"},
      {64944, Format(LoadStr(64944), d, 1), {"ChildID", "ActivityID"}, "10"},
      {64948,
       Format(LoadStr(64948), d, 1, 1),
       {"ChildID", "Birthdate", "Grade", "ActivityID"},
       "10"},
      {64949, Format(LoadStr(64949), d, 1), {"ChildID", "Birthdate", "Grade", "ActivityID"}, "10"},
      {64950,
       Format(LoadStr(64950), "10, 20"),
       {"ParentID", "FamilyName", "MedicareNo", "DoctorPhone", "RelationshipToChild"},
       "1"},
      {64951,
       Format(LoadStr(64951), "10"),
       {"FirstName", "LastName", "ChildID", "ParentID"},
       "Ann"},
      {64952, Format(LoadStr(64952), "10, 11"), {"NoteID", "ChildID", "NoteDate", "Topic"}, "1"},
      {64939, Format(LoadStr(64939), "10"), {"ChildID", "Birthdate", "Grade"}, "10"},
      {64940, Format(LoadStr(64940), "10, 11"), {"ChildID", "ValueID"}, "10"},
      {64310, LoadStr(64310), {"ValueID", "OptionValue"}, "1"},
      {64941,
       Format(LoadStr(64941), "10"),
       {"ChildID", "Birthdate", "Grade", "ChildGroup", "FirstName", "LastName"},
       "10"},
      {64902,
       Format(LoadStr(64902), d, 1),
       {"ChildID", "FirstName", "LastName", "DuplicateName", "Grade", "HasNote", "Status",
        "FromTime", "ToTime"},
       "10"},
      {64903,
       Format(LoadStr(64903), 1),
       {"SessionType", "PrintStartTime", "PrintEndTime", "LocationID"},
       "Vacation Care"},
      {64904, Format(LoadStr(64904), 1), {"RollType"}, "?"},
      {64905, Format(LoadStr(64905), 1), {"SiteAbbrev"}, "?"},
      {64906, Format(LoadStr(64906), d, 1), {"ChildID", "OptionValue"}, "10"},
      {64913, Format(LoadStr(64913), "10"), {"ChildID", "FirstName"}, "10"},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.id);
    auto rs = Gateway().GetRecordset(q.sql);
    for (const std::string& column : q.columns) {
      EXPECT_TRUE(rs->Fields().Contains(column)) << column << " of " << rs->Fields()[0].Name();
    }
    // An empty result ends the test here, so the value below is read from a real row.
    ASSERT_FALSE(rs->Eof());
    if (q.first != "?") {
      EXPECT_EQ(rs->Fields()[0].AsString(), q.first);
    }
  }
  // The loop checked that the column exists; this checks its content, which must be the group set
  // through SetChildOtherField. HasNote below likewise has to be true because of child 10's note.
  auto group = Gateway().GetRecordset(Format(LoadStr(64941), "10"));
  EXPECT_EQ(group->Fields()["ChildGroup"].AsString(), "Koalas");
  auto note = Gateway().GetRecordset(Format(LoadStr(64902), d, 1));
  EXPECT_TRUE(note->Fields()["HasNote"].AsBoolean());
  // 64947 and 64955 take the same keys as the writes 64946 and 64954 and must again find one row
  // each. They come last so that they cannot disturb the rows the queries expect.
  EXPECT_EQ(ExecuteSQL(Format(LoadStr(64947), d, 1, 10, 1)), 1);
  EXPECT_EQ(ExecuteSQL(Format(LoadStr(64955), d, 1, 1)), 1);
}

}  // namespace
}  // namespace qb
