#pragma once
// The "Add Adjustment" form: the amount, debit or credit, and the reason of
// an adjustment to the shown family's account, beside the family's earlier
// adjustments. It only collects and checks the values; the page sends them.

#include <QDialog>
#include <string>

#include "platform/rtl/currency.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qb {

class TVyDataModule;

class TAddAdjmtDlg : public QDialog {
  Q_OBJECT

 public:
  TAddAdjmtDlg(QWidget* owner, TVyDataModule& gateway);

  QLineEdit* edtAmount;
  QRadioButton* rbDR;
  QRadioButton* rbCR;
  QComboBox* cboDescription;
  QPushButton* btnAdd;
  QPushButton* btnCancel;
  QTreeWidget* lvwAdjmtHist;

  // Filled by btnAddClick.
  Currency Amount;
  std::string Description;

  // "DR" (index 0) or "CR" (index 1) chosen.
  int DRCRIndex() const;

 private:
  void FormCreate(TVyDataModule& gateway);
  void btnAddClick();
};

}  // namespace qb
