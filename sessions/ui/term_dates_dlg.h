#pragma once
// The dialog that changes the first and last day of one period, checked
// against the other periods of its type.

#include <cstdint>

#include "shell/controls/template_dialog.h"

class QLabel;
class QLineEdit;

namespace qb {

class TDatePicker;
class TTermsList;

struct TTermDatesRec {
  int16_t Year = 0;
  int16_t Term = 0;
  char PeriodType = 'T';
  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  const TTermsList* DatesList = nullptr;  // the other periods of the type
};

class TTermDatesDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TTermDatesDlg(QWidget* owner, TTermDatesRec& rec);

  QLineEdit* edtYear;
  QLineEdit* edtTerm;
  QLabel* lblTerm;
  TDatePicker* dtpFirstDay;
  TDatePicker* dtpLastDay;

 private:
  // Stores the picked days in the record; closes only when they are valid.
  void ChangeClick();

  TTermDatesRec& rec_;
};

// TERMDATESDLG: True unless cancelled, with FirstDay and LastDay set.
bool ShowTermDatesDlg(QWidget* owner, TTermDatesRec& rec);

}  // namespace qb
