#pragma once
// The forms that ask for a run of a family's special weeks: a start date,
// the number of weeks (1 to 13) and a reason, shown by its text and sent as
// its code. TAddSCCBDlg asks for Special CCB, TAddIncHrsDlg for increased
// hours.

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace qb {

class TOrvMaskEdit;
class TSavedStrings;

class TAddSCCBDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAddSCCBDlg(QWidget* owner = nullptr);

  QLabel* lblStartDate;
  TOrvMaskEdit* edtStartDate;
  QSpinBox* SpinEdit1;
  QComboBox* cboReason;
  // The reasons' codes in the order of cboReason.
  TSavedStrings* SavedStrings1;

 protected:
  // Replaces the reasons: each "text=code".
  void SetReasons(const QStringList& reasons);
};

class TAddIncHrsDlg : public TAddSCCBDlg {
  Q_OBJECT

 public:
  explicit TAddIncHrsDlg(QWidget* owner = nullptr);
};

}  // namespace qb
