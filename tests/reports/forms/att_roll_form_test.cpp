// The attendance roll prepared against the data server: its size, its rows
// and their texts, the header on first and later pages, the rows per page it
// learns from its first page, and the long day care certification.

#include "reports/forms/att_roll_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

const int32_t kDate = EncodeDayNo(2024, 7, 15);  // a Monday

std::vector<std::string> Texts(const TQRPage& page) {
  std::vector<std::string> texts;
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      texts.push_back(t->Text);
    }
  }
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class AttRollFormTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteType, SiteAbbrev) VALUES (1, 'North', "
        "1, 'NTH');"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "PrintStartTime, PrintEndTime) VALUES (1, 'Vacation Care', 1, 3, 400, 0, 1), (2, "
        "'Long Day', 1, 4, 400, 1, 0);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');");
  }

  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }

  // Children 100.. booked into the session of the type at the date (Status
  // 1, 8:00 AM to 5:00 PM), named "Child NNN, Kid".
  void Book(int count, int32_t date = kDate, int type = 1, int first = 100) {
    std::string sql = Format(
        "INSERT OR IGNORE INTO Sessions (SessionDate, SessTypeID) VALUES "
        "(%d, %d);",
        date, type);
    for (int i = 0; i < count; ++i) {
      const int id = first + i;
      sql += Format(
          "INSERT OR IGNORE INTO Child (ChildID, ParentID, FirstName, LastName) VALUES "
          "(%d, 1, 'Kid', 'Child %.3d');"
          "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, "
          "ToTime) VALUES (%d, %d, %d, 1, 28800, 61200);",
          id, id, date, type, id);
    }
    Script(sql);
  }

  std::unique_ptr<TAttRollForm> Roll(int rollType = 0, int type = 1) {
    auto roll = CreateAttRollForm(Gateway(), rollType);
    roll->SessionDate = kDate;
    roll->SessTypeID = type;
    roll->ServiceName = "Sunnyside";
    roll->AusState = 2;
    roll->ChildIDs = std::make_unique<TIntegerList>();
    auto rs = Gateway().GetRecordset(Format(
        "SELECT ChildID FROM Bookings WHERE SessionDate = %d AND SessTypeID = %d", kDate, type));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      roll->ChildIDs->Add(rs->Fields()["ChildID"].AsInteger());
    }
    return roll;
  }

  // Lays the roll out; the rows it gave with and without a child.
  struct Laid {
    int pages = 0;
    int named = 0;
    int blank = 0;
  };
  static Laid LayOut(TAttRollForm& roll) {
    Laid laid;
    roll.OnRowData = [&](TAttRollDetail*, bool hasDetail) {
      ++(hasDetail ? laid.named : laid.blank);
    };
    roll.QuickRep1->Prepare();
    laid.pages = roll.QuickRep1->QRPrinter()->PageCount();
    return laid;
  }
};

TEST_F(AttRollFormTest, SizeFromBookedChildrenAverageAttendanceAndRowsPerPage) {
  struct Case {
    const char* what;
    int booked;
    int average;  // present children at the session a week before
    bool noExtraPages;
    int pages, named, blank;
  } cases[] = {
      {"nobody booked, no extra pages", 0, 0, true, 1, 0, 34},
      {"20 booked, average 40", 20, 40, false, 2, 20, 48},
      {"34 booked fill a page and leave one more", 34, 0, true, 2, 34, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script("DELETE FROM Bookings; DELETE FROM Sessions;");
    Book(c.booked);
    Book(c.average, kDate - 7, 1, 500);
    auto roll = Roll();
    roll->NoExtraPages = c.noExtraPages;
    roll->Prepare();
    EXPECT_EQ(roll->TotalRows, c.pages * 34);
    const Laid laid = LayOut(*roll);
    EXPECT_EQ(laid.pages, c.pages);
    EXPECT_EQ(laid.named, c.named);
    EXPECT_EQ(laid.blank, c.blank);
    const auto first = Texts(roll->QuickRep1->QRPrinter()->Pages().GetPage(1));
    EXPECT_TRUE(Has(first, "Booked:"));
    EXPECT_TRUE(Has(first, std::to_string(c.booked)));
    EXPECT_TRUE(Has(first, "Page 1"));
    if (c.pages > 1) {
      const auto second = Texts(roll->QuickRep1->QRPrinter()->Pages().GetPage(2));
      EXPECT_FALSE(Has(second, "Booked:")) << "totals on page 1 only";
      EXPECT_TRUE(Has(second, "Page 2"));
    }
  }
}

TEST_F(AttRollFormTest, RowsShowNamesNotesParentsAndStatuses) {
  Book(4);
  Script(
      "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (2, 'Ng', 'Tom');"
      "UPDATE Child SET LastName = 'Smith', FirstName = 'Amy', DuplicateName = 1 WHERE ChildID "
      "IN (100, 101);"
      "UPDATE Child SET ParentID = 2 WHERE ChildID = 101;"
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
      "(1, 101, 45000, 0, 1, 'Custody');"
      "UPDATE Bookings SET Status = 2 WHERE ChildID = 102;"
      "UPDATE Bookings SET Status = 9 WHERE ChildID = 103;");
  auto roll = Roll();
  roll->NoExtraPages = true;
  roll->Prepare();
  std::vector<std::string> names;
  for (const TAttRollDetail* d : *roll->Details) {
    names.push_back(d->Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Child 102, Kid", "Child 103, Kid", "Smith, Amy (Mia)",
                                             "Smith, Amy* (Tom)"}));
  EXPECT_EQ(roll->PresentCount, 2);
  LayOut(*roll);
  const auto texts = Texts(roll->QuickRep1->QRPrinter()->Pages().GetPage(1));
  // The type prints finish times but not start times; an absence shows its
  // code whatever the start-time setting; a status without a code shows
  // nothing.
  EXPECT_TRUE(Has(texts, "ABST"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), SecondsToTimeText(61200)), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), SecondsToTimeText(28800)), 0);
  EXPECT_TRUE(Has(texts, "Vacation Care"));
  EXPECT_TRUE(Has(texts, LongDateText(kDate)));

  // With a second site the type carries its site's abbreviation.
  Script("INSERT INTO Locations (LocationID, Location, SiteType) VALUES (2, 'South', 2);");
  auto multi = Roll();
  multi->Prepare();
  EXPECT_EQ(multi->SessTypeText, "NTH - Vacation Care");
}

TEST_F(AttRollFormTest, BlankExtraPageHasNoPageNumberOrTotals) {
  Book(40);
  auto roll = Roll();
  roll->BlankPageOnly = true;
  roll->Prepare();
  const Laid laid = LayOut(*roll);
  EXPECT_EQ(laid.pages, 1);
  EXPECT_EQ(laid.named, 0);
  EXPECT_EQ(laid.blank, 34);
  const auto texts = Texts(roll->QuickRep1->QRPrinter()->Pages().GetPage(1));
  EXPECT_FALSE(Has(texts, "Page 1"));
  EXPECT_FALSE(Has(texts, "Booked:"));
  EXPECT_FALSE(Has(texts, "Child 100, Kid"));
  EXPECT_TRUE(Has(texts, "Sunnyside"));
}

TEST_F(AttRollFormTest, FirstPageTeachesRowsPerPageToTheNextRollOfItsClass) {
  Book(34);
  auto roll = Roll();
  roll->NoExtraPages = true;
  roll->Prepare();
  // A deeper top margin leaves room for 30 rows only.
  roll->QuickRep1->Page.TopMargin = 36;
  LayOut(*roll);
  EXPECT_EQ(ReadSettingInteger("Settings", "TAttRollForm", 0), 30);
  EXPECT_EQ(ReadSettingInteger("Settings", "TAttRollForm_Qld", 0), 0) << "per class";

  auto next = Roll();
  next->NoExtraPages = true;
  next->Prepare();
  EXPECT_EQ(next->TotalRows, 60) << "34 div 30 + 1 pages of 30";
  // A full first page of the layout's own 34 rows removes the key again.
  LayOut(*next);
  EXPECT_EQ(ReadSettingString("Settings", "TAttRollForm", "none"), "none");

  // A stored count below 1 is no count: the class's own is used.
  WriteSettingString("Settings", "TAttRollForm_Qld", "-5", "21");
  auto qld = Roll(1);
  qld->NoExtraPages = true;
  qld->Prepare();
  EXPECT_EQ(qld->TotalRows, 42);
  EXPECT_EQ(LayOut(*qld).pages, 2) << "21 landscape rows a page";
}

TEST_F(AttRollFormTest, LongDayCareCertificationOnFirstPageInStateTwoOnly) {
  Book(30, kDate, 2);
  const std::string certify =
      "We certify that the premises have been checked and there are no children left on the "
      "premises.";
  for (int state : {2, 4}) {
    SCOPED_TRACE(state);
    for (int rollType : {2, 3, 4}) {
      auto roll = Roll(rollType, 2);
      roll->AusState = state;
      roll->NoExtraPages = true;
      roll->Prepare();
      const Laid laid = LayOut(*roll);
      ASSERT_EQ(laid.pages, 2);
      const TQRPageList& pages = roll->QuickRep1->QRPrinter()->Pages();
      EXPECT_EQ(Has(Texts(pages.GetPage(1)), certify), state == 2);
      EXPECT_FALSE(Has(Texts(pages.GetPage(2)), certify));
      // Row numbers for the children, none for blank rows; no PRESENT.
      EXPECT_TRUE(Has(Texts(pages.GetPage(1)), "21"));
      EXPECT_FALSE(Has(Texts(pages.GetPage(2)), "31"));
      EXPECT_FALSE(Has(Texts(pages.GetPage(1)), "PRESENT"));
    }
  }
  auto collect = Roll(3, 2);
  collect->Prepare();
  LayOut(*collect);
  const auto texts = Texts(collect->QuickRep1->QRPrinter()->Pages().GetPage(1));
  EXPECT_TRUE(Has(texts, "Who will collect?"));
  EXPECT_FALSE(Has(texts, "Contact Phone (optional)"));
}

TEST_F(AttRollFormTest, GroupsAndGradesLoadForRollsThatGroupChildren) {
  Book(3);
  Script("UPDATE Child SET Grade = 'Year 10 and more' WHERE ChildID = 101;");
  Gateway().SetChildOtherField(100, "ChildGroup", "Wombats");
  Gateway().SetChildOtherField(102, "ChildGroup", "Koalas");
  auto roll = Roll();
  roll->Prepare();
  roll->Details->SetCompare(TAttRollList::CompareGroups);
  std::vector<std::string> rows;
  for (const TAttRollDetail* d : *roll->Details) {
    rows.push_back(d->ChildGroup + "/" + d->Name + "/" + d->Grade);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"/Child 101, Kid/Year 10 an", "Koalas/Child 102, Kid/",
                                            "Wombats/Child 100, Kid/"}));
}

}  // namespace
}  // namespace qb
