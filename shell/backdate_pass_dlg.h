#pragma once
// The small date dialog of the Tools menu's "Set Backdate Pass..": one date
// typed into a masked edit, OK and Cancel.

#include <cstdint>

#include "shell/controls/template_dialog.h"

namespace qb {

class TMiniMask;

class TBackdatePassDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kDateEditId = 101;

  explicit TBackdatePassDlg(QWidget* owner);

  // The confirmed date as a day number.
  int32_t DayNo() const { return dayNo_; }

 private:
  // An empty or impossible date is refused and the dialog stays open.
  void OkClick();

  TMiniMask* dateMask_;
  int32_t dayNo_ = 0;
};

// True with the chosen day number when the user confirmed a date.
bool ShowBackdatePassDlg(QWidget* owner, int32_t& dayNo);

}  // namespace qb
