/*
 * Covers the edit mask from its parsing up to its use in widgets. TEditMask turns a mask string
 * into positions and converts between the displayed text, with blanks and literals, and the stored
 * value. TMiniMask puts those rules on a plain QLineEdit in a dialog and checks completeness when
 * the user leaves it, while TOrvMaskEdit is a widget of its own that lets incomplete values pass.
 * The widget tests send single keys and follow the caret, since each key overwrites a position
 * instead of inserting text.
 */
#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/edit_mask.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/orv_mask_edit.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

// The parts after the semicolons say whether literals are kept in the value (1) or dropped (0),
// and which character shows an empty position.
const QString kDateMask = QStringLiteral("!#9/#9/0000;1;_");
const QString kCrnMask = QStringLiteral("000-000-000>L;0;_");

TEST(EditMaskTest, PositionsBlanksAndLengths) {
  struct Case {
    const char* mask;
    const char* blank;
  };
  // A backslash makes the next character a literal that fills one position, while "!" and ">" fill
  // none. So "90\:00 >L\M" has eight positions and shows as "__:__ _M". The last case uses "*" as
  // its blank.
  const Case cases[] = {
      {"!#9/#9/0000;1;_", "__/__/____"},
      {"$!###0.00;1;_", "$____.__"},
      {"000-000-000>L;0;_", "___-___-____"},
      {"!0000\\ 0000\\ 0000\\ 0009;0;_", "____ ____ ____ ____"},
      {"90\\:00 >L\\M;1;_", "__:__ _M"},
      {"00\\/00;0;*", "**/**"},
  };
  for (const Case& c : cases) {
    const TEditMask mask{QString::fromUtf8(c.mask)};
    EXPECT_EQ(mask.BlankText(), QString::fromUtf8(c.blank)) << c.mask;
    EXPECT_EQ(mask.MaxChars(), QString::fromUtf8(c.blank).size()) << c.mask;
  }
}

TEST(EditMaskTest, ValueAndTextConvertBothWays) {
  const TEditMask date(kDateMask);
  // With literals kept, each blank becomes a space, so the value stays as long as the mask and
  // every part keeps its place.
  EXPECT_EQ(date.ValueOf(QStringLiteral("__/__/____")), QStringLiteral("  /  /    "));
  EXPECT_EQ(date.ValueOf(QStringLiteral("_5/03/2010")), QStringLiteral(" 5/03/2010"));
  EXPECT_EQ(date.ValueOf(QStringLiteral("5_/03/2010")), QStringLiteral("5 /03/2010"));
  EXPECT_EQ(date.TextFor(QStringLiteral(" 5/03/2010")), QStringLiteral("_5/03/2010"));

  const TEditMask crn(kCrnMask);
  EXPECT_FALSE(crn.SaveLiterals());
  EXPECT_EQ(crn.ValueOf(QStringLiteral("123-456-789X")), QStringLiteral("123456789X"));
  // With literals dropped, blanks are left out as well, and "123-45_-____" shrinks to "12345".
  EXPECT_EQ(crn.ValueOf(QStringLiteral("123-45_-____")), QStringLiteral("12345"));
  EXPECT_EQ(crn.TextFor(QStringLiteral("123456789X")), QStringLiteral("123-456-789X"));
  // The result is an index into the displayed text with literals counted: the dash is at 3, 4 and
  // 5 are filled, and 6 is the gap.
  EXPECT_EQ(crn.FirstMissing(QStringLiteral("123-45_-789X")), 6);
  EXPECT_EQ(crn.FirstMissing(QStringLiteral("123-456-789X")), -1);
  // Optional positions may stay blank; the required year may not.
  EXPECT_EQ(date.FirstMissing(QStringLiteral("__/__/2010")), -1);
  // A space in a required position counts as missing just like the blank character. Here it stands
  // at index 8, inside the year.
  EXPECT_EQ(date.FirstMissing(QStringLiteral("_5/03/20 0")), 8);
}

TEST(EditMaskTest, AcceptsByKindAndCase) {
  // ">" and "<" switch the letter case for what follows and take no position, so "A" is position 4
  // and "C" is position 6. Accept returns the character to store, possibly in another case, or
  // nothing when it is refused.
  const TEditMask m(QStringLiteral("0#Ll>Aa<Cc"));
  EXPECT_TRUE(m.Accept(0, QLatin1Char('7')));
  EXPECT_FALSE(m.Accept(0, QLatin1Char('x')));
  EXPECT_FALSE(m.Accept(0, QLatin1Char(' ')));
  EXPECT_EQ(*m.Accept(1, QLatin1Char('-')), QLatin1Char('-'));
  EXPECT_FALSE(m.Accept(2, QLatin1Char('1')));
  EXPECT_EQ(*m.Accept(4, QLatin1Char('q')), QLatin1Char('Q'));
  EXPECT_EQ(*m.Accept(5, QLatin1Char('7')), QLatin1Char('7'));
  EXPECT_EQ(*m.Accept(6, QLatin1Char('Q')), QLatin1Char('q'));
  EXPECT_EQ(*m.Accept(7, QLatin1Char('%')), QLatin1Char('%'));
}

// A dialog with a masked edit followed by a plain edit and a default button.
struct MaskDialog {
  // The button is the default one so that an Enter key that gets past the mask would show up in
  // okPressed. The id has to be set before AttachMiniMask, which looks the edit up by it.
  QDialog dlg;
  QLineEdit* edit;
  QLineEdit* next;
  QPushButton* ok;
  bool okPressed = false;
  TMiniMask* mask;

  MaskDialog(const QString& editMask, const QString& initial) {
    auto* layout = new QVBoxLayout(&dlg);
    edit = new QLineEdit(&dlg);
    SetDlgItemId(edit, 106);
    next = new QLineEdit(&dlg);
    ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, [this] { okPressed = true; });
    layout->addWidget(edit);
    layout->addWidget(next);
    layout->addWidget(ok);
    mask = AttachMiniMask(&dlg, 106, editMask, QStringLiteral("Invalid Date"), initial);
    ShowActive(&dlg);
    edit->setFocus();
    // Lets the work queued by the focus change finish, so that the caret and the text saved for
    // Escape are in place before keys arrive.
    QApplication::processEvents();
  }
};

// Closes the next message box and reports its text and caption.
void AnswerMessageBox(QString* text, QString* caption) {
  // This just sets up the answer, so it must be called before the key that raises the box, and
  // both pointers must still be valid at that time.
  WhenModal<QMessageBox>([text, caption](QMessageBox* box) {
    *text = box->text();
    *caption = box->windowTitle();
    box->accept();
  });
}

TEST(MiniMaskTest, TypingFollowsTheDateMask) {
  MaskDialog d(kDateMask, QStringLiteral("__/__/____"));
  EXPECT_EQ(d.mask->MaxChars(), 10);
  EXPECT_EQ(d.edit->maxLength(), 10);
  EXPECT_EQ(d.edit->selectedText(), QStringLiteral("_"));  // caret selects one character
  // "5" fills position 0. The slash then leaves position 1 blank and moves the caret past the
  // literal at 2, to 3.
  QTest::keyClicks(d.edit, QStringLiteral("5/"));
  EXPECT_EQ(d.mask->CaretPos(), 3);
  QTest::keyClicks(d.edit, QStringLiteral("x"));  // refused: nothing changes
  EXPECT_EQ(d.edit->text(), QStringLiteral("5_/__/____"));
  // "03" fills positions 3 and 4, the caret steps over the slash at 5 by itself, and "2010" fills
  // 6 to 9.
  QTest::keyClicks(d.edit, QStringLiteral("032010"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("5_/03/2010"));
  EXPECT_EQ(d.mask->GetText(), QStringLiteral("5 /03/2010"));
  // "/" on the first position jumps to the month.
  QTest::keyClick(d.edit, Qt::Key_Home);
  QTest::keyClick(d.edit, Qt::Key_Slash);
  EXPECT_EQ(d.mask->CaretPos(), 3);
  // A full date typed with its separators lands in place.
  d.mask->SetText(QString());
  QTest::keyClick(d.edit, Qt::Key_Home);
  // After "15" the caret already stands at the month, so the slash typed next must not skip the
  // month. The second slash follows a single digit and does move on to the year.
  QTest::keyClicks(d.edit, QStringLiteral("15/3/2010"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("15/3_/2010"));
}

TEST(MiniMaskTest, DeletingBlanksInPlace) {
  MaskDialog d(kCrnMask, QStringLiteral("___-___-____"));
  QTest::keyClick(d.edit, Qt::Key_Backspace);  // at the start: nothing
  EXPECT_EQ(d.edit->text(), QStringLiteral("___-___-____"));
  // The dashes are stepped over without being typed, and the final "x" is stored in upper case
  // because of ">" in the mask.
  QTest::keyClicks(d.edit, QStringLiteral("123456789x"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("123-456-789X"));
  EXPECT_EQ(d.mask->GetText(), QStringLiteral("123456789X"));
  d.mask->SetText(QStringLiteral("123456789X"));
  QTest::keyClick(d.edit, Qt::Key_Home);
  QTest::keyClicks(d.edit, QStringLiteral("1234"));
  // The caret is at 5 after "1234". Backspace blanks position 4 and moves there, and the
  // characters to the right do not shift.
  QTest::keyClick(d.edit, Qt::Key_Backspace);
  EXPECT_EQ(d.edit->text(), QStringLiteral("123-_56-789X"));
  EXPECT_EQ(d.mask->CaretPos(), 4);
  QTest::keyClick(d.edit, Qt::Key_Delete);  // the character under the caret
  EXPECT_EQ(d.edit->text(), QStringLiteral("123-_56-789X"));
  // Delete left the caret at 4, so one step right brings it to the "5", which the next Delete
  // blanks.
  QTest::keyClick(d.edit, Qt::Key_Right);
  QTest::keyClick(d.edit, Qt::Key_Delete);
  EXPECT_EQ(d.edit->text(), QStringLiteral("123-__6-789X"));
  // A selection wider than one character is blanked before typing.
  d.edit->setSelection(0, 5);
  QTest::keyClicks(d.edit, QStringLiteral("9"));
  // The selection covered "123-_". The digits are blanked, the dash stays, and "9" goes to the
  // start of the selection.
  EXPECT_EQ(d.edit->text(), QStringLiteral("9__-__6-789X"));
  // Escape returns to the text the edit had when it got the focus.
  QTest::keyClick(d.edit, Qt::Key_Escape);
  // SetText was called while the edit had the focus, yet Escape still goes back to the blank text,
  // so SetText does not renew the saved text.
  EXPECT_EQ(d.edit->text(), QStringLiteral("___-___-____"));
}

TEST(MiniMaskTest, EnterChecksCompleteness) {
  MaskDialog d(kDateMask, QStringLiteral("__/__/____"));
  // Unchanged: Enter moves on without a message and without pressing OK.
  QTest::keyClick(d.edit, Qt::Key_Return);
  EXPECT_EQ(d.dlg.focusWidget(), d.next);
  EXPECT_FALSE(d.okPressed);

  d.edit->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(d.edit, QStringLiteral("5/3/20"));
  QString text;
  QString caption;
  AnswerMessageBox(&text, &caption);
  // The text is now "5_/3_/20__". Leaving is refused, the focus stays, and the caret is put on the
  // first required position without a digit, which is 8.
  QTest::keyClick(d.edit, Qt::Key_Tab);
  EXPECT_EQ(text, QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
  EXPECT_EQ(caption, QStringLiteral("Invalid Date"));
  EXPECT_EQ(d.dlg.focusWidget(), d.edit);
  EXPECT_EQ(d.mask->CaretPos(), 8);
  EXPECT_FALSE(d.okPressed);
  // Escape abandons the changes; the saved text survived the refocus.
  QTest::keyClick(d.edit, Qt::Key_Escape);
  EXPECT_EQ(d.edit->text(), QStringLiteral("__/__/____"));
  QTest::keyClick(d.edit, Qt::Key_Home);
  QTest::keyClicks(d.edit, QStringLiteral("15/3/2010"));
  QTest::keyClick(d.edit, Qt::Key_Return);
  EXPECT_EQ(d.dlg.focusWidget(), d.next);
  // The month's second position is optional, so "15/3 /2010" counts as complete and Enter leaves
  // the edit without a message.
  EXPECT_EQ(d.mask->GetText(), QStringLiteral("15/3 /2010"));
}

TEST(MiniMaskTest, FormatMaskDateLinesUpWithTheMask) {
  // The day is padded with a space and the month with a zero, giving 10 characters that fit the
  // date mask position by position.
  EXPECT_EQ(FormatMaskDate(EncodeDate(2010, 3, 5)), QStringLiteral(" 5/03/2010"));
  EXPECT_EQ(FormatMaskDate(EncodeDate(2010, 3, 15)), QStringLiteral("15/03/2010"));
  EXPECT_EQ(DateTimeToPaddedDMY(EncodeDayNo(2010, 3, 5)), " 5/03/2010");
  // Day number 0 means no date and gives an empty text.
  EXPECT_EQ(DateTimeToPaddedDMY(0), "");
}

TEST(OrvMaskEditTest, AcceptsIncompleteValuesOnLeaving) {
  QWidget form;
  auto* edit = new TOrvMaskEdit(&form);
  auto* other = new QLineEdit(&form);
  other->move(0, 40);
  edit->SetEditMask(QStringLiteral("000\\-000;0;_"));
  edit->SetText(QStringLiteral("123456"));
  ShowActive(&form);
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->EditText(), QStringLiteral("123-456"));
  // From the end, two Backspaces blank the "6" and the "5". Text leaves out the dash and the
  // blanks and gives "1234", while EditText shows them.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_A);  // refused
  EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
  // Three digits of this mask are required and two are blank, yet the focus must move on. No
  // answer to a message box is set up here.
  other->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(edit->EditText(), QStringLiteral("123-4__"));
  edit->Revert();
  // Revert returns to the value from before the edits, even after the focus has gone.
  EXPECT_EQ(edit->Text(), QStringLiteral("123456"));
}

TEST(OrvMaskEditTest, CaretSelectsOnlyWhileEditing) {
  QWidget form;
  auto* edit = new TOrvMaskEdit(&form);
  auto* other = new QLineEdit(&form);
  other->move(0, 40);
  edit->SetEditMask(QStringLiteral("!#9/#9/9999;1;_"));
  ShowActive(&form);
  other->setFocus();
  QApplication::processEvents();
  edit->SetText(QStringLiteral("16/10/2019"));  // a record shown while the user is elsewhere
  EXPECT_FALSE(edit->hasSelectedText());
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->selectedText(), QStringLiteral("1"));
}

}  // namespace
}  // namespace qb
