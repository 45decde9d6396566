/*
 * Tests the small dialogs and edit helpers: picking an item from a list, moving on with Enter,
 * choosing a file and typing numbers. Calls that show a dialog block until it is closed, so the
 * user's actions are set up with WhenModal beforehand and copy out whatever is compared later.
 * Controls are found by number, with 101 for the list, 1 for OK and 2 for Cancel. The output
 * strings and results are checked once the call returns.
 */
#include <gtest/gtest.h>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"
#include "shell/controls/file_dialogs.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/ta_edit.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

TSelectItemParams ThreeItems(bool useObjects, int initial) {
  TSelectItemParams params;
  // The objects 40, 50 and 60 differ from the indexes 0 to 2, so a result shows which of the two
  // was returned. The middle text is long enough to be cut.
  params.Items = {{"Alpha", 40}, {std::string(100, 'x'), 50}, {"Gamma", 60}};
  params.UseObjects = useObjects;
  params.Initial = initial;
  params.CancelResult = -1;
  return params;
}

// Runs the dialog with the user's actions done by act once it is shown.
int RunSelect(TSelectItemParams& params, std::function<void(QDialog*)> act) {
  WhenModal<QDialog>(std::move(act));
  return ShowSelectItemDlg(nullptr, params);
}

TEST(SelectItemDlgTest, ResultIsTheObjectOrTheIndex) {
  struct Case {
    bool useObjects;
    int initial;
    int pick;  // row clicked, -1 to keep the preselection
    int expected;
  };
  // Initial is read the same way as the result. With objects, 50 preselects row 1 and comes back
  // as 50; without them, -1 preselects nothing and clicking row 2 gives 2.
  const Case cases[] = {
      {true, 50, -1, 50}, {true, 40, 2, 60}, {false, 1, -1, 1}, {false, -1, 2, 2}};
  for (const Case& c : cases) {
    TSelectItemParams params = ThreeItems(c.useObjects, c.initial);
    const int result = RunSelect(params, [&c](QDialog* dlg) {
      auto* list = GetDlgItem<QListWidget>(dlg, 101);
      if (c.pick >= 0) {
        list->setCurrentRow(c.pick);
      }
      GetDlgItem<QPushButton>(dlg, 1)->click();
    });
    EXPECT_EQ(result, c.expected) << c.useObjects << " " << c.initial;
  }
}

TEST(SelectItemDlgTest, TextsCutAndOkEnabledBySelection) {
  TSelectItemParams params = ThreeItems(true, 99);  // matches no object
  params.Caption = "Select Service";
  params.OkText = "Choose";
  bool okEnabledAtStart = true;
  int selectedAtStart = 0;
  QString longText;
  QString caption;
  QString okText;
  const int result = RunSelect(params, [&](QDialog* dlg) {
    auto* list = GetDlgItem<QListWidget>(dlg, 101);
    auto* ok = GetDlgItem<QPushButton>(dlg, 1);
    okEnabledAtStart = ok->isEnabled();
    selectedAtStart = static_cast<int>(list->selectedItems().size());
    longText = list->item(1)->text();
    caption = dlg->windowTitle();
    okText = ok->text();
    // The selection has to come first, because click() does nothing on a disabled button.
    list->setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
  });
  EXPECT_FALSE(okEnabledAtStart);
  EXPECT_EQ(selectedAtStart, 0);
  // Of the 100 characters the list shows 63. The result below is still the object 50, so cutting
  // the text does not affect what is returned.
  EXPECT_EQ(longText, QString(63, QLatin1Char('x')));
  EXPECT_EQ(caption, QStringLiteral("Select Service"));
  EXPECT_EQ(okText, QStringLiteral("Choose"));
  EXPECT_EQ(result, 50);
}

TEST(SelectItemDlgTest, CancelGivesCancelResultEvenWithASelection) {
  TSelectItemParams params = ThreeItems(false, 0);
  // Here 0 is also the index of the preselected row, so this run alone cannot tell Cancel from a
  // choice. The second run, with -1, can.
  params.CancelResult = 0;
  QString caption;
  EXPECT_EQ(RunSelect(params,
                      [&](QDialog* dlg) {
                        caption = dlg->windowTitle();
                        GetDlgItem<QPushButton>(dlg, 2)->click();
                      }),
            0);
  EXPECT_EQ(caption, QStringLiteral("Select Item"));
  params.CancelResult = -1;
  EXPECT_EQ(RunSelect(params, [](QDialog* dlg) { dlg->reject(); }), -1);  // Escape, close box
}

TEST(EnableDlgEnterKeyTest, EnterMovesOnWithoutPressingTheDefaultButton) {
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* edit = new QLineEdit(&dlg);
  SetDlgItemId(edit, 102);
  auto* next = new QLineEdit(&dlg);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
  ok->setDefault(true);
  bool pressed = false;
  QObject::connect(ok, &QPushButton::clicked, [&pressed] { pressed = true; });
  layout->addWidget(edit);
  layout->addWidget(next);
  layout->addWidget(ok);
  // The edit is found by its id, so SetDlgItemId has to come before this call.
  EnableDlgEnterKey(&dlg, 102);
  ShowActive(&dlg);
  edit->setFocus();
  // Enter must be used up by the edit: if it reached the dialog, the default button would be
  // pressed.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dlg.focusWidget(), next);
  EXPECT_FALSE(pressed);
  EXPECT_TRUE(dlg.isVisible());
  // A plain edit still lets Enter press the default button.
  QTest::keyClick(next, Qt::Key_Return);
  EXPECT_TRUE(pressed);
}

TEST(FileDialogsTest, FiltersAndDefaultNames) {
  const std::vector<TFileFilter> one = ParseFileFilter("Text files (*.txt)|*.txt");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Description, "Text files (*.txt)");
  EXPECT_EQ(one[0].Pattern, "*.txt");
  // Descriptions and patterns alternate between the bars. The bar at the end does not start a
  // third, empty filter.
  const std::vector<TFileFilter> two = ParseFileFilter("PDF|*.pdf|All files|*.*|");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Pattern, "*.*");
  EXPECT_EQ(CleanDefaultFileName("Invoice 1/2\\3"), "Invoice 1-2-3");
}

TEST(FileDialogsTest, SaveDialogOffersTheCleanedNameAndFilter) {
  QTemporaryDir dir;
  QString title;
  QStringList filters;
  QString offered;
  WhenModal<QFileDialog>([&](QFileDialog* dlg) {
    title = dlg->windowTitle();
    filters = dlg->nameFilters();
    // value(0) gives an empty string when nothing is selected, where an index access would go out
    // of range.
    offered = dlg->selectedFiles().value(0);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dlg)->accept();
  });
  std::string fileName;
  ShowSaveFileDlg(nullptr, "Invoice 1/2\\3", "Save as", fileName, dir.path().toStdString(),
                  "Text files (*.txt)|*.txt");
  EXPECT_EQ(title, QStringLiteral("Save as"));
  EXPECT_EQ(filters, QStringList{QStringLiteral("Text files (*.txt)")});
  EXPECT_TRUE(offered.endsWith(QStringLiteral("Invoice 1-2-3"))) << offered.toStdString();
  // The name comes back as offered: the "*.txt" filter does not add an extension.
  EXPECT_EQ(fileName, (dir.path() + QStringLiteral("/Invoice 1-2-3")).toStdString());

  WhenModal<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
  // Starts with some text so that the check below shows that cancelling empties the string instead
  // of leaving it alone.
  std::string opened = "before";
  ShowOpenFileDlg(nullptr, "Open", "Pictures|*.bmp;*.jpg", opened, dir.path().toStdString());
  EXPECT_EQ(opened, "");
}

TEST(TAEditTest, NumericRefusesTypedLettersOnly) {
  TTAEdit edit;
  edit.SetNumeric(true);
  edit.SetAlignment(TAlignment::taRightJustify);
  EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // The "a" and the minus sign are refused and the digits around them are kept. Text set by code
  // is not filtered, as the setText call below shows.
  QTest::keyClicks(&edit, QStringLiteral("1a2-3"));
  EXPECT_EQ(edit.text(), QStringLiteral("123"));
  edit.setText(QStringLiteral("abc"));
  EXPECT_EQ(edit.text(), QStringLiteral("abc"));
  edit.SetNumeric(false);
  QTest::keyClicks(&edit, QStringLiteral("d"));
  EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
}

}  // namespace
}  // namespace qb
