/*
 * Attaches an edit mask to an ordinary QLineEdit through an event filter. Keys, focus changes and
 * mouse clicks are passed to the editing model, which holds the mask, the saved text and the
 * caret, while this class decides when the focus may move on. Enter and Tab first check that the
 * value is complete; a gap brings up a message and puts the caret on it. The mask object is a
 * child of its edit, which is also how it is found again later.
 */
#include "shell/controls/mini_mask.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

// "Invalid input value.  Use escape key to abandon changes"
constexpr int kMsgInvalidInput = 2;

}  // namespace

// The mask is set before the text, and the initial text is recorded as the saved text.
TMiniMask::TMiniMask(QLineEdit* edit, const QString& editMask, const QString& errorText,
                     const QString& initialText)
    : QObject(edit), editMask_(editMask), errorText_(errorText), editing_(edit) {
  editing_.SetMask(TEditMask(editMask));
  edit->setText(initialText);
  editing_.SetSavedText(initialText);
  edit->installEventFilter(this);
}

QString TMiniMask::GetText() const {
  return editing_.Mask().ValueOf(EditWnd()->text());
}

void TMiniMask::SetText(const QString& value) {
  editing_.ReplaceText(editing_.Mask().TextFor(value));
}

// An unchanged text passes even when positions are blank, so a user can move through an empty
// field. FirstMissing gives the gap's position, or a negative number when there is none.
bool TMiniMask::CheckComplete() {
  if (!editing_.Changed()) {
    return true;
  }
  const int missing = editing_.Mask().FirstMissing(EditWnd()->text());
  if (missing < 0) {
    return true;
  }
  // Set before the focus is requested, so the next FocusIn tells the editing model that this is a
  // return to a refused value; the FocusIn case then clears it.
  revalidating_ = true;
  EditWnd()->setFocus();
  editing_.SetCaretPos(missing);
  MsgBoxTextId(EditWnd()->window(), kMsgInvalidInput, errorText_.toStdString(), MB_ICONERROR);
  // The message box took the focus, so focus and caret are set again once it closes.
  EditWnd()->setFocus();
  editing_.SetCaretPos(missing);
  return false;
}

bool TMiniMask::eventFilter(QObject* watched, QEvent* event) {
  QLineEdit* edit = EditWnd();
  if (watched != edit) {
    return false;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      if (enter || tab) {
        // The key is swallowed either way; after a failed check the focus simply stays here.
        if (CheckComplete()) {
          FocusNextDlgControl(edit);
        }
        return true;
      }
      // Going backwards skips the completeness check. Shift+Tab can arrive as Backtab or as Tab
      // with Shift, so both forms are tested.
      if (key->key() == Qt::Key_Backtab ||
          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        FocusNextDlgControl(edit, true);
        return true;
      }
      return editing_.KeyPress(key);
    }
    case QEvent::ShortcutOverride: {
      // Keys the mask handles must reach it rather than a shortcut.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
          key->key() == Qt::Key_Enter) {
        // Accepting the override makes Qt send the same key as a normal KeyPress, which the case
        // above then handles.
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::FocusIn:
      // The edit handles the event first, since QLineEdit may select its text on gaining focus,
      // and the mask then has the last word on the caret. The direct call bypasses this filter,
      // and returning true stops the edit handling the event twice.
      static_cast<QObject*>(edit)->event(event);
      editing_.FocusIn(revalidating_);
      revalidating_ = false;
      return true;
    case QEvent::MouseButtonPress:
      // The position is noted before the edit itself handles the press; the release below uses the
      // reverse order, as for focus.
      editing_.MousePress(static_cast<QMouseEvent*>(event)->position().toPoint().x());
      return false;
    case QEvent::MouseButtonRelease:
      static_cast<QObject*>(edit)->event(event);
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        editing_.MouseRelease(static_cast<QMouseEvent*>(event)->position().toPoint().x());
      }
      return true;
    default:
      return false;
  }
}

TMiniMask* AttachMiniMask(QLineEdit* edit, const QString& editMask, const QString& errorText,
                          const QString& initialText) {
  if (!edit) {
    return nullptr;
  }
  // An edit carries one mask at a time; a second filter would handle each key again. Pointers to
  // the earlier mask are invalid from here on.
  delete MiniMaskOf(edit);
  return new TMiniMask(edit, editMask, errorText, initialText);
}

TMiniMask* AttachMiniMask(QWidget* dlg, int ctlId, const QString& editMask,
                          const QString& errorText, const QString& initialText) {
  return AttachMiniMask(GetDlgItem<QLineEdit>(dlg, ctlId), editMask, errorText, initialText);
}

TMiniMask* MiniMaskOf(const QLineEdit* edit) {
  return edit ? edit->findChild<TMiniMask*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString FormatMaskDate(TDateTime date) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(date, year, month, day);
  // Days below 10 get a leading blank, so the day is always two characters wide: 5 March 2024
  // gives " 5/03/2024" and 15 March gives "15/03/2024".
  return QString::asprintf(day < 10 ? " %d/%2.2d/%d" : "%d/%2.2d/%d", day, month, year);
}

const QString kBlankMaskDate = QStringLiteral("__/__/____");

TMiniMask* AttachDateMask(QLineEdit* edit, const QString& initialText) {
  return AttachMiniMask(edit, QStringLiteral("!#9/#9/0000;1;_"), QStringLiteral("Invalid Date"),
                        initialText);
}

}  // namespace qb
