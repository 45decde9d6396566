#pragma once
// The period of the payment allocations: a start and an end typed as dates
// or taken from the intervals between payment batches, offered newest first
// in a combo whose entries show an interval's two ends side by side. A
// start or end of 0 is open ("<first payment>", "<current>").

#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class TVyDataModule;

class TPaymentsDateRangeDlg : public QDialog {
  Q_OBJECT

 public:
  TPaymentsDateRangeDlg(QWidget* owner, TVyDataModule& gateway);
  ~TPaymentsDateRangeDlg() override;

  // The batch times (long times) with a leading 0, ascending, no repeats.
  const std::vector<int32_t>& BatchTimes() const { return batchTimes_; }
  // The texts of the two halves of combo entry i.
  QString EntryStartText(int entry) const;
  QString EntryEndText(int entry) const;

  int32_t StartLT = 0;
  int32_t EndLT = 0;
  bool StartTyped = false;
  bool EndTyped = false;

  QLabel* lblStartDate;
  QLabel* lblEndDate;
  QLabel* lblUseBatches;
  QLineEdit* edtStartDate;
  QLineEdit* edtEndDate;
  QComboBox* cboFrom;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  // The batch list element that entry i stands for: the newest at the top.
  int ElementOf(int entry) const;
  void cboFromChange(int entry);
  void OKBtnClick();

  std::vector<int32_t> batchTimes_;
};

}  // namespace qb
