#pragma once
// The editing model of a masked edit, applied to a line edit: the character
// under the caret is always selected so that typing overwrites it, literal
// positions are skipped, typed characters are checked against the mask, and
// deleting blanks positions in place without shifting the rest.

#include <QString>

#include "shell/controls/edit_mask.h"

class QKeyEvent;
class QLineEdit;

namespace qb {

class TMaskEditing {
 public:
  explicit TMaskEditing(QLineEdit* edit);

  // Installs the mask; the edit's length limit becomes the mask's length.
  void SetMask(const TEditMask& mask);
  const TEditMask& Mask() const { return mask_; }
  QLineEdit* Edit() const { return edit_; }

  int CaretPos() const { return caretPos_; }
  // Moves the caret and selects the character under it.
  void SetCaretPos(int pos);
  // Selects the character under the caret (a plain caret at the end).
  void SelectCaret();

  // The text the control had when it last got focus; Escape returns to it.
  const QString& SavedText() const { return savedText_; }
  void SetSavedText(const QString& text) { savedText_ = text; }
  bool Changed() const { return changed_; }
  void SetChanged(bool value) { changed_ = value; }
  // Puts the saved text back when the text was changed.
  void Abandon();
  // Replaces the control's text (only when it differs) keeping the caret.
  void ReplaceText(const QString& text);

  // Navigation, deleting, Escape and typed characters; false for keys the
  // caller handles itself (Enter, Tab, focus keys, copy).
  bool KeyPress(QKeyEvent* event);
  // A typed character; false when it was refused (after a beep).
  bool TypeChar(QChar c);
  void MousePress(int x) { mouseDownX_ = x; }
  void MouseRelease(int x);
  void FocusIn(bool keepSavedText);

 private:
  void BlankRange(int start, int end);
  void Backspace();
  void DeleteSelection();
  int SelectionLength() const;

  QLineEdit* edit_;
  TEditMask mask_;
  QString savedText_;
  int caretPos_ = 0;
  int anchor_ = -1;
  int mouseDownX_ = 0;
  bool changed_ = false;
};

}  // namespace qb
