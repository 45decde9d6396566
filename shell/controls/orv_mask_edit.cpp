/*
 * A QLineEdit with an optional edit mask, which sends its key, focus and mouse events to the
 * editing model while a mask is set and otherwise behaves as a plain edit. Values pass through the
 * mask in both directions, so Text differs from the text on screen. The saved text held by the
 * model is what Revert goes back to.
 */
#include "shell/controls/orv_mask_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qb {

TOrvMaskEdit::TOrvMaskEdit(QWidget* parent) : QLineEdit(parent), editing_(this) {}

void TOrvMaskEdit::SetEditMask(const QString& editMask) {
  // The value must be read while the old mask is still in place, as only that mask can take its
  // own literals out.
  const QString value = Text();
  editMask_ = editMask;
  editing_.SetMask(TEditMask(editMask));
  if (Masked()) {
    setText(editing_.Mask().TextFor(value));
  } else {
    // 32767 is QLineEdit's default limit; it is set before the text so that a shorter limit can't
    // cut the value.
    setMaxLength(32767);
    setText(value);
  }
  editing_.SetSavedText(text());
}

QString TOrvMaskEdit::Text() const {
  return Masked() ? editing_.Mask().ValueOf(text()) : text();
}

void TOrvMaskEdit::SetText(const QString& value) {
  if (Masked()) {
    editing_.ReplaceText(editing_.Mask().TextFor(value));
  } else {
    setText(value);
  }
  // The text as shown becomes the new point of return for Revert.
  editing_.SetSavedText(text());
  editing_.SetChanged(false);
  setModified(false);
}

void TOrvMaskEdit::Revert() {
  if (text() != editing_.SavedText()) {
    editing_.ReplaceText(editing_.SavedText());
  }
  editing_.SetChanged(false);
  setModified(false);
}

void TOrvMaskEdit::keyPressEvent(QKeyEvent* event) {
  // Keys the mask doesn't take go on to QLineEdit.
  if (!Masked() || !editing_.KeyPress(event)) {
    QLineEdit::keyPressEvent(event);
  } else if (editing_.Changed()) {
    // The mask writes the text itself, which would read as unmodified.
    setModified(true);
  }
}

void TOrvMaskEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (Masked()) {
    editing_.FocusIn(false);
  } else {
    // Without a mask, Revert goes back to the text found here when the focus arrived.
    editing_.SetSavedText(text());
  }
}

void TOrvMaskEdit::mousePressEvent(QMouseEvent* event) {
  editing_.MousePress(event->position().toPoint().x());
  QLineEdit::mousePressEvent(event);
}

void TOrvMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (Masked() && event->button() == Qt::LeftButton) {
    editing_.MouseRelease(event->position().toPoint().x());
  }
}

}  // namespace qb
