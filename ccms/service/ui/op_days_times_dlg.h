#pragma once
// "Add Operating Days & Hours": one line of an operational profile's
// operating days and hours. OK closes the dialog only when both times read
// as 12-hour times of day.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QPushButton;

namespace qb {

class TOrvMaskEdit;

class TOpDaysTimesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOpDaysTimesDlg(QWidget* owner);

  QComboBox* cboDays;
  TOrvMaskEdit* edtOpenTime;
  TOrvMaskEdit* edtCloseTime;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The chosen day's tag, 0 until one is chosen.
  int32_t DayID = 0;
  // Seconds after midnight, set by OK.
  int32_t OpenTime = 0;
  int32_t CloseTime = 0;

  void OKBtnClick();
  void cboDaysSelect();
};

}  // namespace qb
