/*
 * Keeps its own caret position beside the line edit's cursor and rewrites the edit's text in
 * place, so its length stays that of the mask. Keys enter through KeyPress, which moves the caret,
 * blanks positions or passes characters to TypeChar, and nearly every path ends by selecting the
 * caret's character again. FocusIn records the text that Abandon restores, and MousePress must
 * precede MouseRelease so the drag direction is known.
 */
#include "shell/controls/mask_editing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qb {

TMaskEditing::TMaskEditing(QLineEdit* edit) : edit_(edit) {}

void TMaskEditing::SetMask(const TEditMask& mask) {
  mask_ = mask;
  // An empty mask has no length to impose, so the edit keeps its present limit.
  if (!mask_.IsEmpty()) {
    edit_->setMaxLength(mask_.MaxChars());
  }
  caretPos_ = mask_.NextInput(0);
}

int TMaskEditing::SelectionLength() const {
  return edit_->hasSelectedText() ? static_cast<int>(edit_->selectedText().size()) : 0;
}

void TMaskEditing::SetCaretPos(int pos) {
  caretPos_ = pos < 0 ? 0 : (pos > mask_.MaxChars() ? mask_.MaxChars() : pos);
  anchor_ = -1;
  SelectCaret();
}

// The caret selects the character it stands on while the user edits; an edit
// filled without focus shows no selection.
void TMaskEditing::SelectCaret() {
  // Qt puts the cursor at the end of a selection, one past the caret here, which is why caretPos_
  // is kept separately.
  if (edit_->hasFocus() && caretPos_ < mask_.MaxChars() && caretPos_ < edit_->text().size()) {
    edit_->setSelection(caretPos_, 1);
  } else {
    edit_->setCursorPosition(caretPos_);
  }
}

void TMaskEditing::Abandon() {
  if (changed_) {
    ReplaceText(savedText_);
    changed_ = false;
  }
}

void TMaskEditing::ReplaceText(const QString& text) {
  if (edit_->text() != text) {
    edit_->setText(text);
  }
  // setText moves the cursor to the end, so the caret has to be shown again.
  SelectCaret();
}

void TMaskEditing::BlankRange(int start, int end) {
  QString text = edit_->text();
  for (int i = start; i < end && i < text.size(); ++i) {
    if (!mask_.IsLiteral(i)) {
      text[i] = mask_.Blank();
    }
  }
  // Set before setText, so code reacting to the edit's textChanged signal already sees the flag.
  if (text != edit_->text()) {
    changed_ = true;
  }
  edit_->setText(text);
}

void TMaskEditing::DeleteSelection() {
  const int length = SelectionLength();
  // One selected character is just the caret; only a longer selection counts as a range made by
  // the user.
  if (length > 1) {
    const int start = edit_->selectionStart();
    BlankRange(start, start + length);
    caretPos_ = mask_.NextInput(start);
  } else {
    BlankRange(caretPos_, caretPos_ + 1);
  }
  anchor_ = -1;
  SelectCaret();
}

void TMaskEditing::Backspace() {
  if (SelectionLength() > 1) {
    DeleteSelection();
    return;
  }
  const int previous = mask_.PreviousInput(caretPos_);
  if (previous < 0) {
    SelectCaret();
    return;
  }
  caretPos_ = previous;
  BlankRange(caretPos_, caretPos_ + 1);
  anchor_ = -1;
  SelectCaret();
}

bool TMaskEditing::TypeChar(QChar c) {
  // Typing over a range blanks all of it first, then starts at its first input position.
  if (SelectionLength() > 1) {
    const int start = edit_->selectionStart();
    BlankRange(start, start + SelectionLength());
    caretPos_ = mask_.NextInput(start);
    anchor_ = -1;
    SelectCaret();
  }
  if (const std::optional<QChar> accepted = mask_.Accept(caretPos_, c)) {
    QString text = edit_->text();
    // An edit not yet filled gets the blank mask text, which makes caretPos_ a valid index; Accept
    // has already ruled out the end position.
    if (text.size() < mask_.MaxChars()) {
      text = mask_.TextFor(QString());
    }
    // Retyping the same character moves the caret but does not mark the text as changed.
    if (text[caretPos_] != *accepted) {
      text[caretPos_] = *accepted;
      changed_ = true;
      edit_->setText(text);
    }
    caretPos_ = mask_.NextInput(caretPos_ + 1);
    SelectCaret();
    return true;
  }
  // A separator typed just after the caret skipped that same separator is
  // that separator: "15/3/2010" must not push the month past its slash.
  if (caretPos_ > 0 && mask_.IsLiteral(caretPos_ - 1) && mask_.At(caretPos_ - 1).ch == c) {
    SelectCaret();
    return true;
  }
  // Typing a separator early jumps past it: in "00/00/0000" with the caret at 4, "/" finds the
  // literal at 5 and moves to 6.
  const int literal = mask_.NextLiteral(caretPos_);
  if (literal >= 0 && mask_.At(literal).ch == c) {
    caretPos_ = mask_.NextInput(literal + 1);
    SelectCaret();
    return true;
  }
  QApplication::beep();
  SelectCaret();
  return false;
}

bool TMaskEditing::KeyPress(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End: {
      const int target = event->key() == Qt::Key_Home ? 0 : mask_.MaxChars();
      if (shift) {
        const int from = caretPos_;
        caretPos_ = target;
        // The length is negative for Home, which makes Qt select backwards from the old caret.
        edit_->setSelection(from, target - from);
      } else {
        SetCaretPos(target);
      }
      return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool left = event->key() == Qt::Key_Left;
      if (ctrl) {
        // The edit's cursor may be at the end of the selection, so it is put on the caret before
        // the word move.
        edit_->setCursorPosition(caretPos_);
        if (left) {
          edit_->cursorWordBackward(false);
        } else {
          edit_->cursorWordForward(false);
        }
        SetCaretPos(mask_.NextInput(edit_->cursorPosition()));
      } else if (shift) {
        // The anchor is the fixed end of the selection. From caret 2, two Shift+Right presses keep
        // the anchor at 2 and select positions 2 and 3.
        if (anchor_ < 0) {
          anchor_ = caretPos_;
        }
        caretPos_ = left ? (caretPos_ > 0 ? caretPos_ - 1 : 0)
                         : (caretPos_ < mask_.MaxChars() ? caretPos_ + 1 : caretPos_);
        edit_->setSelection(anchor_, caretPos_ - anchor_);
      } else {
        const int target = left ? mask_.PreviousInput(caretPos_) : mask_.NextInput(caretPos_ + 1);
        // PreviousInput gives -1 when no input position lies to the left, and the caret then stays
        // where it is.
        SetCaretPos(target < 0 ? caretPos_ : target);
      }
      return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    case Qt::Key_Delete:
      // Shift+Delete is consumed without deleting anything.
      if (!shift) {
        DeleteSelection();
      }
      return true;
    case Qt::Key_Backspace:
      Backspace();
      return true;
    case Qt::Key_Escape:
      Abandon();
      return true;
    default:
      break;
  }
  // Tested before the Ctrl block so that the line edit can still do its own copying.
  if (event->matches(QKeySequence::Copy)) {
    return false;
  }
  if (ctrl || (mods & Qt::AltModifier)) {
    // Pasting, cutting and undoing would bypass the mask.
    return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
  }
  const QString text = event->text();
  if (text.isEmpty() || !text[0].isPrint()) {
    return false;
  }
  for (const QChar c : text) {
    TypeChar(c);
  }
  return true;
}

void TMaskEditing::MouseRelease(int x) {
  int pos = edit_->cursorPosition();
  if (edit_->hasSelectedText()) {
    const int start = edit_->selectionStart();
    // A drag to the right puts the caret after the selection, a drag to the left at its start. The
    // selection itself is not kept.
    pos = x > mouseDownX_ ? start + SelectionLength() : start;
  }
  SetCaretPos(mask_.NextInput(pos));
}

void TMaskEditing::FocusIn(bool keepSavedText) {
  // With keepSavedText the earlier saved text and changed flag survive, so Escape still returns to
  // the older text.
  if (!keepSavedText) {
    savedText_ = edit_->text();
    changed_ = false;
  }
  SelectCaret();
}

}  // namespace qb
