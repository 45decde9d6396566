#pragma once
// "Session Activities": ticks the activities that run at one session and
// adds new activities to the service's catalogue. Ticks are written when
// "Save" is pressed (only the items whose tick changed); a new activity is
// written at once.

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qb {

class TActivitiesList;
class TVyDataModule;

class TSessionActivitiesDlgForm : public QDialog {
  Q_OBJECT

 public:
  TSessionActivitiesDlgForm(TVyDataModule& gateway, QWidget* owner);

  // Not owned; set before FormShow.
  TActivitiesList* Activities = nullptr;
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;

  // Lists the activities with those that run at the session ticked.
  void FormShow();

  QGroupBox* gbxActivities;
  QListWidget* chklbxActivities;
  QPushButton* btnSave;
  QGroupBox* gbxNewActivity;
  QLabel* lblDescription;
  QLineEdit* edtNewActivity;
  QPushButton* btnAdd;
  QPushButton* btnCancel;

 private:
  void btnSaveClick();
  void btnAddClick();

  TVyDataModule& gateway_;
};

}  // namespace qb
