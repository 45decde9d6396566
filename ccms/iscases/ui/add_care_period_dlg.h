#pragma once
// "Add Care Period": the weekday, the times in and out (hour, five-minute
// step and AM/PM, toggled by either arrow beside it) and the carer of one
// care period. Nothing is chosen in the combos at first; the times read
// "AM" in and "PM" out.

#include <QDialog>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qb {

class TArrowButton;

class TAddCarePeriodDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAddCarePeriodDlg(QWidget* owner);

  QLabel* lblISCase;
  QLabel* lblISCaseType;
  QLabel* lblWeekEnding;
  QComboBox* cboDOW;
  QComboBox* cboTimeInHR;
  QComboBox* cboTimeInMIN;
  QLineEdit* edtTimeInAMPM;
  TArrowButton* arwTimeIn1;
  TArrowButton* arwTimeIn2;
  QComboBox* cboTimeOutHR;
  QComboBox* cboTimeOutMIN;
  QLineEdit* edtTimeOutAMPM;
  TArrowButton* arwTimeOut1;
  TArrowButton* ArrowButton2;
  QComboBox* cboPersonnel;

  // The item height of the four time combos.
  void SetTimeItemHeight(int height);
  // Seconds after midnight of the time chosen; none while its hour or
  // minute is not chosen.
  std::optional<int32_t> StartTime() const;
  std::optional<int32_t> EndTime() const;

 private:
  void BuildTime(QComboBox*& hour, QComboBox*& minute, QLineEdit*& ampm, TArrowButton*& up,
                 TArrowButton*& down, const char* names[5], const char* startsAt);
};

// "AM" becomes "PM", anything else "AM".
void ToggleAMPM(QLineEdit* edit);
// Seconds after midnight of an hour position (0 = "1" .. 11 = "12"), a
// minute position (0 = "00" .. 11 = "55") and "AM"/"PM".
int32_t TimeOfDay(int hourIndex, int minuteIndex, bool pm);

}  // namespace qb
