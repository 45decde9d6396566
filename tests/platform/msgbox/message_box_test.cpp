/*
 * Drives real modal message boxes without a user. A message box call blocks until its box closes,
 * so a test first arms WhenBoxShows and then makes the call. The timer fires inside the box's own
 * event loop, copies what the box shows into a SeenBox and closes it, after which the call returns
 * and the test checks both the result and the copy. A QApplication must exist.
 */
#include "platform/msgbox/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/message_table.h"
#include "platform/msgbox/time_entry.h"

namespace qb {
namespace {

// Filled while the box is open, so that the checks made after the call need not touch the widget.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  QWidget* parent = nullptr;
};

// Waits for the next modal message box, records what it shows and lets
// `act` close it (by clicking a button or pressing a key).
void WhenBoxShows(SeenBox& seen, std::function<void(QMessageBox*)> act) {
  // The timer outlives this function and writes through the reference to seen, so the caller's
  // SeenBox must still exist when the box appears.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, act]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks that come before the box is on screen are ignored, and the timer tries again 10 ms
    // later.
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    // Stopping before act runs keeps a later tick from handling a second box. The timer is deleted
    // later because this code runs inside its own signal.
    timer->stop();
    timer->deleteLater();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.parent = box->parentWidget();
    for (QAbstractButton* b : box->buttons()) {
      // The ampersand only marks the keyboard shortcut. Names are appended, so a SeenBox used for
      // several boxes collects the buttons of all of them; tests that compare the list need a
      // fresh one.
      seen.buttons << b->text().remove(QLatin1Char('&'));
    }
    // Button order depends on the platform style, so the expected lists are alphabetical.
    seen.buttons.sort();
    if (box->defaultButton() != nullptr) {
      seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
    }
    act(box);
  });
  timer->start();
}

std::function<void(QMessageBox*)> Click(QMessageBox::StandardButton which) {
  // The box must contain this button, since button() returns null for one it does not have.
  return [which](QMessageBox* box) { box->button(which)->click(); };
}

TEST(MessageBox, ButtonsIconsAndResults) {
  struct Case {
    unsigned flags;
    QMessageBox::StandardButton press;
    int result;
    QMessageBox::Icon icon;
    QStringList buttons;
  } cases[] = {
      {MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon, {"OK"}},
      {MB_OKCANCEL | MB_ICONQUESTION,
       QMessageBox::Cancel,
       IDCANCEL,
       QMessageBox::Question,
       {"Cancel", "OK"}},
      {MB_YESNO | MB_ICONWARNING, QMessageBox::Yes, IDYES, QMessageBox::Warning, {"No", "Yes"}},
      {MB_YESNO | MB_ICONWARNING, QMessageBox::No, IDNO, QMessageBox::Warning, {"No", "Yes"}},
      {MB_YESNOCANCEL | MB_ICONINFORMATION,
       QMessageBox::Cancel,
       IDCANCEL,
       QMessageBox::Information,
       {"Cancel", "No", "Yes"}},
      {MB_RETRYCANCEL | MB_ICONERROR,
       QMessageBox::Retry,
       IDRETRY,
       QMessageBox::Critical,
       {"Cancel", "Retry"}},
      {MB_ABORTRETRYIGNORE,
       QMessageBox::Ignore,
       IDIGNORE,
       QMessageBox::NoIcon,
       {"Abort", "Ignore", "Retry"}},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    WhenBoxShows(seen, Click(c.press));
    // The text is passed with CRLF and must show with a plain LF.
    EXPECT_EQ(MessageBox(nullptr, "Line one\r\nLine two", "Caption", c.flags), c.result);
    EXPECT_EQ(seen.title, "Caption");
    EXPECT_EQ(seen.text, "Line one\nLine two");
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
  }
}

TEST(MessageBox, DefaultButtonAndEscape) {
  SeenBox seen;
  WhenBoxShows(seen, [](QMessageBox* box) { box->defaultButton()->click(); });
  // MB_DEFBUTTON2 picks the second button, which is No in a Yes/No box; without the flag the first
  // one, Yes, is the default.
  EXPECT_EQ(MessageBox(nullptr, "Sure?", "Delete", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(seen.defaultButton, "No");

  WhenBoxShows(seen, [](QMessageBox* box) { box->defaultButton()->click(); });
  EXPECT_EQ(MessageBox(nullptr, "Sure?", "Delete", MB_YESNO), IDYES);

  // reject() is what the Escape key triggers in a dialog. With a Cancel button it yields IDCANCEL,
  // while the box below that has only OK yields IDOK.
  WhenBoxShows(seen, [](QMessageBox* box) { box->reject(); });
  EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_YESNOCANCEL), IDCANCEL);
  WhenBoxShows(seen, [](QMessageBox* box) { box->reject(); });
  EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), IDOK);
}

TEST(MessageBox, MessageTableTextsAndCaptions) {
  QWidget owner;
  SeenBox seen;
  WhenBoxShows(seen, Click(QMessageBox::Ok));
  // The text number comes first and the caption number second: 310 gives the text and 309 the
  // title.
  EXPECT_EQ(MsgBoxIds(&owner, 310, 309, MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(seen.text, "Time entered is empty or too short.\nPlease include AM or PM at the end.");
  EXPECT_EQ(seen.title, "Field empty.");
  EXPECT_EQ(seen.parent, &owner);

  WhenBoxShows(seen, Click(QMessageBox::Yes));
  EXPECT_EQ(MsgBoxTextId(nullptr, 312, "Given Caption", MB_YESNO), IDYES);
  EXPECT_EQ(seen.text, "Time entered must end with AM or PM");
  EXPECT_EQ(seen.title, "Given Caption");

  WhenBoxShows(seen, Click(QMessageBox::No));
  EXPECT_EQ(MsgBoxCaptionId(nullptr, "Given text", 315, MB_YESNO), IDNO);
  EXPECT_EQ(seen.text, "Given text");
  EXPECT_EQ(seen.title, "Minutes value must be in the range 0 to 59.");

  // A number that is not in the table shows visibly instead of failing.
  WhenBoxShows(seen, Click(QMessageBox::Ok));
  EXPECT_EQ(MsgBoxIds(nullptr, 449, 450, MB_OK), IDOK);
  EXPECT_EQ(seen.text, "missing text 449");
}

TEST(TimeEntry, ShowsTheOneMessageThatExplainsARefusal) {
  SeenBox seen;
  TDateTime time = 0;
  WhenBoxShows(seen, Click(QMessageBox::Ok));
  EXPECT_FALSE(ParseTimeText(nullptr, "13:00 PM", time, "Start Time"));
  EXPECT_EQ(seen.title, "Start Time");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  // The table stores CRLF line breaks, but the box shows LF, so the expected text is converted
  // before comparing.
  EXPECT_EQ(seen.text, QString::fromStdString(MessageText(314)).replace("\r\n", "\n"));

  WhenBoxShows(seen, Click(QMessageBox::Ok));
  EXPECT_FALSE(ParseTimeText(nullptr, "9:3x PM", time, "Start Time"));
  // Positions count from zero: 9 is at 0, the colon at 1, 3 at 2 and x at 3.
  EXPECT_EQ(seen.text, "Character at position 3 is not a number.");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);

  WhenBoxShows(seen, Click(QMessageBox::Ok));
  EXPECT_FALSE(ParseTimeText(nullptr, "9:30", time, "End Time"));
  EXPECT_EQ(seen.text, "Time entered must end with AM or PM");
  // A missing AM or PM is only a warning, unlike the two errors above.
  EXPECT_EQ(seen.icon, QMessageBox::Warning);

  int32_t secs = 0;
  // Valid text opens no box, so no timer is armed. 9:05 pm is 21 hours and 300 seconds, or 75900
  // seconds.
  EXPECT_TRUE(ParseTimeTextSecs(nullptr, "9:05 pm", secs, "End Time"));
  EXPECT_EQ(secs, 21 * 3600 + 300);
}

}  // namespace
}  // namespace qb
