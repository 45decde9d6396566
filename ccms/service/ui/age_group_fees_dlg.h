#pragma once
// "Add Age Group Fees": one fee of a new fee set, its age group, period,
// amount and the meals and nappies it includes. The page fills the lists
// and disables the inclusions the care type does not offer.

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class TAgeGroupFeesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAgeGroupFeesDlg(QWidget* owner);

  QComboBox* cboAgeGroup;
  QComboBox* cboPeriod;
  QLineEdit* edtAmount;
  QCheckBox* chkBreakfast;
  QCheckBox* chkMorningTea;
  QCheckBox* chkLunch;
  QCheckBox* chkAfternoonTea;
  QCheckBox* chkOtherMeals;
  QCheckBox* chkNappies;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The check boxes by inclusion id (Inclusions.InclusionID 1-6): Nappies,
  // Breakfast, Morning Tea, Lunch, Afternoon Tea, Other Meals.
  std::array<QCheckBox*, 6> InclusionBoxes() const;
};

}  // namespace qb
