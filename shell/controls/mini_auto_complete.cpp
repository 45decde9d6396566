/*
 * Completes what is typed into an editable combo box from its own list. An event filter on the
 * line edit catches key presses; a printable character is joined to the text before the selection
 * and looked up by binary search, and a match fills the edit with its added tail selected. The
 * next character replaces that tail, which is how typing narrows the match. The list must be
 * sorted ignoring case, or matches are missed.
 */
#include "shell/controls/mini_auto_complete.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/controls/dialog_items.h"

namespace qb {

TMiniAutoComplete::TMiniAutoComplete(QComboBox* combo, QWidget* dlg, int ctlId)
    : QObject(combo), combo_(combo), edit_(combo->lineEdit()), dlg_(dlg), ctlId_(ctlId) {
  // Qt's own completer would also react to typing and change the same text. NoInsert keeps Enter
  // from adding typed text to the list, which could break its sort order.
  combo_->setCompleter(nullptr);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  edit_->installEventFilter(this);
}

// Binary search by prefix; empty input gives -1 because every item would match it.
int TMiniAutoComplete::FindCompletion(const QString& typed) const {
  if (typed.isEmpty()) {
    return -1;
  }
  auto compare = [&typed](const QString& item) {
    // An item shorter than the typed text can't match. If it equals the start of that text it
    // sorts before it: item "Ann" against typed "Anna" gives -1, so the search moves on to later
    // rows.
    if (item.size() < typed.size()) {
      const int c = item.compare(typed.left(item.size()), Qt::CaseInsensitive);
      return c == 0 ? -1 : c;
    }
    return item.left(typed.size()).compare(typed, Qt::CaseInsensitive);
  };
  int low = 0;
  int high = combo_->count() - 1;
  int found = -1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = compare(combo_->itemText(middle));
    if (c < 0) {
      low = middle + 1;
    } else if (c > 0) {
      high = middle - 1;
    } else {
      found = middle;
      break;
    }
  }
  // The search may land anywhere in a run of matches, so step back to its first row.
  while (found > 0 && combo_->itemText(found - 1).startsWith(typed, Qt::CaseInsensitive)) {
    --found;
  }
  return found;
}

bool TMiniAutoComplete::Complete(const QString& typed) {
  if (typed.isEmpty()) {
    combo_->setCurrentIndex(-1);
    return false;
  }
  const int index = FindCompletion(typed);
  if (index < 0) {
    return false;
  }
  const QString item = combo_->itemText(index);
  // Selecting the row writes the item's text into the edit, so it must come before setText, which
  // puts the user's own letter case back. Typed "lo" with item "London" shows "london" with the
  // four letters from position 2 selected.
  combo_->setCurrentIndex(index);
  edit_->setText(typed + item.mid(typed.size()));
  edit_->setSelection(static_cast<int>(typed.size()), static_cast<int>(item.size() - typed.size()));
  return true;
}

bool TMiniAutoComplete::CharTyped(QChar c) {
  const QString text = edit_->text();
  // A selection is taken as the completed tail and dropped: "lo" plus selected "ndon", then "n",
  // looks up "lon".
  const QString typed = (edit_->hasSelectedText() ? text.left(edit_->selectionStart()) : text) + c;
  return Complete(typed);
}

void TMiniAutoComplete::Backspace() {
  QString text = edit_->text();
  int caret = edit_->cursorPosition();
  if (edit_->hasSelectedText()) {
    caret = edit_->selectionStart();
    text.remove(caret, edit_->selectedText().size());
  } else if (caret > 0) {
    --caret;
    text.remove(caret, 1);
  }
  // Clearing the index also clears the edit, so text and caret are worked out beforehand and
  // written back after. No new completion is tried, or the deleted tail would return at once.
  combo_->setCurrentIndex(-1);
  edit_->setText(text);
  edit_->setCursorPosition(caret);
}

bool TMiniAutoComplete::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || event->type() != QEvent::KeyPress) {
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  bool consumed = false;
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FocusNextDlgControl(combo_);
      consumed = true;
      break;
    case Qt::Key_Backspace:
      Backspace();
      consumed = true;
      break;
    default: {
      const QString text = key->text();
      if (text.isEmpty() || !text[0].isPrint() ||
          (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
      }
      consumed = CharTyped(text[0]);
      if (!consumed) {
        // Without a match the edit inserts the character itself. Calling event directly bypasses
        // this filter, so it doesn't run again for the same key.
        edit_->event(event);
        consumed = true;
      }
      break;
    }
  }
  // Enter, Backspace and printable characters get here; Tab, Escape and the other keys returned
  // earlier without a signal.
  Q_EMIT SelChange(ctlId_);
  return consumed;
}

TMiniAutoComplete* AttachMiniAutoComplete(QComboBox* combo) {
  if (!combo || !combo->isEditable()) {
    return nullptr;
  }
  // The control id is read from the object name; a name that is not a number gives 0.
  return new TMiniAutoComplete(combo, combo->window(), combo->objectName().toInt());
}

TMiniAutoComplete* AttachMiniAutoComplete(QWidget* dlg, int ctlId) {
  QComboBox* combo = GetDlgItem<QComboBox>(dlg, ctlId);
  if (!combo || !combo->isEditable()) {
    return nullptr;
  }
  return new TMiniAutoComplete(combo, dlg, ctlId);
}

}  // namespace qb
