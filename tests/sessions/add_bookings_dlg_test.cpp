/*
 * Drives the add-bookings dialog through its own widgets against a data server and checks its
 * lists, message boxes and saved rows. Tests open the dialog without a modal loop, pick children
 * by displayed name or barcode, and move them between the list of unbooked children and the new
 * bookings. The dialog's calls go through a recording gateway on the fixture's server session, so
 * a test can count them, while the fixture's own gateway reads the saved rows back. A message box
 * needs its answer queued in a ModalScript before the click that raises it.
 */
#include "sessions/ui/add_bookings_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dataserver/data_server.h"
#include "platform/ado/recordset.h"
#include "recording_gateway.h"
#include "session_children_fixture.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

using test::RecordingGateway;

class AddBookingsDlgTest : public test::SessionChildrenTest {
 protected:
  void SetUp() override {
    SessionChildrenTest::SetUp();
    // Needs the server and session id that the base SetUp has just made ready.
    recorder_ = std::make_unique<RecordingGateway>(Server(), Gateway().SessionID());
  }
  // The recording gateway closes its session on the way out.
  void TearDown() override {
    // Must go before the base teardown, because the recorder was built on that fixture's server.
    // The dialogs are locals of the tests, so none is left using its gateway here.
    recorder_.reset();
    SessionChildrenTest::TearDown();
  }

  // Shows the dialog without exec(), so control comes back to the test while the dialog stays
  // open. The caller owns it and can still read its result after it has closed.
  std::unique_ptr<TAddBookingsDlg> Open() {
    auto dlg = std::make_unique<TAddBookingsDlg>(recorder_->Gateway(), nullptr, kType, kDate);
    dlg->FormShow();
    dlg->show();
    return dlg;
  }

  // Reads the view's model row by row, so the names come back in display order and with the filter
  // applied.
  static std::vector<std::string> Shown(const TAddBookingsDlg& dlg) {
    std::vector<std::string> names;
    const QAbstractItemModel* model = dlg.lbxChildren->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      names.push_back(model->index(row, 0).data().toString().toStdString());
    }
    return names;
  }

  static std::vector<std::string> NewBookings(const TAddBookingsDlg& dlg) {
    std::vector<std::string> names;
    for (int i = 0; i < dlg.lbxNewBookings->count(); ++i) {
      names.push_back(dlg.lbxNewBookings->item(i)->text().toStdString());
    }
    return names;
  }

  // Adds the row to the selection without clearing it, so calls in a row build up a multiple
  // selection. A name that is filtered out or already chosen fails the test.
  static void Select(TAddBookingsDlg& dlg, const std::string& name) {
    const QAbstractItemModel* model = dlg.lbxChildren->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data().toString().toStdString() == name) {
        dlg.lbxChildren->selectionModel()->select(model->index(row, 0),
                                                  QItemSelectionModel::Select);
        return;
      }
    }
    ADD_FAILURE() << name << " is not listed";
  }

  // Waits out the repeat-click time of a button.
  static void ClickLater(QPushButton* button) {
    // Nothing is waited for: a Tag of 0 makes the button treat the next click as a first one. A
    // plain click() soon after another is ignored.
    button->setProperty("Tag", 0);
    button->click();
  }

  // Gives one "child:status:type " group per booking of 6 May 2024 (day 45418), ordered by child
  // and with a trailing space. "12:1:1 " is child 12 with status 1 and type 1.
  std::string SavedBookings() {
    auto rs = Gateway().GetRecordset(
        "SELECT ChildID, Status, BkgType FROM Bookings WHERE SessionDate = 45418 AND SessTypeID "
        "= 1 ORDER BY ChildID;");
    std::string text;
    for (; !rs->Eof(); rs->MoveNext()) {
      text += std::to_string(rs->Fields()[0].AsInteger()) + ":" +
              std::to_string(rs->Fields()[1].AsInteger()) + ":" +
              std::to_string(rs->Fields()[2].AsInteger()) + " ";
    }
    return text;
  }

  std::unique_ptr<RecordingGateway> recorder_;
};

TEST_F(AddBookingsDlgTest, ListsUnbookedChildrenByNameAndLooksThemUp) {
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle(),
            QStringLiteral("Add Bookings - [Before School, Monday, 6 May 2024]"));
  EXPECT_EQ(Shown(*dlg), (std::vector<std::string>{"<no last name>, Cal", "Smith, Amy (John)",
                                                   "Smith, Amy (Mary)", "smith, eve"}));
  // Typed keys add up in the box: "sm", then "smith, e", then "smith, ex", which matches no one.
  // Both "Smith" and "smith" pass the first filter, so case is ignored.
  QTest::keyClicks(dlg->edtFilter, "sm");
  EXPECT_EQ(Shown(*dlg),
            (std::vector<std::string>{"Smith, Amy (John)", "Smith, Amy (Mary)", "smith, eve"}));
  QTest::keyClicks(dlg->edtFilter, "ith, e");
  EXPECT_EQ(Shown(*dlg), (std::vector<std::string>{"smith, eve"}));
  QTest::keyClicks(dlg->edtFilter, "x");
  EXPECT_TRUE(Shown(*dlg).empty());
  dlg->edtFilter->clear();
  EXPECT_EQ(Shown(*dlg).size(), 4u);
}

TEST_F(AddBookingsDlgTest, AClashingChildIsRefusedByButtonAndDoubleClickAndSkippedByBarcode) {
  auto dlg = Open();
  ModalScript script;
  // Two answers for two refusals, one from the button and one from the double click. The barcode
  // steps further down must raise no box.
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  Select(*dlg, "Smith, Amy (Mary)");  // child 10, booked into Early Care
  dlg->btnAdd->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Cannot Double-book");
  EXPECT_EQ(script.Seen()[0].text,
            "Child \"Smith, Amy (Mary)\" is already booked against\nEarly Care on 6-May-24\nwhich "
            "clashes with this session.\n\nIf you want to add the child to this session, you\nwill "
            "have to delete their other booking first.");

  // Without this the row would still be selected from the button step, and the double click would
  // not have to pick it itself. Row 2 is "Smith, Amy (Mary)" in the sorted list.
  dlg->lbxChildren->clearSelection();
  const QRect item = dlg->lbxChildren->visualRect(dlg->lbxChildren->model()->index(2, 0));
  QTest::mousePress(dlg->lbxChildren->viewport(), Qt::LeftButton, {}, item.center());
  QTest::mouseRelease(dlg->lbxChildren->viewport(), Qt::LeftButton, {}, item.center());
  QTest::mouseDClick(dlg->lbxChildren->viewport(), Qt::LeftButton, {}, item.center());
  ASSERT_EQ(script.Seen().size(), 2u) << "double click";
  EXPECT_EQ(script.Seen()[1].title, "Cannot Double-book");
  EXPECT_TRUE(NewBookings(*dlg).empty());

  QTest::keyClicks(dlg->edtBarcode, "10");
  QTest::keyClick(dlg->edtBarcode, Qt::Key_Return);
  EXPECT_EQ(script.Seen().size(), 2u) << "a scanned clashing child is skipped silently";
  EXPECT_TRUE(NewBookings(*dlg).empty());
  EXPECT_TRUE(dlg->edtBarcode->text().isEmpty());
  EXPECT_TRUE(dlg->isVisible());

  // The box was emptied after the skipped scan, so these digits stand alone as child 15. Enter on
  // the keypad has to work like Return.
  QTest::keyClicks(dlg->edtBarcode, "15");
  QTest::keyClick(dlg->edtBarcode, Qt::Key_Enter);
  EXPECT_EQ(NewBookings(*dlg), (std::vector<std::string>{"smith, eve"}));
  EXPECT_EQ(dlg->lblNumEntries->text(), QStringLiteral("1"));
  EXPECT_EQ(Shown(*dlg).size(), 3u);
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(AddBookingsDlgTest, WithoutClashingTypesNoOtherBookingsAreAsked) {
  // Takes away the sessions of the type that clashes, before the dialog opens. Mary, refused in
  // the test above, can then be added.
  ExecuteSQL("DELETE FROM Sessions WHERE SessTypeID = 2;");
  auto dlg = Open();
  Select(*dlg, "Smith, Amy (Mary)");
  Select(*dlg, "<no last name>, Cal");
  dlg->btnAdd->click();
  // Mary was selected first but Cal is listed first, so the new bookings follow the names and not
  // the order of picking.
  EXPECT_EQ(NewBookings(*dlg),
            (std::vector<std::string>{"<no last name>, Cal", "Smith, Amy (Mary)"}));
  EXPECT_EQ(recorder_->Count("HasOtherBookings"), 0);
  // One query served both children: the clashing sessions are not asked for again per child.
  EXPECT_EQ(recorder_->Count("GetClashingSessions"), 1);
}

TEST_F(AddBookingsDlgTest, ButtonsWarnAndGuardAgainstRepeats) {
  auto dlg = Open();
  ModalScript script;
  script.Then(test::PressOk);
  dlg->btnAddBookings->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "No children in New Bookings listbox");
  EXPECT_TRUE(dlg->isVisible());

  script.Then(test::PressOk);
  dlg->btnAdd->click();
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "No Child Selected");

  // Two quick clicks: the second would find nothing selected and complain.
  Select(*dlg, "Smith, Amy (John)");
  // The warning click above was on the same button a moment ago, so its Tag must be reset or this
  // click would be dropped as a repeat.
  ClickLater(dlg->btnAdd);
  dlg->btnAdd->click();
  EXPECT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(NewBookings(*dlg), (std::vector<std::string>{"Smith, Amy (John)"}));

  // Removing puts the child back.
  dlg->lbxNewBookings->setCurrentRow(0);
  ClickLater(dlg->btnDelete);
  EXPECT_TRUE(NewBookings(*dlg).empty());
  EXPECT_EQ(Shown(*dlg).size(), 4u);
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(AddBookingsDlgTest, AChildIsChosenOnceAcrossBothListsAndTheSaveReachesTheServer) {
  auto dlg = Open();
  Select(*dlg, "Smith, Amy (John)");
  dlg->btnAdd->click();
  // All active children: child 12 (site 2, booked) stays out, child 11 is
  // already chosen.
  static_cast<QRadioButton*>(dlg->rgChildrenLocation->findChildren<QRadioButton*>()[1])->click();
  EXPECT_EQ(Shown(*dlg),
            (std::vector<std::string>{"<no last name>, Cal", "Smith, Amy (Mary)", "smith, eve"}));
  // Child 11 is already among the new bookings, so the scan must not add a second entry.
  QTest::keyClicks(dlg->edtBarcode, "11");
  QTest::keyClick(dlg->edtBarcode, Qt::Key_Return);
  EXPECT_EQ(NewBookings(*dlg), (std::vector<std::string>{"Smith, Amy (John)"}));
  Select(*dlg, "<no last name>, Cal");
  ClickLater(dlg->btnAdd);
  ASSERT_EQ(NewBookings(*dlg).size(), 2u);
  // Cal was added last but sorts first, which puts John in row 1.
  dlg->lbxNewBookings->setCurrentRow(1);  // Smith, Amy (John)
  ClickLater(dlg->btnDelete);
  static_cast<QRadioButton*>(dlg->rgChildrenLocation->findChildren<QRadioButton*>()[0])->click();
  EXPECT_EQ(Shown(*dlg),
            (std::vector<std::string>{"Smith, Amy (John)", "Smith, Amy (Mary)", "smith, eve"}))
      << "removed from New Bookings, the child is back in the site's list too";

  // A maximum of 2 with child 12 booked: Cancel keeps the list, OK saves.
  ExecuteSQL("UPDATE SessionTypes SET MaxAttend = 2 WHERE SessTypeID = 1;");
  Select(*dlg, "smith, eve");
  ClickLater(dlg->btnAdd);
  ModalScript script;
  script.Then([](QWidget* modal) {
    static_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
  });
  dlg->btnAddBookings->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Maximum Attendees will be Exceeded");
  EXPECT_EQ(NewBookings(*dlg), (std::vector<std::string>{"<no last name>, Cal", "smith, eve"}));
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(SavedBookings(), "12:1:1 16:2:2 ");

  script.Then(
      [](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); });
  // The cancelled attempt also counts as a click, so the Tag is reset before trying again.
  ClickLater(dlg->btnAddBookings);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_FALSE(dlg->isVisible());
  // Only children 13 and 15 are new, with status 1 and type 2. The rows of 12 and 16 are
  // untouched.
  EXPECT_EQ(SavedBookings(), "12:1:1 13:1:2 15:1:2 16:2:2 ");
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
