#pragma once
// "Extra Charges": charges extra amounts to the children booked at one
// session and removes such charges. Every change is written to the server
// at once; the dialog's copy of the session's charges changes only after
// the server took the change.

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"
#include "server/enrolment_lists.h"
#include "sessions/child_list.h"

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;

namespace qb {

class TTAEdit;
class TVyDataModule;
class TChargeRowsModel;

// One row of the charges list: the child's name and the charge (not owned).
struct TChargeRow {
  std::string Name;
  TSessionExtraCharge* Charge = nullptr;
};

class TExtraChargesDlg : public QDialog {
  Q_OBJECT

 public:
  TExtraChargesDlg(TVyDataModule& gateway, QWidget* owner, int32_t sessTypeID, int32_t sessionDate,
                   int scaleNumerator = 10);
  ~TExtraChargesDlg() override;

  // Caption, children, types and charges; a server failure passes to the
  // caller.
  void FormShow();

  QListWidget* lbxChildren;
  QComboBox* cboChargeTypeID;
  TTAEdit* edtAmount;
  QPushButton* btnAdd;
  QPushButton* btnAddAll;
  QPushButton* btnDelete;
  QPushButton* btnDeleteAll;
  QListView* lbxCharges;

  const std::vector<TChargeRow>& ChargeRows() const { return chargeRows_; }
  const TExtChgsList& ChargeTypes() const { return chargeTypes_; }
  const TSessExtChgsList& SessionCharges() const { return sessionCharges_; }
  // The name shown for a child: "(child <id>)" for one without a record.
  std::string ChildName(int32_t childID) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cboChargeTypeIDChange(int index);
  void edtAmountExit();
  void AddCharges(bool all);
  void DeleteCharges(bool all);
  void FillChargeTypes();
  void SelectChargeType(int32_t chargeTypeID);
  // The selected real type's id; 0 for "[Show All]" and "[Charge Types ..]".
  int32_t SelectedChargeTypeID() const;
  void RefreshChildren();
  void RefreshCharges();
  TSessionExtraCharge* FindCharge(int32_t childID, int32_t chargeID) const;
  void EnableAdding(bool enabled);

  TVyDataModule& gateway_;
  const int32_t SessionDate;
  const int32_t SessTypeID;
  const int ScaleNumerator;
  TChildList Children;
  TExtChgsList chargeTypes_;
  TSessExtChgsList sessionCharges_;
  std::vector<TChargeRow> chargeRows_;
  bool AddBusy = false;
  bool DeleteBusy = false;
  TChargeRowsModel* model_;
};

// Shows the dialog for the session, scaled by scaleNumerator / 10.
void ShowExtraChargesDlg(TVyDataModule& gateway, int scaleNumerator, int32_t sessTypeID,
                         int32_t sessionDate);

}  // namespace qb
