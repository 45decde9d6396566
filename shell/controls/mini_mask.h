#pragma once
// Masked input for a plain edit of a dialog: the edit follows the mask as it
// is typed into, and Enter or Tab check that every required position is
// filled before the focus moves on.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/rtl/date_time.h"
#include "shell/controls/mask_editing.h"

class QLineEdit;
class QWidget;

namespace qb {

class TMiniMask : public QObject {
  Q_OBJECT

 public:
  TMiniMask(QLineEdit* edit, const QString& editMask, const QString& errorText,
            const QString& initialText);

  // The value: literals removed, blanks trimmed at the start ("!" masks) or
  // end, other blanks as spaces; literals put back when they are saved.
  QString GetText() const;
  // The control's text for a value; replaced only when it differs.
  void SetText(const QString& value);

  QLineEdit* EditWnd() const { return editing_.Edit(); }
  const QString& EditMask() const { return editMask_; }
  const QString& ErrorText() const { return errorText_; }
  const QString& SavedText() const { return editing_.SavedText(); }
  int MaxChars() const { return editing_.Mask().MaxChars(); }
  int CaretPos() const { return editing_.CaretPos(); }
  QChar MaskBlank() const { return editing_.Mask().Blank(); }
  bool MaskSave() const { return editing_.Mask().SaveLiterals(); }
  bool Revalidating() const { return revalidating_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when complete; otherwise shows the message and keeps the focus.
  bool CheckComplete();

  QString editMask_;
  QString errorText_;
  TMaskEditing editing_;
  bool revalidating_ = false;
};

// Gives the dialog's edit CtlID the mask; the object lives as long as the edit.
TMiniMask* AttachMiniMask(QWidget* dlg, int ctlId, const QString& editMask,
                          const QString& errorText, const QString& initialText);
TMiniMask* AttachMiniMask(QLineEdit* edit, const QString& editMask, const QString& errorText,
                          const QString& initialText);
// The dialogs' date box: day/month/year, "Invalid Date" when not whole.
extern const QString kBlankMaskDate;
TMiniMask* AttachDateMask(QLineEdit* edit, const QString& initialText = kBlankMaskDate);
// The mask attached to an edit, or nullptr.
TMiniMask* MiniMaskOf(const QLineEdit* edit);

// "d/MM/yyyy" with a leading blank for days 1 to 9, lined up with the
// "!#9/#9/0000" masks.
QString FormatMaskDate(TDateTime date);

}  // namespace qb
