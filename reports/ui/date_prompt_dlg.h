#pragma once
// The one-date prompt of the debt and fee reports: a date edit under its
// label and a choice of two sort orders, OK and Cancel. Each report sets
// its own captions and presets the date; OK refuses a text that does not
// read as a date (the date range dialog's warning) and stays open, so no
// report runs for day 0.

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qb {

class TOrvMaskEdit;

class TDatePromptDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDatePromptDlg(QWidget* owner);

  // The day typed, valid once the dialog ended with OK.
  int32_t Day() const { return day_; }

  QLabel* Label1;
  TOrvMaskEdit* edtDate;
  QGroupBox* gbxSortBy;
  QRadioButton* rbAgeOfDebt;
  QRadioButton* rbFamilyName;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void OKBtnClick();

  int32_t day_ = 0;
};

}  // namespace qb
