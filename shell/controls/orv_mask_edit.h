#pragma once
// The masked edit of the forms: the editing model of an edit mask, without
// refusing an incomplete value when the focus leaves it (forms check the
// value themselves).

#include <QLineEdit>

#include "shell/controls/mask_editing.h"

namespace qb {

class TOrvMaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TOrvMaskEdit(QWidget* parent = nullptr);

  void SetEditMask(const QString& editMask);
  const QString& EditMask() const { return editMask_; }
  // The value (see TEditMask::ValueOf); the plain text without a mask.
  QString Text() const;
  void SetText(const QString& value);
  // The text as shown, with literals and blanks.
  QString EditText() const { return text(); }

  // Leaving an incomplete value is allowed.
  void ValidateEdit() {}
  // Restores the text the control had before the current editing; the
  // control then reads as unmodified, as after SetText. Typing that changes
  // the text marks it modified.
  void Revert();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Masked() const { return !editing_.Mask().IsEmpty(); }

  QString editMask_;
  TMaskEditing editing_;
};

}  // namespace qb
