// The attendance roll prepared against the data server: its size, its rows
// and their texts, the header on first and later pages, the rows per page it
// learns from its first page, and the long day care certification.

#include "reports/forms/att_roll_variants.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"
#include "support/scoped_env.h"

namespace qb {
namespace {

// Builds attendance rolls of the various types from seeded bookings and inspects the pages they
// lay out. Book writes the bookings for a day, and Roll then creates a form and collects the
// booked children, so it must come second. A test sets its options before roll->Prepare, which
// loads the details and fixes the number of rows; QuickRep1->Prepare then produces the pages. The
// helpers below read those pages back as texts and left edges. Rows per page that a roll learns
// are kept in the settings under its class name, where later rolls find them.
const int32_t kDate = EncodeDayNo(2024, 7, 15);  // a Monday

// Items that are not text are skipped; the rest keep the order they have on the page.
std::vector<std::string> Texts(const TQRPage& page) {
  std::vector<std::string> texts;
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      texts.push_back(t->Text);
    }
  }
  return texts;
}

// The whole text must be equal, so "Page 1" is not found in "Page 10". A caption that wraps is
// split over items and has to be looked for by its first words instead.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The page's texts that are among Wanted, in print order.
std::vector<std::string> Only(const TQRPage& page, const std::vector<std::string>& wanted) {
  // Repeats are kept, so a group name printed beside two children is found twice.
  std::vector<std::string> found;
  for (const std::string& text : Texts(page)) {
    if (Has(wanted, text)) {
      found.push_back(text);
    }
  }
  return found;
}

// The left edges of the text items that read Text, left to right.
std::vector<double> LeftsOf(const TQRPage& page, const std::string& text) {
  std::vector<double> lefts;
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item); t && t->Text == text) {
      lefts.push_back(t->Rect.left());
    }
  }
  // Items come in print order, which need not run from left to right, so the edges are sorted
  // before a caller takes the first or second.
  std::sort(lefts.begin(), lefts.end());
  return lefts;
}

// The left edge of the leftmost text item that reads Text; -1 when none.
double LeftOf(const TQRPage& page, const std::string& text) {
  const std::vector<double> lefts = LeftsOf(page, text);
  return lefts.empty() ? -1 : lefts.front();
}

class AttRollFormTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    // HOME is redirected before the log-on, so that what follows sees the test's own folder.
    homeEnv_ = std::make_unique<test::ScopedEnv>("HOME", home_.path().toUtf8());
    LogOn();
    // The two session types have opposite time settings: type 1 prints finish times but not start
    // times, type 2 the reverse. Parent 1 is the parent Book gives its children.
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteType, SiteAbbrev) VALUES (1, 'North', "
        "1, 'NTH');"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "PrintStartTime, PrintEndTime) VALUES (1, 'Vacation Care', 1, 3, 400, 0, 1), (2, "
        "'Long Day', 1, 4, 400, 1, 0);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');");
  }

  void Script(const std::string& sql) {
    // The SQL goes straight to the live service's database, past the gateway the rolls read
    // through.
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }

  // Children 100.. booked into the session of the type at the date (Status
  // 1, 8:00 AM to 5:00 PM), named "Child NNN, Kid".
  void Book(int count, int32_t date = kDate, int type = 1, int first = 100) {
    // The session row is written even for a count of 0, so a roll can be made for a session with
    // nobody booked. An existing session is left as it is.
    std::string sql = Format(
        "INSERT OR IGNORE INTO Sessions (SessionDate, SessTypeID) VALUES "
        "(%d, %d);",
        date, type);
    for (int i = 0; i < count; ++i) {
      const int id = first + i;
      // A child may remain from an earlier call after its bookings were deleted, so the insert
      // ignores one that exists. The booking itself is a plain insert. The times are seconds after
      // midnight: 8 x 3600 = 28800 and 17 x 3600 = 61200.
      sql += Format(
          "INSERT OR IGNORE INTO Child (ChildID, ParentID, FirstName, LastName) VALUES "
          "(%d, 1, 'Kid', 'Child %.3d');"
          "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, "
          "ToTime) VALUES (%d, %d, %d, 1, 28800, 61200);",
          id, id, date, type, id);
    }
    Script(sql);
  }

  // Returns the form before its Prepare has run, which leaves the caller free to change the state,
  // the margins or the page options.
  std::unique_ptr<TAttRollForm> Roll(int rollType = 0, int type = 1) {
    auto roll = CreateAttRollForm(Gateway(), rollType);
    roll->SessionDate = kDate;
    roll->SessTypeID = type;
    roll->ServiceName = "Sunnyside";
    roll->AusState = 2;
    roll->ChildIDs = std::make_unique<TIntegerList>();
    // The children are read from the bookings as they stand now; any booked after this call are
    // not in the list. Those of other dates, such as the week before, are left out.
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
    // The handler counts into a local of this function, so it serves this one layout.
    roll.OnRowData = [&](TAttRollDetail*, bool hasDetail) {
      ++(hasDetail ? laid.named : laid.blank);
    };
    // The form's own Prepare must have run by now, since it settles how many rows there are to lay
    // out.
    roll.QuickRep1->Prepare();
    laid.pages = roll.QuickRep1->QRPrinter()->PageCount();
    return laid;
  }

  // A home folder of the test's own: its documents folder starts empty.
  QTemporaryDir home_;
  // Declared after home_ and so destroyed before it, while the folder still exists.
  std::unique_ptr<test::ScopedEnv> homeEnv_;
};

TEST_F(AttRollFormTest, SizeFromBookedChildrenAverageAttendanceAndRowsPerPage) {
  // The page holds 34 rows, and blank rows fill what the children leave. In the second case the
  // average of 40 needs two pages, so 68 rows less 20 children leave 48 blank. In the third, 34
  // div 34 + 1 gives two pages, the second of them blank.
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
    // Children stay in the table between cases; only the bookings and sessions are cleared, and
    // these alone decide who is on the roll.
    Script("DELETE FROM Bookings; DELETE FROM Sessions;");
    Book(c.booked);
    // The earlier session uses children from 500 up, apart from those booked on the day. With an
    // average of 0 it exists but has no bookings.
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
  // Children 100 and 101 become namesakes with different parents, 101 with a priority note as
  // well. Child 102 is absent, and 103 gets a status that prints no code.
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
  // Namesakes are told apart by the parent's first name in brackets, and the star marks the child
  // with the priority note.
  EXPECT_EQ(names, (std::vector<std::string>{"Child 102, Kid", "Child 103, Kid", "Smith, Amy (Mia)",
                                             "Smith, Amy* (Tom)"}));
  // Children 100 and 101 keep status 1; the statuses 2 and 9 do not count as present.
  EXPECT_EQ(roll->PresentCount, 2);
  LayOut(*roll);
  const auto texts = Texts(roll->QuickRep1->QRPrinter()->Pages().GetPage(1));
  // The type prints finish times but not start times; an absence shows its
  // code whatever the start-time setting; a status without a code shows
  // nothing.
  EXPECT_TRUE(Has(texts, "ABST"));
  // Four rows give four finish times, so the absent child's row has one too.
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
  // Forty children would need two pages, so a single page without names shows that the bookings
  // are passed over.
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
  // The header itself still prints on the blank page, with the service name.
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
  // The count is stored under the class name once the first page is full.
  EXPECT_EQ(ReadSettingInteger("Settings", "TAttRollForm", 0), 30);
  EXPECT_EQ(ReadSettingInteger("Settings", "TAttRollForm_Qld", 0), 0) << "per class";

  // A fresh roll is made because the first was sized before the count of 30 was stored. This one
  // keeps the normal margin, so it starts from the learned count but again has room for 34 rows.
  auto next = Roll();
  next->NoExtraPages = true;
  next->Prepare();
  EXPECT_EQ(next->TotalRows, 60) << "34 div 30 + 1 pages of 30";
  // A full first page of the layout's own 34 rows removes the key again.
  LayOut(*next);
  // The default "none" comes back only if the key is missing, which a default of 0 could not tell
  // from a stored 0.
  EXPECT_EQ(ReadSettingString("Settings", "TAttRollForm", "none"), "none");

  // A stored count below 1 is no count: the class's own is used.
  WriteSettingString("Settings", "TAttRollForm_Qld", "-5", "21");
  auto qld = Roll(1);
  qld->NoExtraPages = true;
  qld->Prepare();
  // With 21 rows a page, 34 div 21 + 1 gives two pages and 42 rows.
  EXPECT_EQ(qld->TotalRows, 42);
  EXPECT_EQ(LayOut(*qld).pages, 2) << "21 landscape rows a page";
}

TEST_F(AttRollFormTest, LongDayCareCertificationOnFirstPageInStateTwoOnly) {
  // Thirty children on pages of 21 rows take two pages: 21 on the first, 9 on the second and 12
  // blank rows after them. That is why 21 must print as a row number and 31 must not.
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
      // The second page is fetched below, so the test stops here if there is none.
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
  // Of the three long day care rolls, type 3 is the one examined for its collection column, which
  // stands in place of the contact phone.
  auto collect = Roll(3, 2);
  collect->Prepare();
  LayOut(*collect);
  const auto texts = Texts(collect->QuickRep1->QRPrinter()->Pages().GetPage(1));
  EXPECT_TRUE(Has(texts, "Who will collect?"));
  EXPECT_FALSE(Has(texts, "Contact Phone (optional)"));
}

TEST_F(AttRollFormTest, GroupsAndGradesLoadForRollsThatGroupChildren) {
  Book(3);
  // The grade is longer than the roll keeps: the first ten characters, "Year 10 an", are what the
  // row should hold.
  Script("UPDATE Child SET Grade = 'Year 10 and more' WHERE ChildID = 101;");
  Gateway().SetChildOtherField(100, "ChildGroup", "Wombats");
  Gateway().SetChildOtherField(102, "ChildGroup", "Koalas");
  auto roll = Roll();
  roll->Prepare();
  // Prepare has already loaded the details, and setting another comparison puts them in the new
  // order. An empty group sorts before a named one, so child 101 comes first.
  roll->Details->SetCompare(TAttRollList::CompareGroups);
  std::vector<std::string> rows;
  for (const TAttRollDetail* d : *roll->Details) {
    rows.push_back(d->ChildGroup + "/" + d->Name + "/" + d->Grade);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"/Child 101, Kid/Year 10 an", "Koalas/Child 102, Kid/",
                                            "Wombats/Child 100, Kid/"}));
}

TEST_F(AttRollFormTest, EachRollTypeHasItsClassOrientationAndRowsPerPage) {
  // Types 9, 13 and -1 have no class of their own and fall back to the plain roll with its 34
  // rows.
  struct Case {
    int rollType;
    const char* className;
    bool landscape;
    int rows;
  } cases[] = {
      {0, "TAttRollForm", false, 34},
      {1, "TAttRollForm_Qld", true, 21},
      {2, "TAttRollForm_LDC", true, 21},
      {3, "TAttRollForm_LDC_Collect", true, 21},
      {4, "TAttRollForm_LDC_Sunscreen", true, 21},
      {5, "TAttRollForm_ChildGroup", true, 21},
      {6, "TAttRollForm_Grade", false, 34},
      {7, "TAttRollForm_BookedTimeOut", false, 34},
      {8, "TAttRollForm_ExtHdr", false, 34},
      {9, "TAttRollForm", false, 34},
      {10, "TAttRollNSWForm", false, 34},
      {11, "TAttRollForm_DayRelease", true, 20},
      {12, "TAttRollForm_OSHCWide", true, 21},
      {13, "TAttRollForm", false, 34},
      {-1, "TAttRollForm", false, 34},
  };
  Book(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rollType);
    auto roll = Roll(c.rollType);
    // Class, row count and orientation are known before Prepare, since they belong to the form and
    // not to its data.
    EXPECT_EQ(roll->ClassName(), c.className);
    EXPECT_EQ(roll->RowsPerPage(), c.rows);
    EXPECT_EQ(roll->QuickRep1->Page.Orientation == TQROrientation::poLandscape, c.landscape);
    roll->NoExtraPages = true;
    roll->Prepare();
    LayOut(*roll);
    // The class's own count fills its first page exactly: nothing learned.
    EXPECT_EQ(ReadSettingString("Settings", c.className, "none"), "none");
    // Forty children give two pages at 34 or 21 rows. At 20 rows they fill two pages exactly and a
    // blank third follows, as 40 / 20 + 1 is 3.
    EXPECT_EQ(roll->QuickRep1->QRPrinter()->PageCount(), 40 / c.rows + 1);
  }
  // A day-release roll that holds fewer rows teaches its own key only.
  auto release = Roll(11);
  release->QuickRep1->Page.TopMargin = 30;
  release->Prepare();
  LayOut(*release);
  // The exact number depends on the room the margin leaves, so the test asks only for a count
  // below the class's own 20.
  EXPECT_GT(ReadSettingInteger("Settings", "TAttRollForm_DayRelease", 0), 0);
  EXPECT_LT(ReadSettingInteger("Settings", "TAttRollForm_DayRelease", 0), 20);
  EXPECT_EQ(ReadSettingString("Settings", "TAttRollForm_LDC", "none"), "none");
}

TEST_F(AttRollFormTest, ChildGroupRollGroupsChildrenAndGradeRollKeepsNameOrder) {
  Book(4);
  // Renaming child 100 to Zed puts it last by name while its group, Koalas, comes before Wombats,
  // so the two rolls must give different orders.
  Script(
      "UPDATE Child SET LastName = 'Zed' WHERE ChildID = 100;"
      "UPDATE Child SET Grade = 'Year 2' WHERE ChildID = 101;");
  Gateway().SetChildOtherField(100, "ChildGroup", "Koalas");
  Gateway().SetChildOtherField(101, "ChildGroup", "Wombats");
  Gateway().SetChildOtherField(103, "ChildGroup", "Koalas");
  // The list selects the texts to compare and its order does not matter. It holds both groups and
  // grades, so a roll that printed the wrong one of them would show it.
  const std::vector<std::string> rowTexts = {"Zed, Kid",       "Child 101, Kid", "Child 102, Kid",
                                             "Child 103, Kid", "Koalas",         "Wombats",
                                             "Year 2"};

  auto grouped = Roll(5);
  grouped->Prepare();
  grouped->QuickRep1->Prepare();
  const TQRPage& page = grouped->QuickRep1->QRPrinter()->Pages().GetPage(1);
  // No group first, then each group's children by name; the group beside.
  EXPECT_EQ(Only(page, rowTexts),
            (std::vector<std::string>{"Child 102, Kid", "Child 103, Kid", "Koalas", "Zed, Kid",
                                      "Koalas", "Child 101, Kid", "Wombats"}));
  // The captions are looked for first because LeftOf gives -1 for a missing text, which would pass
  // as being to the left.
  EXPECT_TRUE(Has(Texts(page), "Group / School"));
  EXPECT_TRUE(Has(Texts(page), "Child Name"));
  EXPECT_LT(LeftOf(page, "Child Name"), LeftOf(page, "Group / School"));
  EXPECT_LT(LeftOf(page, "Group / School"), LeftOf(page, "PRESENT"));

  auto graded = Roll(6);
  graded->Prepare();
  graded->QuickRep1->Prepare();
  const TQRPage& gradePage = graded->QuickRep1->QRPrinter()->Pages().GetPage(1);
  // The grade follows the one child who has it, the groups are not printed, and Zed comes last by
  // name.
  EXPECT_EQ(Only(gradePage, rowTexts),
            (std::vector<std::string>{"Child 101, Kid", "Year 2", "Child 102, Kid",
                                      "Child 103, Kid", "Zed, Kid"}));
  EXPECT_LT(LeftOf(gradePage, "Grade"), LeftOf(gradePage, "PRESENT"));
}

TEST_F(AttRollFormTest, BookedFinishTimePrintsUnderItsOwnColumn) {
  // The default session type is used because it prints finish times, which this column needs.
  Book(2);
  auto roll = Roll(7);
  roll->Prepare();
  roll->QuickRep1->Prepare();
  const TQRPage& page = roll->QuickRep1->QRPrinter()->Pages().GetPage(1);
  const double booked = LeftOf(page, "Booked");
  const double finish = LeftOf(page, SecondsToTimeText(61200));
  // Were both texts missing, both edges would be -1 and the nearness check would pass, so the
  // caption must be found first.
  ASSERT_GT(booked, 0);
  EXPECT_NEAR(finish, booked, 20) << "the finish time sits under \"Booked Time Out\"";
  // "Time Out" under "Booked", and once more for the time written out.
  const std::vector<double> timeOut = LeftsOf(page, "Time Out");
  ASSERT_EQ(timeOut.size(), 2u);
  EXPECT_GT(timeOut[1], finish + 40) << "\"Time Out\" stays free to write in";
  EXPECT_LT(LeftOf(page, "Sign In"), booked);
}

TEST_F(AttRollFormTest, ExtraHeaderTextFromTheDocumentsFolderUnderEveryPageHeader) {
  Book(40);
  const std::string info = "Sign every child in on arrival.";
  // Whether each page shows the text.
  auto shown = [&] {
    auto roll = Roll(8);
    roll->NoExtraPages = true;
    roll->Prepare();
    roll->QuickRep1->Prepare();
    const TQRPageList& pages = roll->QuickRep1->QRPrinter()->Pages();
    std::vector<bool> shown;
    for (int page = 1; page <= pages.PageCount(); ++page) {
      shown.push_back(Has(Texts(pages.GetPage(page)), info));
    }
    return shown;
  };
  // Forty children at 34 rows a page give the two pages expected here, neither with the text while
  // the file is missing.
  EXPECT_EQ(shown(), (std::vector<bool>{false, false}));

  // The new home folder has no Documents folder yet, and writing the file would fail without it.
  ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("Documents")));
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the next roll reads it.
  std::ofstream(home_.path().toStdString() + "/Documents/AttendanceRollInfo.rtf")
      << "{\\rtf1\\ansi " << info << "\\par}";
  const std::vector<bool> withFile = shown();
  // The text takes room on each page, so the number of pages is not fixed here; what counts is
  // that no page lacks it.
  EXPECT_GE(withFile.size(), 2u);
  EXPECT_EQ(std::count(withFile.begin(), withFile.end(), true), static_cast<long>(withFile.size()));
}

TEST_F(AttRollFormTest, StaffSignaturesAndStatementOnPageOneInStateTwoOnly) {
  // Both rolls run past one page: two pages at 34 rows and three at 20. That leaves a second page
  // to show that the signatures are not repeated.
  Book(40, kDate, 2);
  for (int rollType : {10, 11}) {
    for (int state : {2, 3}) {
      SCOPED_TRACE(std::to_string(rollType) + " in state " + std::to_string(state));
      auto roll = Roll(rollType, 2);
      roll->AusState = state;
      roll->NoExtraPages = true;
      roll->Prepare();
      roll->QuickRep1->Prepare();
      const TQRPageList& pages = roll->QuickRep1->QRPrinter()->Pages();
      ASSERT_GE(pages.PageCount(), 2);
      const auto first = Texts(pages.GetPage(1));
      // The statement may wrap: its first words mark it.
      auto stated = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.rfind("We certify", 0) == 0; });
      };
      EXPECT_EQ(stated(first), state == 2);
      EXPECT_EQ(Has(first, "Staff Member 1 sign"), state == 2);
      EXPECT_EQ(Has(first, "Staff Member 2 sign"), state == 2);
      EXPECT_FALSE(stated(Texts(pages.GetPage(2))));
      EXPECT_FALSE(Has(Texts(pages.GetPage(2)), "Staff Member 1 sign"));
    }
  }
}

TEST_F(AttRollFormTest, DayReleaseAndWideRollColumns) {
  // Three children leave most of the page blank, which shows whether a roll numbers its blank
  // rows.
  Book(3, kDate, 2);
  auto release = Roll(11, 2);
  release->NoExtraPages = true;
  release->Prepare();
  release->QuickRep1->Prepare();
  const auto texts = Texts(release->QuickRep1->QRPrinter()->Pages().GetPage(1));
  for (const char* caption :
       {"CHILD NAME", "OUT OF SERVICE TIME", "TIME", "EDUC", "INITLS", "Time Out", "Sign Out"}) {
    EXPECT_TRUE(Has(texts, caption)) << caption;
  }
  // The collector's column caption wraps.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.rfind("NAME OF PERSON", 0) == 0; }));
  EXPECT_FALSE(Has(texts, "Comments"));
  EXPECT_FALSE(Has(texts, "Contact Phone (optional)"));
  EXPECT_TRUE(Has(texts, "3"));
  EXPECT_FALSE(Has(texts, "4")) << "row numbers for the children only";

  auto wide = Roll(12, 2);
  wide->NoExtraPages = true;
  wide->Prepare();
  wide->QuickRep1->Prepare();
  const TQRPage& page = wide->QuickRep1->QRPrinter()->Pages().GetPage(1);
  // Every row numbered, blank ones too; the totals at the right edge.
  EXPECT_TRUE(Has(Texts(page), "21"));
  EXPECT_TRUE(Has(Texts(page), "Comments"));
  EXPECT_LT(LeftOf(page, "1"), LeftOf(page, "Child 100, Kid"));
  EXPECT_GT(LeftOf(page, "Booked:"), Mm(200));
}

}  // namespace
}  // namespace qb
