#pragma once
// The text a field box showed when it was last filled or saved, kept on the
// box so that a refused or failed edit can be undone.

#include <QLineEdit>
#include <QVariant>
#include <string>

namespace qb {

// A box already showing the text is left as it is: setting a text lays the
// box out again even when it does not change.
inline void SetSavedEditText(QLineEdit* edit, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (edit->text() != shown) {
    edit->setText(shown);
  }
  edit->setProperty("SavedText", edit->text());
  edit->setModified(false);
}

// Puts back the saved text; the box reads as unmodified.
inline void UndoEditText(QLineEdit* edit) {
  edit->setText(edit->property("SavedText").toString());
  edit->setModified(false);
}

}  // namespace qb
