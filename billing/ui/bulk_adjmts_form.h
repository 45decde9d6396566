#pragma once
// "Add Adjustment (Multiple Customers)": one adjustment (amount and
// description) and the families it is for, ticked by hand among the
// families with an active child or ticked from customer criteria. The form
// writes nothing; its caller adds the adjustment to the ticked families.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "families/account_names.h"
#include "platform/rtl/currency.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class TVyDataModule;

// Asks the user for customer criteria (owner: the asking form); the
// criteria as an SQL condition on Child, or nothing when cancelled. The
// reports subsystem provides it; Auto Select is disabled until it is set.
using TSelectCustomerCriteria = std::function<std::optional<std::string>(QWidget* owner)>;
void SetSelectCustomerCriteria(TSelectCustomerCriteria select);

class TBulkAdjmtsForm : public QDialog {
  Q_OBJECT

 public:
  TBulkAdjmtsForm(QWidget* owner, TVyDataModule& gateway);
  // A names load still running is waited for first.
  ~TBulkAdjmtsForm() override;

  QComboBox* cboDescription;
  QLineEdit* edtAmount;
  QPushButton* btnAddAdjmt;
  QTreeWidget* ListView1;
  QPushButton* btnAutoSelect;
  QPushButton* btnCancel;

  // Set by Add when both read; the caller takes them with the ticks.
  Currency Amount;
  std::string Description;
  std::unique_ptr<TAccountNamesList> AccountNames;
  std::string LastError;

  void btnAutoSelectClick();
  void btnAddAdjmtClick();
  // The ParentIDs of the ticked families, in list order.
  std::vector<int32_t> TickedParents() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void NamesDone();
  void FillList();

  TVyDataModule& gateway_;
  std::unique_ptr<TAccountNamesThread> namesThread_;
};

}  // namespace qb
