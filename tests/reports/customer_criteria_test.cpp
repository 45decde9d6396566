// The customer criteria dialog and what uses it: the conditions it builds
// and the families they pick, the mail-merge and e-mail address files as
// written, the child contact report of chosen families and Auto Select of
// the bulk adjustments form.

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <set>

#include "billing/ui/bulk_adjmts_form.h"
#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/email/mail_merge_dlg.h"
#include "reports/email/mail_merge_export.h"
#include "reports/reports_fixture.h"
#include "shell/controls/dialog_items.h"
#include "shell/main_form_commands.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

using namespace mail_merge_dlg;

// Checks the customer criteria dialog from its controls to the results that depend on it. The
// dialog returns an SQL condition over Child, or nothing when cancelled; the tests compare that
// text and also run it to see which families it picks. The same choice then feeds the two export
// files, the child contact report and the ticks in the bulk adjustments form. Dialogs are modal,
// so their answers are queued in order before the call that opens them. Expected families follow
// from the three bookings made in SetUp.
const int32_t kJan6 = EncodeDayNo(2025, 1, 6);
const int32_t kJan13 = EncodeDayNo(2025, 1, 13);

// Seventeen session types "T01".."T17", T02 at the second site (so listed
// last). Bookings: Ann (family 1) T01 on 6/01, Eve (inactive, family 4) T02
// on 13/01 absent, Cy (family 2) T03 on 2/12/2024; Cy of family 3 none.
class CustomerCriteriaTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    std::string types;
    for (int id = 1; id <= 17; ++id) {
      // Builds one VALUES list, with a comma before every row but the first: "(1, 'T01', 1, 1),
      // (2, 'T02', 2, 1), ...". The precision in %.2d pads the number to two digits, so the names
      // sort in number order.
      types += Format("%s(%d, 'T%.2d', %d, 1)", id == 1 ? "" : ", ", id, id, id == 2 ? 2 : 1);
    }
    Script("INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES " +
           types + ";" +
           Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 1, "
                  "10, 1), (%d, 2, 15, 3), (%d, 3, 12, 1);",
                  kJan6, kJan13, EncodeDayNo(2024, 12, 2)));
  }

  // The families whose children the condition picks, as the bulk
  // adjustments form selects them.
  std::string ParentsOf(const std::string& condition) {
    // A set gives each family once and in ascending order, so the expected text depends neither on
    // the order of the rows nor on how many children of a family match.
    std::set<int> parents;
    std::unique_ptr<Recordset> rs =
        Gateway().GetRecordset(Format("SELECT Child.ParentID FROM Child WHERE %s;", condition));
    for (; !rs->Eof(); rs->MoveNext()) {
      parents.insert(rs->Fields()[0].AsInteger());
    }
    std::string text;
    for (int id : parents) {
      text += (text.empty() ? "" : ",") + std::to_string(id);
    }
    return text;
  }
};

void ClickRow(QListWidget* list, int row) {
  // The row has to be in view first: its rectangle is measured in the viewport, and a click
  // outside the visible part would miss it. A real mouse click also goes through the list's own
  // selection rules, which setCurrentRow would bypass.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

void Click(QWidget* dlg, int id) {
  // Looked up as the common button base class, so one helper serves radio buttons and push buttons
  // alike.
  GetDlgItem<QAbstractButton>(dlg, id)->click();
}

TEST_F(CustomerCriteriaTest, TextsByModeAndEnablingByRadio) {
  struct ModeCase {
    TCriteriaMode mode;
    Texts texts;  // caption, 101, 102, 103, button 1
  } modes[] = {
      {TCriteriaMode::MailMerge,
       {"Mail Merge Criteria", "Families for mail merge export",
        "All families (with current children)", "Families whose children attended",
        "Export to Mail Merge Data File"}},
      {TCriteriaMode::EmailAddresses,
       {"Export Email Addresses", "Families for email address export",
        "All families (with current children)", "Families whose children attended", "Continue"}},
      {TCriteriaMode::Report,
       {"Select Report Criteria", "Children to include on report", "All currently active children",
        "Children who have attended", "Continue"}},
  };
  for (const ModeCase& c : modes) {
    Modals().Then([&c](QWidget* dlg) {
      const Texts seen = {dlg->windowTitle().toStdString(),
                          GetDlgItem<QGroupBox>(dlg, kFamiliesGroup)->title().toStdString(),
                          GetDlgItem<QRadioButton>(dlg, kAllFamilies)->text().toStdString(),
                          GetDlgItem<QRadioButton>(dlg, kAttended)->text().toStdString(),
                          GetDlgItem<QPushButton>(dlg, kOk)->text().toStdString()};
      // The texts are compared as one list, so a failure shows the whole set for the mode.
      EXPECT_EQ(seen, c.texts);
      Click(dlg, kCancel);
    });
    // Cancel has to give no condition at all, which callers can tell apart from a condition that
    // matches nobody.
    EXPECT_EQ(ShowMailMergeDlg(nullptr, Gateway(), c.mode), std::nullopt);
  }

  // After each click: controls 104-111, the date picker, the list.
  struct Step {
    int click;  // 0: as the dialog opens
    bool criteria, date, list;
  } steps[] = {
      {0, false, false, false},
      {kAttended, true, false, false},
      {kSelectedTypes, true, false, true},
      {kOnOrAfter, true, true, true},
      {kOnDate, true, true, true},
      {kAnyPeriod, true, false, true},
      {kAnyType, true, false, false},
      {kSelectedTypes, true, false, true},
      {kOnDate, true, true, true},
      {kAllFamilies, false, false, false},
      {kAttended, true, true, true},
  };
  Modals().Then([&steps](QWidget* dlg) {
    for (int id : {kAllFamilies, kAnyType, kAnyPeriod}) {
      EXPECT_TRUE(GetDlgItem<QRadioButton>(dlg, id)->isChecked()) << id;
    }
    auto* list = GetDlgItem<QListWidget>(dlg, kTypes);
    ASSERT_EQ(list->count(), 17);
    EXPECT_EQ(list->item(0)->text().toStdString(), "T01");
    EXPECT_EQ(list->item(16)->text().toStdString(), "T02");
    // The steps build on each other in one open dialog. The last one shows that choices outlive
    // being disabled: "All families" greys everything, and going back to "attended" enables both
    // date and list again, because kOnDate and kSelectedTypes are still chosen.
    for (const Step& s : steps) {
      SCOPED_TRACE(s.click);
      if (s.click != 0) {
        Click(dlg, s.click);
      }
      // Relies on the control numbers from kTypesGroup to kOnDate being consecutive; a new number
      // in between would be checked here as well.
      for (int id = kTypesGroup; id <= kOnDate; ++id) {
        EXPECT_EQ(GetDlgItem(dlg, id)->isEnabled(), s.criteria) << id;
      }
      EXPECT_EQ(GetDlgItem(dlg, kDate)->isEnabled(), s.date);
      EXPECT_EQ(list->isEnabled(), s.list);
    }
    Click(dlg, kCancel);
  });
  EXPECT_EQ(ShowMailMergeDlg(nullptr, Gateway(), TCriteriaMode::MailMerge), std::nullopt);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(CustomerCriteriaTest, EachChoiceGivesItsConditionOverChild) {
  const std::string ofChild = "((Bookings.ChildID)=(Child.ChildID))";
  // The ids 1 and 3 to 17. The case that clicks all seventeen rows expects these sixteen: T02
  // stands last in the list and is not in the condition, so family 4 drops out.
  std::string allButT02;
  for (int id = 1; id <= 17; ++id) {
    if (id != 2) {
      allButT02 += (allButT02.empty() ? "" : ",") + std::to_string(id);
    }
  }
  struct Case {
    const char* what;
    std::vector<int> clicks;
    int32_t day;            // 0: the date as it opens
    // Rows are list positions, not ids: row 0 is T01, row 1 is T03 and row 16 is T02. A second
    // click takes a row out again, so {0, 16, 16} leaves T01 alone.
    std::vector<int> rows;  // list rows clicked
    // One type is compared with "=", several with "In". Clicking rows 16 and 0 gives (1,2), so the
    // order of the clicks does not show.
    std::string condition;
    // Attendance looks neither at the booking's status nor at whether the child is active: Eve is
    // inactive and was absent, yet her family 4 counts. On or after 6/01 leaves out family 2,
    // whose booking is from December.
    std::string parents;
  } cases[] = {
      {"all", {}, 0, {}, "((Child.Active)=True)", "1,2,3,4"},
      {"attended ever",
       {kAttended},
       0,
       {},
       "Exists (SELECT * FROM Bookings WHERE " + ofChild + ")",
       "1,2,4"},
      {"on or after",
       {kAttended, kOnOrAfter},
       kJan6,
       {},
       Format("Exists (SELECT * FROM Bookings WHERE (((Bookings.SessionDate)>=%d) AND %s))", kJan6,
              ofChild),
       "1,4"},
      {"on a date",
       {kAttended, kOnDate},
       kJan13,
       {},
       Format("Exists (SELECT * FROM Bookings WHERE (((Bookings.SessionDate)=%d) AND %s))", kJan13,
              ofChild),
       "4"},
      {"one type",
       {kAttended, kSelectedTypes},
       0,
       {1},
       "Exists (SELECT * FROM Bookings WHERE (((Bookings.SessTypeID)=3) AND " + ofChild + "))",
       "2"},
      {"two types",
       {kAttended, kSelectedTypes},
       0,
       {16, 0},
       "Exists (SELECT * FROM Bookings WHERE (((Bookings.SessTypeID) In (1,2)) AND " + ofChild +
           "))",
       "1,4"},
      {"seventeen types",
       {kAttended, kSelectedTypes},
       0,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       "Exists (SELECT * FROM Bookings WHERE (((Bookings.SessTypeID) In (" + allButT02 + ")) AND " +
           ofChild + "))",
       "1,2"},
      {"date and type",
       {kAttended, kOnOrAfter, kSelectedTypes},
       kJan6,
       {0, 16, 16},
       Format("Exists (SELECT * FROM Bookings WHERE (((Bookings.SessionDate)>=%d) AND "
              "((Bookings.SessTypeID)=1) AND %s))",
              kJan6, ofChild),
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modals().Then([&c](QWidget* dlg) {
      for (int id : c.clicks) {
        Click(dlg, id);
      }
      if (c.day != 0) {
        // Day numbers count from 30 December 1899, so 45663 days later is 6 January 2025.
        GetDlgItem<QDateEdit>(dlg, kDate)->setDate(QDate(1899, 12, 30).addDays(c.day));
      }
      // Comes after the radio clicks, because the list ignores the mouse until kSelectedTypes has
      // enabled it.
      for (int row : c.rows) {
        ClickRow(GetDlgItem<QListWidget>(dlg, kTypes), row);
      }
      Click(dlg, kOk);
    });
    const std::optional<std::string> condition =
        ShowMailMergeDlg(nullptr, Gateway(), TCriteriaMode::Report);
    // Ends the test if the dialog gave nothing, since the lines below read the value.
    ASSERT_TRUE(condition.has_value());
    EXPECT_EQ(*condition, c.condition);
    EXPECT_EQ(ParentsOf(*condition), c.parents);
  }

  // Selected types with none chosen: the warning, and the dialog stays.
  bool stayed = false;
  Modals().Then([&stayed](QWidget* dlg) {
    Click(dlg, kAttended);
    Click(dlg, kSelectedTypes);
    // OK from the dialog's own loop, so the script can answer the box.
    QTimer::singleShot(0, dlg, [dlg, &stayed] {
      Click(dlg, kOk);
      // Reached only once the warning has been answered, because the click on OK does not return
      // while the box is open. The dialog must still be showing then; Cancel closes it afterwards.
      stayed = dlg->isVisible();
      Click(dlg, kCancel);
    });
  });
  Modals().Then(PressOk);
  EXPECT_EQ(SelectCustomerCriteria(nullptr, Gateway()), std::nullopt);
  EXPECT_TRUE(stayed);
  // Eight dialogs from the cases, the one just cancelled and its warning make 10.
  ASSERT_EQ(SeenBoxes().size(), std::size(cases) + 2) << testing::PrintToString(SeenBoxes());
  EXPECT_EQ(SeenBoxes().back(),
            "No Session Types Selected|You must click on one or more session types if you "
            "have\nchosen \"Selected session types\" as part of the criteria.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Families 1 to 4 all have an active child; Kate Brown's family (3) has no
// last name and an account name holding a comma and quotes, Pat's family (4)
// neither a last name nor an account name, and no e-mail address.
class ExportsTest : public CustomerCriteriaTest {
 protected:
  void SetUp() override {
    CustomerCriteriaTest::SetUp();
    // The values exercise the file formats: a letter outside ASCII, quotes, a comma, a tab and a
    // line break. The missing names of families 3 and 4 make the exports fall back on other
    // fields.
    Script(
        "UPDATE Parents SET MAddress1 = '12 Rue Café', MAddress2 = '=SUM(A1)', EmailAddresses = "
        "'mia@lee.au, tom@lee.au' WHERE ParentID = 1;"
        "UPDATE Parents SET MAddress1 = '2 \"The Oaks\"', MAddress2 = 'Unit' || char(9) || '4' || "
        "char(13, 10) || 'Rear', EmailAddresses = 'jo@brown.au' WHERE ParentID = 2;"
        "UPDATE Parents SET LastName = NULL, AccountName = 'Brown, Kate \"KB\"', EmailAddresses = "
        "'=kate@brown.au' WHERE ParentID = 3;"
        "UPDATE Parents SET LastName = NULL, AccountName = NULL, MAddress1 = 'PO Box 4' WHERE "
        "ParentID = 4;");
  }

  // Runs the export with the criteria as they open (or with "attended on
  // 13/01 of type T01" when nobody), saving as fileName.
  void Export(void (*exportFn)(QWidget*, TVyDataModule&), bool nobody,
              const std::string& fileName) {
    Modals().Then([nobody](QWidget* dlg) {
      // T01 was booked on 6/01 only and the one booking on 13/01 is for T02, so asking for both
      // together matches no child.
      if (nobody) {
        Click(dlg, kAttended);
        Click(dlg, kOnDate);
        GetDlgItem<QDateEdit>(dlg, kDate)->setDate(QDate(2025, 1, 13));
        Click(dlg, kSelectedTypes);
        ClickRow(GetDlgItem<QListWidget>(dlg, kTypes), 0);
      }
      Click(dlg, kOk);
    });
    // With no match a message box takes the place of the file dialog, so the second answer queued
    // has to suit what will open.
    if (nobody) {
      Modals().Then(PressOk);
    } else {
      Modals().Then([fileName](QWidget* modal) {
        auto* dlg = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dlg, nullptr);
        dialogTitle_ = dlg->windowTitle().toStdString();
        offered_ = dlg->selectedFiles().value(0).toStdString();
        dlg->selectFile(QString::fromStdString(fileName));
        // QFileDialog makes accept() protected while QDialog has it public, so the call goes
        // through the base class; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(dlg)->accept();
      });
    }
    // Runs the dialogs inside the call, so when it returns the answers have been used and the file
    // can be read.
    exportFn(nullptr, Gateway());
  }

  std::string Written(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    // Opened without text mode, so the line ends are compared as the bytes "\r\n" that were
    // written.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    return file.readAll().toStdString();
  }

  // Static, so the handler in Export can set them while capturing nothing but the file name. They
  // keep the last dialog's values until another file dialog is answered.
  static inline std::string dialogTitle_;
  static inline std::string offered_;
};

TEST_F(ExportsTest, MailMergeFileQuotesEveryValueByFamilyName) {
  const std::string path = temp_.Path() + "/families";
  // The chosen name has no extension; the export adds ".txt".
  Export(ExportMailMergeFile, false, path);
  EXPECT_EQ(dialogTitle_, "Save as");
  EXPECT_NE(offered_.find("parents.txt"), std::string::npos) << offered_;
  // Quotes inside a value are doubled. A tab, a carriage return and a line feed each become one
  // space, so "Unit", tab, "4", line break, "Rear" reads "Unit 4  Rear" with two spaces at the
  // end. The é is the single byte E9, not UTF-8, and empty values are still quoted.
  EXPECT_EQ(Written(path + ".txt"),
            "\"FamilyName\"\t\"AccountName\"\t\"MAddress1\"\t\"MAddress2\"\r\n"
            "\"Brown\"\t\"Brown, Kate \"\"KB\"\"\"\t\"\"\t\"\"\r\n"
            "\"Brown\"\t\"Brown\"\t\"2 \"\"The Oaks\"\"\"\t\"Unit 4  Rear\"\r\n"
            "\"Featherstonehaugh-Cholmondeley-Marjoribanks-Worces\"\t\"\"\t\"PO Box 4\"\t\"\"\r\n"
            "\"Lee\"\t\"Lee, Mia & Tom\"\t\"12 Rue Caf\xE9\"\t\"=SUM(A1)\"\r\n");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(ExportsTest, EmailAddressesByTheNameRuleWithQuotedFields) {
  const std::string path = temp_.Path() + "/addresses.txt";
  QFile old(QString::fromStdString(temp_.Path() + "/addresses.csv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Longer than the new contents, so any part of it left behind would make the comparison below
  // fail.
  old.write("an older and much longer file that the export replaces\r\n");
  old.close();
  Export(ExportEmailAddresses, false, path);
  EXPECT_NE(offered_.find("EmailAddresses.csv"), std::string::npos) << offered_;
  // The name ending in ".txt" was changed to ".csv". Only fields holding a comma or a quote are
  // quoted, unlike in the mail-merge file. Kate's family has no last name and goes by its account
  // name; family 4 has no address and gets no row.
  EXPECT_EQ(Written(temp_.Path() + "/addresses.csv"),
            "Name,E-mail Address\r\n"
            "Mia Lee,\"mia@lee.au, tom@lee.au\"\r\n"
            "Jo Brown,jo@brown.au\r\n"
            "\"Brown, Kate \"\"KB\"\"\",=kate@brown.au\r\n");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(ExportsTest, NoFamilyInTheCriteriaWritesNothing) {
  for (auto exportFn : {ExportMailMergeFile, ExportEmailAddresses}) {
    // The file name stays empty because no file dialog opens to use it.
    Export(exportFn, true, {});
  }
  // Each export shows the criteria dialog and then the message, so the messages are at positions 1
  // and 3.
  EXPECT_EQ(SeenBoxes().size(), 4u);
  EXPECT_EQ(SeenBoxes()[1],
            "No Children In Category|No parents/children satisfy the criteria selected.");
  EXPECT_EQ(SeenBoxes()[3], SeenBoxes()[1]);
  EXPECT_EQ(Modals().Unexpected(), 0);
  // The folder must stay without files: finding nobody ends the export before a file is created.
  EXPECT_TRUE(QDir(QString::fromStdString(temp_.Path())).entryList(QDir::Files).isEmpty());
}

TEST_F(CustomerCriteriaTest, ChildContactsOfTheFamiliesTheCriteriaChoose) {
  // Eve, inactive, attended T02: her family prints with her alone.
  Modals().Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Select Report Criteria");
    Click(dlg, kAttended);
    Click(dlg, kSelectedTypes);
    ClickRow(GetDlgItem<QListWidget>(dlg, kTypes), 16);
    Click(dlg, kOk);
  });
  SelectReport(4);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Contact and Medical Details", "Alpha Care", "Featherstonehaugh",
                             "Eve Gone", "Hay fever"}));
  // Dot and Fay are in Eve's family but did not attend T02, so the condition picks single children
  // here, not whole families.
  EXPECT_TRUE(NoneOf(text, {"Dot", "Fay", "Lee", "Brown", "Asthma"}));
  CloseAllPreviews();

  Modals().Then([](QWidget* dlg) {
    Click(dlg, kAttended);
    Click(dlg, kOnDate);
    // No booking falls on 14/01, so the report gives its message in place of a preview.
    GetDlgItem<QDateEdit>(dlg, kDate)->setDate(QDate(2025, 1, 14));
    Click(dlg, kOk);
  });
  Modals().Then(PressOk);
  Preview();
  Modals().Then([](QWidget* dlg) { Click(dlg, kCancel); });
  Preview();
  EXPECT_TRUE(Previews().empty());
  // The first dialog, the second with its message, and the cancelled one. The message is therefore
  // at position 2.
  EXPECT_EQ(SeenBoxes().size(), 4u);
  EXPECT_EQ(SeenBoxes()[2], "Nothing to Report|No children match the criteria selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(CustomerCriteriaTest, AutoSelectOfBulkAdjustmentsTicksTheCriteriasFamilies) {
  // Done before the form is built, so that Auto Select has a criteria dialog to call; the button
  // is expected to be enabled below.
  RegisterCustomerCriteriaCommands(Gateway());
  EXPECT_NE(FindMainFormCommand("ExportMailMergefile1"), nullptr);
  EXPECT_NE(FindMainFormCommand("ExportEmailAddresses1"), nullptr);
  TBulkAdjmtsForm form(nullptr, Gateway());
  form.show();
  // The list fills while the event loop runs, so wait for its four families before using the
  // button.
  ASSERT_TRUE(RunLoopUntil([&] { return form.ListView1->topLevelItemCount() == 4; }));
  ASSERT_TRUE(form.btnAutoSelect->isEnabled());
  Modals().Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Select Report Criteria");
    Click(dlg, kAttended);
    Click(dlg, kOnOrAfter);
    GetDlgItem<QDateEdit>(dlg, kDate)->setDate(QDate(2025, 1, 1));
    Click(dlg, kOk);
  });
  QTest::mouseClick(form.btnAutoSelect, Qt::LeftButton);
  // From 1/01/2025 on there are Ann's booking (family 1) and Eve's (family 4); Cy's of 2/12/2024
  // is too early.
  EXPECT_EQ(form.TickedParents(), (std::vector<int32_t>{4, 1}));  // in list order
  // The function set here outlives the test, so it is cleared to keep later forms from calling it
  // with this test's database.
  SetSelectCustomerCriteria(nullptr);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
