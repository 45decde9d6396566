#pragma once
// The text a field box showed when it was last filled or saved, kept for the
// box so that a refused or failed edit can be undone.

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <string>
#include <unordered_map>

namespace qb {

// The saved texts by box, each entry gone with its box. Kept apart from the
// box's dynamic properties, whose every change looks the name up among the
// box's declared properties and sends the box an event.
inline std::unordered_map<const QLineEdit*, QString>& SavedEditTexts() {
  static std::unordered_map<const QLineEdit*, QString> texts;
  return texts;
}

// A box already showing the text is left as it is: setting a text lays the
// box out again even when it does not change.
inline void SetSavedEditText(QLineEdit* edit, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (edit->text() != shown) {
    edit->setText(shown);
  }
  const auto [saved, added] = SavedEditTexts().try_emplace(edit);
  if (added) {
    QObject::connect(edit, &QObject::destroyed, [edit] { SavedEditTexts().erase(edit); });
  }
  saved->second = edit->text();
  edit->setModified(false);
}

// Puts back the saved text; the box reads as unmodified.
inline void UndoEditText(QLineEdit* edit) {
  const auto saved = SavedEditTexts().find(edit);
  edit->setText(saved == SavedEditTexts().end() ? QString() : saved->second);
  edit->setModified(false);
}

}  // namespace qb
