#pragma once
// The criteria of the four-weekly CCB statements: a funding approval (a
// site's funded care type; registered care is never offered) and the
// period end, latest first. Each entry carries its value: LocationID × 256
// + CareType for an approval, the day number for a period end.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

namespace qb {

class TVyDataModule;

// An approval's value is LocationID × this + CareType.
inline constexpr int32_t kApprovalKeyFactor = 256;

class TCCBStmtCriteriaForm : public QDialog {
  Q_OBJECT

 public:
  TCCBStmtCriteriaForm(QWidget* owner, TVyDataModule& gateway);

  QLabel* lblApprovalID;
  QComboBox* cboApprovalID;
  QLabel* lblPeriodEnd;
  QComboBox* cboPeriodEnd;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void LoadApprovals(TVyDataModule& gateway);
  void LoadPeriodEnds(TVyDataModule& gateway);
};

}  // namespace qb
