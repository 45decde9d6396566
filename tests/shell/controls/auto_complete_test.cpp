/*
 * Drives the completion helpers with real key events and compares text, selection and current item
 * after each step. The selected tail of an edit is the part that was completed for the user, so
 * checks on text and selectedText together tell typed characters from added ones. TACEdit takes
 * its suggestions from a string list or from the file system, while TMiniAutoComplete works on the
 * items of an editable combo box inside a dialog. Widgets are shown and focused before keys are
 * sent.
 */
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "shell/controls/ac_edit.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_auto_complete.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

TEST(EnumStringTest, NextSkipResetAndClone) {
  const QStringList strings{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  TEnumString e(strings);
  QStringList got;
  int fetched = -1;
  EXPECT_EQ(e.Next(2, got, &fetched), TEnumString::S_OK);
  EXPECT_EQ(fetched, 2);
  // Two strings are asked for but one is left, so the call delivers that one, sets fetched to 1
  // and answers S_FALSE. The strings are appended to got, which is why it equals the whole list
  // after both calls.
  EXPECT_EQ(e.Next(2, got, &fetched), TEnumString::S_FALSE);
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(got, strings);
  EXPECT_EQ(e.Reset(), TEnumString::S_OK);
  // Skipping 3 from the start lands exactly on the end and still counts as success. One more step
  // fails and leaves Index at 3.
  EXPECT_EQ(e.Skip(3), TEnumString::S_OK);
  EXPECT_EQ(e.Skip(1), TEnumString::S_FALSE);
  EXPECT_EQ(e.Index, 3);
  std::unique_ptr<TEnumString> clone;
  EXPECT_EQ(e.Clone(clone), TEnumString::E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);
}

TEST(ACEditTest, SuggestsAndAppendsFromItsStrings) {
  QWidget form;
  auto* edit = new TACEdit(&form);
  edit->SetACStrings(
      {QStringLiteral("Grandmother"), QStringLiteral("Father"), QStringLiteral("Grandfather")});
  ShowActive(&form);
  edit->setFocus();
  // Both "Grandmother" and "Grandfather" match regardless of case. The typed "gra" keeps its lower
  // case and the rest comes from the first match, giving "gra" + "ndmother".
  QTest::keyClicks(edit, QStringLiteral("gra"));
  // The first suggestion in the list's order is appended.
  EXPECT_EQ(edit->text(), QStringLiteral("grandmother")) << edit->text().toStdString();
  EXPECT_EQ(edit->selectedText(), QStringLiteral("ndmother"));
  ASSERT_NE(edit->AutoComplete(), nullptr);
  EXPECT_TRUE(edit->AutoComplete()->popup()->isVisible());
  EXPECT_EQ(edit->AutoComplete()->completionCount(), 2);
  // Deleting the appended part does not append it again.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("gra"));
  edit->SetACEnabled(false);
  EXPECT_EQ(edit->completer(), nullptr);
}

TEST(ACEditTest, EmptyListAndShellSource) {
  TACEdit empty;
  QTest::keyClicks(&empty, QStringLiteral("abc"));
  EXPECT_EQ(empty.text(), QStringLiteral("abc"));

  QTemporaryDir dir;
  // The temporary QFile closes at the end of the statement and leaves an empty file on disk for
  // the completer to find.
  QFile(dir.filePath(QStringLiteral("report-2024.pdf"))).open(QIODevice::WriteOnly);
  TACEdit shell;
  shell.SetACSource(TACSource::acsShell);
  ASSERT_NE(shell.AutoComplete(), nullptr);
  QCompleter* c = shell.AutoComplete();
  ShowActive(&shell);
  QTest::keyClicks(&shell, dir.path() + QStringLiteral("/rep"));
  // The folder is read in the background.
  const QString expected = dir.filePath(QStringLiteral("report-2024.pdf"));
  // The prefix is set again on each try so that the completer looks at whatever the folder model
  // holds by then. The extra 4 characters are "/rep", which leaves out any text that was appended
  // to the edit.
  EXPECT_TRUE(WaitFor([&] {
    c->setCompletionPrefix(shell.text().left(dir.path().size() + 4));
    return c->currentCompletion() == expected;
  })) << c->currentCompletion().toStdString();
  // Switching to this source removes the completer that the shell source had set up.
  shell.SetACSource(TACSource::acsMRU);
  EXPECT_EQ(shell.AutoComplete(), nullptr);
}

// An editable combo box with the given items, followed by a second one that can receive the focus.
// The id must be set before AttachMiniAutoComplete, which finds the combo box by that number.
// Widgets are children of dlg and go with it.
struct ComboDialog {
  QDialog dlg;
  QComboBox* combo;
  QComboBox* next;
  TMiniAutoComplete* ac;

  explicit ComboDialog(const QStringList& items) {
    auto* layout = new QVBoxLayout(&dlg);
    combo = new QComboBox(&dlg);
    combo->setEditable(true);
    combo->addItems(items);
    SetDlgItemId(combo, 104);
    next = new QComboBox(&dlg);
    layout->addWidget(combo);
    layout->addWidget(next);
    ac = AttachMiniAutoComplete(&dlg, 104);
    // Adding items to an empty combo box makes the first one current, so the selection is cleared
    // to start with an empty edit.
    combo->setCurrentIndex(-1);
    ShowActive(&dlg);
    combo->setFocus();
  }
};

TEST(MiniAutoCompleteTest, CompletesToTheFirstMatchKeepingTypedCase) {
  ComboDialog d({QStringLiteral("Adams"), QStringLiteral("Smith"), QStringLiteral("Smithson"),
                 QStringLiteral("Taylor")});
  ASSERT_NE(d.ac, nullptr);
  QSignalSpy spy(d.ac, &TMiniAutoComplete::SelChange);
  QLineEdit* edit = d.combo->lineEdit();
  QTest::keyClicks(edit, QStringLiteral("sm"));
  EXPECT_EQ(edit->text(), QStringLiteral("smith"));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("ith"));
  EXPECT_EQ(d.combo->currentIndex(), 1);
  // The keys i, t and h retype the selected tail and stay on "Smith"; the s then moves on to
  // "Smithson".
  QTest::keyClicks(edit, QStringLiteral("iths"));
  EXPECT_EQ(edit->text(), QStringLiteral("smithson"));
  EXPECT_EQ(d.combo->currentIndex(), 2);
  // Two keys plus four keys make six signals, although the current index changed just twice.
  // SelChange therefore follows each completed key, not each change of item.
  EXPECT_EQ(spy.count(), 6);
  // Backspace removes only the completed part.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("smiths"));
  // The remaining "smiths" is no item's full text, so no item stays current.
  EXPECT_EQ(d.combo->currentIndex(), -1);
  // No match: the character is typed as usual.
  QTest::keyClicks(edit, QStringLiteral("x"));
  EXPECT_EQ(edit->text(), QStringLiteral("smithsx"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(d.dlg.focusWidget(), d.next);
}

TEST(MiniAutoCompleteTest, FindsTheFirstOfSeveralMatches) {
  ComboDialog d({QStringLiteral("Baker"), QStringLiteral("Bell"), QStringLiteral("Bellamy"),
                 QStringLiteral("Belling"), QStringLiteral("Brown"), QStringLiteral("Ng")});
  EXPECT_EQ(d.ac->FindCompletion(QStringLiteral("BEL")), 1);
  // "belli" has to pass over "Bell" and "Bellamy" to reach "Belling" at index 3.
  EXPECT_EQ(d.ac->FindCompletion(QStringLiteral("belli")), 3);
  EXPECT_EQ(d.ac->FindCompletion(QStringLiteral("b")), 0);
  // The text is longer than the last item "Ng", which must not count as a match. The next call
  // looks for a letter that falls between "Brown" and "Ng".
  EXPECT_EQ(d.ac->FindCompletion(QStringLiteral("Ngata")), -1);
  EXPECT_EQ(d.ac->FindCompletion(QStringLiteral("c")), -1);
  // An empty text finds nothing, even though every item could be said to begin with it.
  EXPECT_EQ(d.ac->FindCompletion(QString()), -1);
}

}  // namespace
}  // namespace qb
