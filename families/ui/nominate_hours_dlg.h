#pragma once
// The dialog that nominates the weekly CCB hours a parent uses on one
// assessment (template NOMINATEHOURSDLG): the child and funding shown, a
// Monday to start from and the hours, fewer than the assessment's maximum;
// an empty hours box clears the nomination.

#include "families/ccb_assessments.h"
#include "shell/controls/template_dialog.h"

class QLineEdit;

namespace qb {

class TMiniMask;

class TNominateHoursDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kChildCaptionId = 101;
  static constexpr int kChildNameId = 102;
  static constexpr int kFundingCaptionId = 103;
  static constexpr int kFundingId = 104;
  static constexpr int kStartCaptionId = 105;
  static constexpr int kStartDateId = 106;
  static constexpr int kHoursCaptionId = 107;
  static constexpr int kHoursId = 108;
  static constexpr int kSaveId = 109;

  TNominateHoursDlg(QWidget* owner, TNomination& nomination);

 private:
  // Checks the date and hours; writes them back and closes when they hold.
  void SaveClick();

  TNomination& nomination_;
  TMiniMask* dateMask_;
  QLineEdit* edtHours_;
};

// True when the dialog ended with Save; the nomination then holds the answer.
bool ShowNominateHoursDlg(QWidget* owner, TNomination& nomination);

// "Nominated Hours must be less than ..." under "Nominated Hours Too High".
void ShowNominatedHoursTooHigh(QWidget* owner);

}  // namespace qb
