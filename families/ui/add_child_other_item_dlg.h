#pragma once
// "Add Other Child Item": an item name (completed from the names in use) and
// this child's value, whose suggestions, the values already given to that
// name, are read in the background when the value box is entered.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace qb {

class TACEdit;
class TBackgroundWorker;
class TVyDataModule;

class TAddChildOtherItemDlg : public QDialog {
  Q_OBJECT

 public:
  TAddChildOtherItemDlg(QWidget* owner, TVyDataModule& gateway);
  ~TAddChildOtherItemDlg() override;

  TACEdit* edtItemName;
  TACEdit* edtItemValue;
  QLabel* lblHint;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TBackgroundWorker* bgwItemValue;

  void edtItemValueEnter();
  void bgwItemValueWork(TBackgroundWorker& worker);
  void bgwItemValueWorkComplete(TBackgroundWorker& worker, bool cancelled);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TVyDataModule& gateway_;
  // The trimmed item name last searched for, and what the search found.
  std::string itemName_;
  std::unique_ptr<std::vector<std::string>> values_;
  bool entered_ = false;
};

}  // namespace qb
