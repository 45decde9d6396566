#pragma once
// The close-date dialog (template INVCLOSEDATEDLG): the Sunday on which a new
// invoice batch, or one family's new invoice, closes, and for a batch
// whether reminders are prepared and the families' invoice intervals
// overridden. The arrows beside the date move it a week at a time, always
// onto a Sunday; a date that is no Sunday is refused with the nearest
// Sunday offered in its place.

#include <cstdint>

#include "shell/controls/template_dialog.h"

class QCheckBox;

namespace qb {

class TMiniMask;
class TUpDown;

struct TInvCloseDateParams {
  // Only the date is asked (one family's invoice).
  bool CloseDateOnly = false;
  // In: the date first shown (0 shows an empty date); out: the chosen Sunday.
  int32_t CloseDate = 0;
  bool Reminders = false;
  bool OverrideInterval = false;
};

class TInvCloseDateDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kDateLabelId = 102;
  static constexpr int kDateEditId = 103;
  static constexpr int kRemindersId = 104;
  static constexpr int kOverrideIntervalId = 105;
  static constexpr int kUpDownId = 200;
  static constexpr int kPrepareId = 1;

  TInvCloseDateDlg(QWidget* owner, TInvCloseDateParams& params);

 private:
  // The date shown moved a week (up: later) onto a Sunday; an invalid date
  // shows the params' date instead.
  void UpDownClick(bool up);
  void PrepareClick();
  void SetDate(int32_t dayNo);

  TInvCloseDateParams& params_;
  TMiniMask* dateMask_;
  TUpDown* upDown_;
  QCheckBox* chkReminders_;
  QCheckBox* chkOverrideInterval_;
};

// True when the dialog ended with Prepare; params then hold the choice.
bool ShowInvCloseDateDlg(QWidget* owner, TInvCloseDateParams& params);

}  // namespace qb
