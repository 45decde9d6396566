// The activity listing and the contact and medical details prepared from
// the data server's rows: activity names, ages, the "No Photo" tick, contacts
// and medical notes with their texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "reports/forms/activities_list_report.h"
#include "reports/forms/child_med_contact_report.h"
#include "reports/forms/medical_conditions_report.h"
#include "server/domain_lists.h"
#include "sessions/activities.h"
#include "sessions/child_list.h"
#include "shell/preview/report_recordsets.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Prepares three reports against a live test server and checks the text items they lay out. The
// fixture fills the service's database with one session, two families and three children, then
// loads the session's child list and activities for the listing test. The tests give a report its
// fields and recordsets, run Prepare on its QuickRep1, and read the prepared pages back as flat
// lists of strings. Rows and expectations share this one session date, so a changed row or date
// can move results in more than one test.
const int32_t kDate = EncodeDayNo(2025, 1, 6);

// Keeps only the text items, in the order the page holds them; get_if yields null for the other
// kinds, which are skipped. Positions are dropped, so the checks can rest on order but not on
// layout.
std::vector<std::string> Texts(const TQRPage& page) {
  std::vector<std::string> texts;
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      texts.push_back(t->Text);
    }
  }
  return texts;
}

// Matches a whole text item, not part of one: "Ann" is not found where the page prints "Lee, Ann".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class SessionReportsTest : public test::LiveServerTest {
 protected:
  // The rows must be in place before the two loads at the end, which read them back through the
  // gateway. A test that adds rows later does not change what children_ and activities_ already
  // hold.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // The arguments fill the %d marks strictly by position: the session date, two birth dates,
    // eight more session dates, then three note dates. A row added in the middle needs its date at
    // the same place in the list. The rows differ on purpose: Cy is booked into activity 7, which
    // Activities does not have, Bo has no birth date, grade or note, and note 2 has an empty text
    // while note 3 is not medical.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Vacation Care', 1, 3);"
        "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName, LastName, MedicareNo) VALUES (1, "
        "'Lee', 'Mia', 'Lee', '1111'), (2, 'Ng', 'Tom', 'Ng', '2222');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Birthdate, Grade) VALUES "
        "(10, 1, 'Ann', 'Lee', %d, 'Year 3'), (11, 1, 'Bo', 'Lee', 0, NULL), (20, 2, 'Cy', "
        "'Ng', %d, 'K');"
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 1, 10, 1), "
        "(%d, 1, 11, 1), (%d, 1, 20, 1);"
        "INSERT INTO Activities (ActivityID, Activity) VALUES (1, 'Craft'), (2, 'Soccer');"
        "INSERT INTO SessionActivities VALUES (%d, 1, 1), (%d, 1, 2);"
        "INSERT INTO SessionActivityBookings VALUES (%d, 1, 10, 1), (%d, 1, 11, 2), (%d, 1, 20, "
        "7);"
        "INSERT INTO ChildBooleanOptions VALUES (10, 1, 1), (11, 1, 2);"
        "INSERT INTO Contacts VALUES (5, 1, 'Gran Lee', 'Grandmother', 1);"
        "INSERT INTO ContactDetails VALUES (5, 'Mobile', '0400 111 222', 2), (5, 'Home', "
        "'5550 1000', 1);"
        "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, Topic) VALUES (1, 10, %d, "
        "1, 'Asthma'), (2, 20, %d, 1, 'Bee sting'), (3, 20, %d, 0, 'Shoes');"
        "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Uses a puffer' || char(13, "
        "10) || 'before sport'), (2, '');",
        kDate, EncodeDayNo(2016, 2, 29), EncodeDayNo(2020, 3, 1), kDate, kDate, kDate, kDate, kDate,
        kDate, kDate, kDate, EncodeDayNo(2024, 3, 5), EncodeDayNo(2024, 11, 20),
        EncodeDayNo(2024, 1, 2)));
    children_.LoadSessionChildren(Gateway(), kDate, 1);
    activities_ = LoadSessionActivities(Gateway(), kDate, 1);
  }

  // Runs the SQL on the live service's own database, so a test can add rows to those SetUp wrote.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }

  TChildList children_;
  // Owned here; the listing report is handed a plain pointer, so the list has to outlive the
  // report's Prepare.
  std::unique_ptr<TActivitiesList> activities_;
};

TEST_F(SessionReportsTest, ActivitiesListGroupsByActivityWithAgesAndUnknownActivities) {
  // Ann's birthday falls on 29 February, which 2025 lacks: she is still 8 on 28 February and turns
  // 9 on 1 March. At the session's date, 6 January, she would be 8, so the 9 can only come from
  // ReportDate.
  struct Case {
    int32_t reportDate;
    std::string annAge;
  } cases[] = {{EncodeDayNo(2025, 2, 28), "8"}, {EncodeDayNo(2025, 3, 1), "9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.annAge);
    TrptActivitiesList report;
    report.SessionDate = kDate;
    report.SessionTypeName = "Vacation Care";
    report.ReportDate = c.reportDate;
    report.Children = &children_;
    report.Activities = activities_.get();
    report.adodsChildren.SetRecordset(
        GetReportRecordset(Gateway(), Format(LoadStr(64949), kDate, 1)));
    report.QuickRep1->Prepare();
    const TQRPageList& pages = report.QuickRep1->QRPrinter()->Pages();
    // One child in each of activities 1, 2 and 7 gives the three pages, with the unknown activity
    // last.
    ASSERT_EQ(pages.PageCount(), 3) << "a page per activity";
    const auto craft = Texts(pages.GetPage(1));
    EXPECT_TRUE(Has(craft, "ACTIVITIES LIST"));
    EXPECT_TRUE(Has(craft, "Craft"));
    EXPECT_TRUE(Has(craft, "Lee, Ann"));
    EXPECT_TRUE(Has(craft, c.annAge)) << "born 29 February 2016";
    EXPECT_TRUE(Has(craft, "Year 3"));
    EXPECT_TRUE(Has(craft, LongDateText(kDate)));
    EXPECT_TRUE(Has(Texts(pages.GetPage(2)), "Soccer"));
    const auto unknown = Texts(pages.GetPage(3));
    EXPECT_TRUE(Has(unknown, "Unknown Activity"));
    EXPECT_TRUE(Has(unknown, "Ng, Cy"));
    EXPECT_TRUE(Has(unknown, "Total:"));
    EXPECT_TRUE(Has(unknown, "1"));
  }
}

TEST_F(SessionReportsTest, ContactAndMedicalDetailsPerFamily) {
  const std::string ids = "10,11,20";
  TrptChildDetailsForActivity report(Gateway());
  report.ServiceName = "Sunnyside";
  report.SessionDate = kDate;
  report.SessionTypeName = "Vacation Care";
  report.GroupText = "(All Activities)";
  // The result stays in this local because the report gets only a plain pointer to it, which must
  // be valid while Prepare runs.
  auto options = Gateway().GetChildrenBooleanOptions(0, 0, ids);
  report.ChildOptions = options.get();
  report.adodsParents.SetRecordset(GetReportRecordset(Gateway(), Format(LoadStr(64950), ids)));
  report.adodsParents.SetSort("FamilyName");
  report.adodsChildren.SetRecordset(GetReportRecordset(Gateway(), Format(LoadStr(64951), ids)));
  report.adodsChildNotes.SetRecordset(GetReportRecordset(Gateway(), Format(LoadStr(64952), ids)));
  std::vector<std::string> ticks;
  // The box's state is read from the control straight after each child's band prints, while the
  // dataset still stands on that child. The hook has to be set before Prepare, or nothing is
  // recorded.
  report.QuickRep1->FindBand("QRSubDetailChildren")->AfterPrint = [&](TQRCustomBand&, bool) {
    ticks.push_back(report.adodsChildren.FieldByName("ChildName").AsString() + "=" +
                    (report.chkNoPhoto->Checked ? "ticked" : "empty"));
  };
  report.QuickRep1->Prepare();
  // Stored 1 is ticked; stored 2 (no) and no entry print an empty box.
  EXPECT_EQ(ticks, (std::vector<std::string>{"Ann Lee=ticked", "Bo Lee=empty", "Cy Ng=empty"}));

  // The pages are joined into one list, so the order checks below hold wherever a page break
  // falls. Page numbers start at 1.
  std::vector<std::string> all;
  const TQRPageList& pages = report.QuickRep1->QRPrinter()->Pages();
  for (int i = 1; i <= pages.PageCount(); ++i) {
    const auto page = Texts(pages.GetPage(i));
    all.insert(all.end(), page.begin(), page.end());
  }
  // Gives the first position of a text, or the size of the list when it is absent, which compares
  // greater than any found position.
  auto at = [&](const std::string& text) {
    return std::find(all.begin(), all.end(), text) - all.begin();
  };
  for (const char* text :
       {"Contact and Medical Details", "Sunnyside", "6-Jan-25", "Activity:", "(All Activities)",
        "Mia Lee", "Gran Lee", "Grandmother", "1111", "Uses a puffer", "before sport", "5/03/2024",
        "Bee sting", "20/11/2024"}) {
    EXPECT_TRUE(Has(all, text)) << text;
  }
  EXPECT_FALSE(Has(all, "Group:"));
  EXPECT_FALSE(Has(all, "Shoes")) << "medical notes only";
  // Contact details in their order; the Lee family before the Ng family.
  EXPECT_LT(at("Home"), at("Mobile"));
  EXPECT_LT(at("Gran Lee"), at("Tom Ng"));
  // The empty note prints its topic and date and no text line after them.
  EXPECT_EQ(at("20/11/2024") + 1, static_cast<long>(all.size()) - 2)
      << "the page footer follows the last note's date";
}

TEST_F(SessionReportsTest, MedicalConditionsListEachChildWithNotesNewestFirst) {
  // A second medical note for Ann, dated after her first (1 December against 5 March 2024), so
  // that the descending date sort has something to order.
  Script(Format(
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, Topic) VALUES (4, 10, %d, 1, "
      "'Eczema');"
      "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (4, 'Cream');",
      EncodeDayNo(2024, 12, 1)));
  TMedicalConditionsReport report(Gateway());
  report.QuickRep1->ReportTitle = "Child Notes - Vacation Care";
  report.ReportDate = EncodeDayNo(2025, 1, 6);
  report.ServiceName = "Sunnyside";
  report.adodsChild.SetRecordset(GetReportRecordset(
      Gateway(), "SELECT ChildID, FirstName, LastName FROM Child WHERE ChildID In (10,11,20);"));
  report.adodsChild.SetSort("LastName, ChildID");
  // The query takes medical notes of all children, which leaves out Cy's "Shoes".
  report.adodsMedNotes.SetRecordset(GetReportRecordset(
      Gateway(), "SELECT NoteID, ChildID, NoteDate, Topic FROM ChildNotes WHERE Medical = True;"));
  report.adodsMedNotes.SetSort("NoteDate DESC");
  report.QuickRep1->Prepare();

  std::vector<std::string> all;
  const TQRPageList& pages = report.QuickRep1->QRPrinter()->Pages();
  for (int i = 1; i <= pages.PageCount(); ++i) {
    const auto page = Texts(pages.GetPage(i));
    all.insert(all.end(), page.begin(), page.end());
  }
  // The page footer's print date and page number follow the last note.
  ASSERT_EQ(all.size(), 18u);
  // Drops the two footer texts, so the comparison does not depend on the day the test runs. The
  // size assertion before it stops the test first if the count differs; otherwise resize could pad
  // a short list with empty strings.
  all.resize(16);
  EXPECT_EQ(
      all, (std::vector<std::string>{
               "Child Notes - Vacation Care", "Report Date: 6 January 2025", "SUNNYSIDE", "Ann Lee",
               "1/12/2024", "Eczema", "Notes:", "Cream", "5/03/2024", "Asthma",
               "Notes:", "Uses a puffer", "before sport", "Cy Ng", "20/11/2024", "Bee sting"}))
      << "Bo Lee has no note; the empty text of Bee sting prints no Notes band";
}

}  // namespace
}  // namespace qb
