// The group lists form against the data server: ages, sorting by the
// column headers, assigning children to groups and printing group lists.

#include "sessions/ui/group_lists_form.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "core/day_numbers.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "sessions/child_list.h"
#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/preview_form.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using test::ModalScript;

// Runs the group lists form on four children of one family and drives it through its own widgets.
// Results are read from the list's model, the stored options, or the pages sent to preview or
// direct print. Dialogs block the click that opens them, so their answers are queued in a
// ModalScript beforehand, one step per dialog in order. The form works on the fixture's gateway
// and must be gone before the server is torn down.
const int32_t kDate = EncodeDayNo(2025, 3, 3);

// Holds a shown form with Ann, Bo, Cy and Dee loaded, plus helpers that act on it as a user would
// and read it back as text.
class GroupListsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // Ages on the server's date; Dee has no birth date.
    const int32_t today = Gateway().ServerDate();
    // Birth dates are 1 January, counted back from the server's year. Born on 1 January of y - 8,
    // Ann is 8 on any day of year y, so the expected ages never go stale.
    int y = 0, m = 0, d = 0;
    DecodeDayNo(today, y, m, d);
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'After School', 1, 1);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Birthdate, Grade) VALUES "
        "(10, 1, 'Ann', 'Lee', %d, 'year 2'), (11, 1, 'Bo', 'Lee', %d, 'Year 1'), (12, 1, 'Cy', "
        "'Lee', %d, NULL), (13, 1, 'Dee', 'Lee', 0, 'K');",
        EncodeDayNo(y - 8, 1, 1), EncodeDayNo(y - 6, 1, 1), EncodeDayNo(y - 10, 1, 1)));
    // Dee gets no group. The lower-case "koalas" is deliberate: by plain character codes "Wombats"
    // would come first, so the expected orders show that case is ignored.
    Gateway().SetChildOtherField(10, "ChildGroup", "Wombats");
    Gateway().SetChildOtherField(11, "ChildGroup", "koalas");
    Gateway().SetChildOtherField(12, "ChildGroup", "Wombats");
    form_ = std::make_unique<TGroupListsForm>(Gateway(), nullptr);
    // The date, session type and children have to be in place before LoadChildren and FormShow,
    // which build the list and the title from them.
    form_->SessionDate = kDate;
    form_->SessTypeID = 1;
    form_->Children = std::make_unique<TChildList>();
    TSimpleIntegerList ids;
    for (int32_t id : {10, 11, 12, 13}) {
      ids.Add(id);
    }
    form_->Children->LoadChildrenByIDs(Gateway(), ids);
    form_->SetScale(10);
    form_->LoadChildren();
    form_->FormShow();
    form_->show();
  }
  void TearDown() override {
    // The form goes first, while the gateway it refers to still exists.
    form_.reset();
    // Previews outlive the form, so they are removed here. They are gathered before any is
    // deleted, because deleting during the scan could leave later entries pointing at destroyed
    // widgets.
    std::vector<TPreviewForm*> previews;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* preview = qobject_cast<TPreviewForm*>(w)) {
        previews.push_back(preview);
      }
    }
    for (TPreviewForm* preview : previews) {
      delete preview;
    }
    LiveServerTest::TearDown();
  }

  // Runs several statements in one call, straight on the service's database.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // The list as shown: name, age, class and group of each row.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    const QAbstractItemModel* model = form_->lbxGroupList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      std::string text;
      // An empty cell still gets its separator: Dee, without a group, reads "Lee, Dee|-|K|".
      for (int column = 0; column < 4; ++column) {
        text += (column ? "|" : "") + model->index(row, column).data().toString().toStdString();
      }
      rows.push_back(text);
    }
    return rows;
  }
  // Adds to the current selection without clearing it, so repeated calls select several children.
  // A name that is not listed changes nothing.
  void Select(const std::string& name) {
    const QAbstractItemModel* model = form_->lbxGroupList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data().toString().toStdString() == name) {
        form_->lbxGroupList->selectionModel()->select(
            model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (const QModelIndex& index : form_->lbxGroupList->selectionModel()->selectedRows()) {
      names.push_back(index.data().toString().toStdString());
    }
    // Sorted by name so that the result does not depend on how the list is ordered at the moment.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Emits the header's signal directly, so no mouse position or visible header is needed.
  void ClickHeader(int section) { Q_EMIT form_->HeaderControl1->sectionClicked(section); }
  void Assign() {
    // Each click starts with the same Tag, whatever value the button held before.
    form_->btnAssign->setProperty("Tag", 0);
    form_->btnAssign->click();
  }

  std::unique_ptr<TGroupListsForm> form_;
};

TEST_F(GroupListsTest, ListsAgesClassesAndGroupsAndSortsByHeaders) {
  EXPECT_EQ(form_->windowTitle().toStdString(),
            "Group Lists - [After School, " + LongDateText(kDate) + "]");
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Lee, Ann|8|year 2|Wombats", "Lee, Bo|6|Year 1|koalas",
                                      "Lee, Cy|10||Wombats", "Lee, Dee|-|K|"}));
  // Selected before any sorting, so the loop can check that the selection follows the children and
  // not the row positions.
  Select("Lee, Bo");
  Select("Lee, Dee");
  // Sorting by age is numeric, with no age first: as text, 10 would come before 6. An empty class
  // or group also comes first. In the group case Ann and Cy tie on "Wombats"; the class sort
  // before it left Cy ahead, so Ann leading shows that ties go by name and not by the previous
  // order.
  struct Case {
    int section;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"Lee, Dee", "Lee, Bo", "Lee, Ann", "Lee, Cy"}},
      {2, {"Lee, Cy", "Lee, Dee", "Lee, Bo", "Lee, Ann"}},
      {3, {"Lee, Dee", "Lee, Bo", "Lee, Ann", "Lee, Cy"}},
      {0, {"Lee, Ann", "Lee, Bo", "Lee, Cy", "Lee, Dee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ClickHeader(c.section);
    std::vector<std::string> names;
    for (const std::string& row : Shown()) {
      names.push_back(row.substr(0, row.find('|')));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Lee, Bo", "Lee, Dee"}));
  }
}

// The steps build on each other: each assignment clears the selection and the group box, which the
// next step relies on.
TEST_F(GroupListsTest, AssigningNewExistingAndNoGroups) {
  // Nobody selected: the warning.
  ModalScript script;
  // Queued before the click, which does not return until the warning is answered.
  script.Then(test::PressOk);
  Assign();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "No Children Selected");

  // A typed new group shows at once and joins the drop-down.
  Select("Lee, Dee");
  // Sets the text only, as typing would, without choosing an item of the drop-down.
  form_->cboGroups->setEditText("Possums");
  Assign();
  EXPECT_EQ(Shown()[3], "Lee, Dee|-|K|Possums");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(form_->cboGroups->currentText(), "");
  EXPECT_GE(form_->cboGroups->findText("Possums"), 0);

  // A chosen group; then an empty, untyped one takes children out.
  Select("Lee, Ann");
  form_->cboGroups->setCurrentIndex(form_->cboGroups->findText("koalas"));
  Assign();
  EXPECT_EQ(Shown()[0], "Lee, Ann|8|year 2|koalas");
  // The group box is still empty from the last assignment, and that is what takes Cy and Bo out of
  // their groups.
  Select("Lee, Cy");
  Select("Lee, Bo");
  Assign();
  EXPECT_EQ(Shown()[1], "Lee, Bo|6|Year 1|");
  EXPECT_EQ(Shown()[2], "Lee, Cy|10||");
  // Option 3 holds the group. Only Ann and Dee still have a row, so leaving a group removes the
  // row and does not store an empty text.
  auto rs = Gateway().GetRecordset(
      "SELECT ChildID FROM ChildStringOptions WHERE OptionID = 3 ORDER BY ChildID");
  std::string stored;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    stored += rs->Fields()["ChildID"].AsString() + ";";
  }
  EXPECT_EQ(stored, "10;13;");
  // Out of their group, they sort first by group.
  ClickHeader(3);
  EXPECT_EQ(Shown()[0].substr(0, 7), "Lee, Bo");
  EXPECT_EQ(Shown()[1].substr(0, 7), "Lee, Cy");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(GroupListsTest, PrintingOffersGroupsInUseAndListsTheUnassigned) {
  std::vector<std::string> offered;
  ModalScript script;
  // The first step notes the groups offered, then presses the button that opens the second dialog,
  // answered by the next step.
  script.Then([&](QWidget* modal) {
    auto* items = GetDlgItem<QComboBox>(modal, 102);
    for (int i = 0; i < items->count(); ++i) {
      offered.push_back(items->itemText(i).toStdString());
    }
    GetDlgItem<QPushButton>(modal, 106)->click();
  });
  // All groups on the same page.
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 103)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  form_->btnPrint->click();
  // "Wombats" is offered once though two children share it, and "Possums" is absent because nobody
  // is in it here.
  EXPECT_EQ(offered, (std::vector<std::string>{"(Print All Groups)", "koalas", "Wombats"}));
  EXPECT_EQ(form_->result(), QDialog::Accepted);
  TPreviewForm* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<TPreviewForm*>(w)) {
      preview = p;
    }
  }
  ASSERT_NE(preview, nullptr);
  // Reads back the page file behind the preview, so the check covers what was laid out and not
  // what the window draws.
  TQRPrinter pages;
  pages.Load(preview->PageFileName);
  ASSERT_EQ(pages.PageCount(), 1);
  std::vector<std::string> texts;
  for (const TQRPageItem& item : pages.Pages().GetPage(1).Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      texts.push_back(t->Text);
    }
  }
  // Gives the position of a text on the page, or texts.size() if it is absent; the first check
  // rules that out for "(Unassigned)". The comparisons after it then follow the page downwards,
  // each group's heading before its children.
  auto at = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  ASSERT_LT(at("(Unassigned)"), static_cast<long>(texts.size()));
  EXPECT_LT(at("(Unassigned)"), at("Lee, Dee"));
  EXPECT_LT(at("Lee, Dee"), at("koalas"));
  EXPECT_LT(at("koalas"), at("Lee, Bo"));
  EXPECT_LT(at("Lee, Bo"), at("Wombats"));
  EXPECT_LT(at("Wombats"), at("Lee, Ann"));
  EXPECT_LT(at("Lee, Ann"), at("Lee, Cy"));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(GroupListsTest, MedicalDetailsOfAllGroupsPrintAReportPerGroupInNameOrder) {
  // Each report: the group after its caption and the children listed.
  std::vector<std::string> reports;
  // Takes the place of the printer and is called once per report. It keeps group names and names
  // ending in " Lee", here written first name first, so Bo's report becomes "koalas, Bo Lee".
  SetDirectPrintTarget([&](const TQRPrinter& pages) {
    std::string report;
    for (const TQRPageItem& item : pages.Pages().GetPage(1).Items) {
      const auto* t = std::get_if<TQRTextItem>(&item);
      if (t && (t->Text == "koalas" || t->Text == "Wombats" || t->Text.ends_with(" Lee"))) {
        report += (report.empty() ? "" : ", ") + t->Text;
      }
    }
    reports.push_back(report);
  });
  ModalScript script;
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 105)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 106)->click();
  });
  script.Then([](QWidget* modal) {
    GetDlgItem<QRadioButton>(modal, 102)->setChecked(true);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  form_->btnPrint->click();
  // The target refers to the local list of reports, so it is removed before that goes out of
  // scope.
  SetDirectPrintTarget({});
  // Dee has no group, so her report comes first and carries no group name.
  EXPECT_EQ(reports,
            (std::vector<std::string>{"Dee Lee", "koalas, Bo Lee", "Wombats, Ann Lee, Cy Lee"}));
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
