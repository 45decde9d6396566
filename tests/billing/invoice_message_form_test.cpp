// The batch invoice message editor offscreen, as the staff use it: what it
// shows, the toolbar on the text, the three formats it saves and the
// question when it closes with unsaved changes.

#include "billing/ui/invoice_message_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>
#include <string>

#include "shell/modal_script.h"
#include "support/event_loop.h"

namespace qb {
namespace {

// One plain word in 10 point type, as \fs counts half points. It has no bold, alignment or
// bullets, so what the tests find of these came from the toolbar.
constexpr const char* kPlainRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello}";

class InvoiceMessageFormTest : public ::testing::Test {
 protected:
  // The form as the print list shows it, with the messages given.
  TInvoiceMessageForm& Show(const std::string& rtf, const std::string& plain = {}) {
    // Each call replaces the form, so a reference from an earlier Show is dead afterwards. The
    // messages are set before show() so that they are there when the form fills its editor.
    form_ = std::make_unique<TInvoiceMessageForm>(nullptr);
    form_->MessageRTF = rtf;
    form_->MessagePlain = plain;
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  void Type(const QString& text) { QTest::keyClicks(form_->Editor, text); }

  // The character format of the text's character at pos.
  QTextCharFormat FormatAt(int pos) {
    // A cursor reports the format of the character before it, hence the 1 added: FormatAt(0) puts
    // the cursor at 1 and reads the H of "Hello".
    QTextCursor cursor(form_->Editor->document());
    cursor.setPosition(pos + 1);
    return cursor.charFormat();
  }

  // Closes the form, answering the question with button when it asks.
  void CloseAnswering(QMessageBox::StandardButton button) {
    // The answer is queued before reject(), because the question is modal and needs someone to
    // press its button while it is up.
    script_.Then([button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Editor Modified"));
      EXPECT_EQ(box->text(), QStringLiteral("Do you want to save the changes?"));
      box->button(button)->click();
    });
    form_->reject();
    // Waits until the answer was given and the box has gone, so the callers check the form after
    // the close has run its course. If no question comes, the wait fails.
    ASSERT_TRUE(RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); }));
  }

  std::unique_ptr<TInvoiceMessageForm> form_;
  test::ModalScript script_;
};

TEST_F(InvoiceMessageFormTest, ShowsTheRichTextInPreferenceToThePlainText) {
  TInvoiceMessageForm& form = Show(kPlainRtf, "Plain words");
  EXPECT_EQ(form.Editor->toPlainText(), QStringLiteral("Hello"));
  EXPECT_FALSE(form.tbtnSave->isEnabled());

  // The CR LF pair becomes one line break, not two. Filling the editor must not count as an edit,
  // or the form would ask about changes nobody made.
  TInvoiceMessageForm& plain = Show({}, "First line\r\nSecond line");
  EXPECT_EQ(plain.Editor->toPlainText(), QStringLiteral("First line\nSecond line"));
  EXPECT_FALSE(plain.Editor->document()->isModified());
}

TEST_F(InvoiceMessageFormTest, BoldWithNothingSelectedMakesTheTextTypedAtTheEndBold) {
  TInvoiceMessageForm& form = Show(kPlainRtf);
  form.Editor->moveCursor(QTextCursor::Start);
  EXPECT_FALSE(form.BoldButton->isChecked());
  // The caret is at the start, yet the text typed next lands after "Hello": with nothing selected
  // the button takes the caret to the end.
  QTest::mouseClick(form.BoldButton, Qt::LeftButton);
  Type(QStringLiteral(" world"));
  EXPECT_EQ(form.Editor->toPlainText(), QStringLiteral("Hello world"));
  EXPECT_LT(FormatAt(0).fontWeight(), QFont::Bold);
  // Position 7 is the first o of " world" as typed after "Hello", well inside the new text.
  // Position 0 is still the old H.
  EXPECT_GE(FormatAt(7).fontWeight(), QFont::Bold);
  EXPECT_TRUE(form.BoldButton->isChecked());
  EXPECT_TRUE(form.tbtnSave->isEnabled());

  // The toolbar follows the caret back into the plain word.
  form.Editor->moveCursor(QTextCursor::Start);
  // One step right puts the caret behind the H, so the format it reports is that of the plain
  // word.
  form.Editor->moveCursor(QTextCursor::Right);
  EXPECT_FALSE(form.BoldButton->isChecked());
}

TEST_F(InvoiceMessageFormTest, SizeAlignmentAndBulletsApplyToTheTextAndItsRichText) {
  TInvoiceMessageForm& form = Show(kPlainRtf);
  form.Editor->selectAll();
  // Setting the text is enough to apply the size to the selection; no Enter is needed. The refusal
  // below starts the same way, so its answer is queued before the text changes.
  form.edtFontSize->setText(QStringLiteral("14"));
  EXPECT_EQ(FormatAt(1).fontPointSize(), 14);
  QTest::mouseClick(form.CenterAlign, Qt::LeftButton);
  EXPECT_TRUE(form.CenterAlign->isChecked());
  EXPECT_FALSE(form.LeftAlign->isChecked());
  QTest::mouseClick(form.BulletsButton, Qt::LeftButton);
  EXPECT_NE(form.Editor->textCursor().currentList(), nullptr);

  // A size that is no whole number is refused and changes nothing.
  script_.Then([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("is not a valid integer value")));
    box->button(QMessageBox::Ok)->click();
  });
  form.edtFontSize->setText(QStringLiteral("1x"));
  ASSERT_TRUE(RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(FormatAt(1).fontPointSize(), 14);

  QTest::mouseClick(form.tbtnSave, Qt::LeftButton);
  // The saved text carries all three changes: \qc for centred, \fs28 for 14 points in half points,
  // and \pn for the bullets.
  EXPECT_NE(form.MessageRTF.find("\\qc"), std::string::npos) << form.MessageRTF;
  EXPECT_NE(form.MessageRTF.find("\\fs28"), std::string::npos);
  EXPECT_NE(form.MessageRTF.find("\\pn"), std::string::npos);
}

// The second line is typed, not loaded, so the link in the HTML is made from bare words when
// saving. The rich text keeps those words without a scheme in front.
TEST_F(InvoiceMessageFormTest, SaveGivesThePlainRichAndHtmlTextsWithLinksInHtmlOnly) {
  TInvoiceMessageForm& form = Show({}, "Fees rise in July.");
  form.Editor->moveCursor(QTextCursor::End);
  QTest::keyClick(form.Editor, Qt::Key_Return);
  Type(QStringLiteral("See www.alphacare.com.au for details"));
  QTest::mouseClick(form.tbtnSave, Qt::LeftButton);

  EXPECT_TRUE(form.Saved);
  EXPECT_FALSE(form.tbtnSave->isEnabled());
  // The editor separates lines with a single LF, while the saved plain text uses CR LF.
  EXPECT_EQ(form.MessagePlain, "Fees rise in July.\r\nSee www.alphacare.com.au for details");
  EXPECT_EQ(form.MessageRTF.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(form.MessageRTF.find("www.alphacare.com.au"), std::string::npos);
  EXPECT_EQ(form.MessageRTF.find("http://"), std::string::npos);
  EXPECT_NE(form.MessageHTML.find("href=\"http://www.alphacare.com.au\""), std::string::npos)
      << form.MessageHTML;
  EXPECT_NE(form.MessageHTML.find("Fees rise in July."), std::string::npos);

  // What it saved shows again as it was typed.
  const std::string rtf = form.MessageRTF;
  TInvoiceMessageForm& again = Show(rtf);
  EXPECT_EQ(again.Editor->toPlainText(),
            QStringLiteral("Fees rise in July.\nSee www.alphacare.com.au for details"));
}

TEST_F(InvoiceMessageFormTest, AnEmptiedMessageSavesThreeEmptyTexts) {
  TInvoiceMessageForm& form = Show(kPlainRtf);
  // An old value is put in so that the empty HTML below proves the save cleared it. An empty
  // document still has RTF and HTML markup around it, so saving must give empty strings rather
  // than that markup.
  form.MessageHTML = "<p>old</p>";
  form.Editor->selectAll();
  QTest::keyClick(form.Editor, Qt::Key_Delete);
  QTest::mouseClick(form.tbtnSave, Qt::LeftButton);
  EXPECT_TRUE(form.Saved);
  EXPECT_EQ(form.MessagePlain, "");
  EXPECT_EQ(form.MessageRTF, "");
  EXPECT_EQ(form.MessageHTML, "");
}

// No answer is queued, so a question would show up in Seen. The save has to clear the modified
// state for reject() to close at once.
TEST_F(InvoiceMessageFormTest, ClosingAfterASaveAsksNothing) {
  TInvoiceMessageForm& form = Show(kPlainRtf);
  Type(QStringLiteral("!"));
  QTest::mouseClick(form.tbtnSave, Qt::LeftButton);
  form.reject();
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(script_.Seen().empty());
}

// Yes saves and closes, No closes without saving, and Cancel does neither. Each round starts with
// a new form whose MessagePlain is empty, so it stays empty unless the answer was Yes.
TEST_F(InvoiceMessageFormTest, TheCloseQuestionSavesDiscardsOrKeepsTheFormOpen) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool saved;
    bool open;
  };
  for (const Case& c : {Case{QMessageBox::Yes, true, false}, Case{QMessageBox::No, false, false},
                        Case{QMessageBox::Cancel, false, true}}) {
    SCOPED_TRACE(c.answer);
    TInvoiceMessageForm& form = Show(kPlainRtf);
    form.Editor->moveCursor(QTextCursor::End);
    Type(QStringLiteral(" there"));
    CloseAnswering(c.answer);
    EXPECT_EQ(form.Saved, c.saved);
    EXPECT_EQ(form.MessagePlain, c.saved ? "Hello there" : "");
    EXPECT_EQ(form.isVisible(), c.open);
  }
}

}  // namespace
}  // namespace qb
