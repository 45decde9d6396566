#pragma once
// "Change Role": a staff member's new role at one approval from a date of
// effect.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace qb {

class TChangeRoleDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TChangeRoleDlg(QWidget* owner);

  QDateEdit* dtpDoE;
  QComboBox* cboNewRole;
  QLabel* lblFundingType;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The date of effect as a day number.
  int32_t DoE() const;
  void SetDoE(int32_t dayNo);
};

}  // namespace qb
