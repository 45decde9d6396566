#pragma once
// The dialog that asks for the first (oldest) period of a type the service
// will use: a year and a term (or quarter), each typed or stepped with its
// arrows.

#include <cstdint>

#include "shell/controls/template_dialog.h"

class QLabel;
class QLineEdit;

namespace qb {

class TUpDown;
struct TPeriodRec;

class TFirstTermDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  // today: the day whose year and month give the ranges and the proposal.
  TFirstTermDlg(QWidget* owner, char letter, int32_t today);

  int Year() const { return year_; }
  int Term() const { return term_; }

  QLabel* lblPrompt;
  QLabel* lblTerm;
  QLineEdit* edtYear;
  QLineEdit* edtTerm;
  TUpDown* udYear;
  TUpDown* udTerm;

 private:
  // A year or term out of its range is refused and the dialog stays open.
  void OkClick();

  int thisYear_;
  int year_ = 0;
  int term_ = 0;
};

// FIRSTTERMDLG: True when the user pressed OK, with the period's Year and
// Term set.
bool ShowFirstTermDlg(QWidget* owner, TPeriodRec& period);

}  // namespace qb
