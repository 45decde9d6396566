#pragma once
// Small builders of the customer page's field controls: an edit of a kind
// with its name and limit, a masked edit, and a caption for a control.

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "shell/controls/orv_mask_edit.h"

namespace qb {

template <class Edit = QLineEdit>
Edit* NewFieldEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) {
    edit->setMaxLength(maxLength);
  }
  return edit;
}

inline TOrvMaskEdit* NewMaskEdit(QWidget* parent, const char* name, const char* mask) {
  auto* edit = new TOrvMaskEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetEditMask(QString::fromLatin1(mask));
  return edit;
}

inline QLabel* Caption(const char* text, QWidget* parent, QWidget* buddy = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (buddy) {
    label->setBuddy(buddy);
  }
  return label;
}

}  // namespace qb
