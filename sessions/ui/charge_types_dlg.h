#pragma once
// "Charge Types": lists the extra-charge types by last use, adds a type,
// shows or hides a type in the charge-type drop-downs (its tick) and deletes
// a type that was never used. Every change is written to the server at once.

#include <QDialog>
#include <cstdint>

#include "server/enrolment_lists.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TVyDataModule;

class TChargeTypesDlg : public QDialog {
  Q_OBJECT

 public:
  TChargeTypesDlg(TVyDataModule& gateway, QWidget* owner);

  // Loads the types and fills the list; a server failure passes to the
  // caller.
  void LoadList();

  QLabel* lblInfo;
  QTreeWidget* lvwExtChgTypes;
  QPushButton* btnNewChargeType;
  QPushButton* btnDelete;
  QPushButton* btnDone;

  // The last type added while shown; 0 when none (or it was deleted again).
  int32_t NewChargeTypeID = 0;

 private:
  void btnNewChargeTypeClick();
  void btnDeleteClick();
  void lvwExtChgTypesChange(QTreeWidgetItem* item);
  QTreeWidgetItem* MakeItem(TExtraCharge* type) const;
  static TExtraCharge* TypeOf(const QTreeWidgetItem* item);

  TVyDataModule& gateway_;
  TExtChgsList types_;
  bool changeAttached_ = true;
};

// Shows the dialog scaled by scaleNumerator / 10; answers NewChargeTypeID.
int32_t ShowChargeTypesDlg(TVyDataModule& gateway, int scaleNumerator);

}  // namespace qb
