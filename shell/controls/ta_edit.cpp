/*
 * A line edit that maps its own alignment type to Qt flags and, in numeric mode, screens key
 * presses before QLineEdit sees them.
 */
#include "shell/controls/ta_edit.h"

#include <QApplication>
#include <QKeyEvent>

namespace qb {

TTAEdit::TTAEdit(QWidget* parent) : QLineEdit(parent) {}

void TTAEdit::SetAlignment(TAlignment value) {
  alignment_ = value;
  // Left and right follow the reading order, as the edit styles do.
  switch (value) {
    case TAlignment::taLeftJustify:
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case TAlignment::taRightJustify:
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case TAlignment::taCenter:
      setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      break;
  }
}

void TTAEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl and Alt combinations skip the check, so shortcuts keep working.
  if (numeric_ && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QString text = event->text();
    // Keys without printable text, such as arrows or Backspace, pass on to the base class.
    if (!text.isEmpty() && text[0].isPrint()) {
      for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
          QApplication::beep();
          return;
        }
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace qb
