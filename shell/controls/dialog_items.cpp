/*
 * Creates line edits tagged with a dialog identifier and walks Qt's focus chain to hand the focus
 * to another eligible control.
 */
#include "shell/controls/dialog_items.h"

#include <QLineEdit>

namespace qb {

QLineEdit* AddDlgEdit(QWidget* dlg, int id, int maxLength) {
  auto* edit = new QLineEdit(dlg);
  SetDlgItemId(edit, id);
  edit->setMaxLength(maxLength);
  return edit;
}

void FocusNextDlgControl(QWidget* from, bool previous) {
  QWidget* w = from;
  do {
    w = previous ? w->previousInFocusChain() : w->nextInFocusChain();
    // Ancestors and descendants are passed over so the focus leaves a compound control instead of
    // landing on another part of it.
    const bool related = w == from || from->isAncestorOf(w) || w->isAncestorOf(from);
    if (!related && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(from->window()) && w->window() == from->window()) {
      w->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return;
    }
  } while (w && w != from);
}

}  // namespace qb
