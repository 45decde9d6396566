#pragma once
// The text a field box showed when it was last filled or saved, kept on the
// box so that a refused or failed edit can be undone.

#include <QLineEdit>
#include <QVariant>
#include <string>

namespace qb {

inline void SetSavedEditText(QLineEdit* edit, const std::string& text) {
  edit->setText(QString::fromStdString(text));
  edit->setProperty("SavedText", edit->text());
  edit->setModified(false);
}

// Puts back the saved text; the box reads as unmodified.
inline void UndoEditText(QLineEdit* edit) {
  edit->setText(edit->property("SavedText").toString());
  edit->setModified(false);
}

}  // namespace qb
