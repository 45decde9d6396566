#pragma once
// "Activity Bookings": books the children of one session into the
// activities that run at it (one activity per child), writes each booking
// at once, opens the session activities dialog and prints the children per
// activity.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "sessions/activities.h"

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qb {

class TBookingRowsModel;
class TChildList;
class TVyDataModule;

class TActivityBkgsDlg : public QDialog {
  Q_OBJECT

 public:
  TActivityBkgsDlg(TVyDataModule& gateway, QWidget* owner);
  ~TActivityBkgsDlg() override;

  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  int ScaleNumerator = 10;
  std::unique_ptr<TChildList> Children;
  std::unique_ptr<TActivitiesList> Activities;
  std::unique_ptr<TActivityBkgsList> Bookings;
  // The bookings in ActivityID and child-name order, not owned.
  std::vector<TActivityBooking*> BookingRows;

  // Loads the children, activities and bookings of the session and fills
  // the lists; a server failure passes on.
  void FormShow();

  QLabel* lblSelectActivity;
  QComboBox* cboActivityID;
  QLabel* lblChildrenOnActivity;
  QListWidget* lbxChildren;
  QListView* lbxBookings;
  QPushButton* btnAdd;
  QPushButton* btnAddAll;
  QPushButton* btnDelete;
  QPushButton* btnDeleteAll;
  QPushButton* btnMore;
  QToolButton* sbtnPrint;

  // The child's name in Children ("" when it is not there).
  std::string ChildName(int32_t childID) const;

 private:
  void RefreshActivities();
  void RefreshChildren();
  void RefreshBookings();
  void cboActivityIDChange();
  void AddBookings(bool all);
  void DeleteBookings(bool all);
  void btnMoreClick();
  void sbtnPrintClick();
  void PrintMedicalDetails(const TPrintActivityRequest& request);
  void PrintNamesListing(const TPrintActivityRequest& request);

  TVyDataModule& gateway_;
  TBookingRowsModel* rowsModel_;
};

// Runs the dialog for the session, scaled by scaleNumerator / 10.
void ShowActivityBkgsDlg(TVyDataModule& gateway, int scaleNumerator, int32_t sessTypeID,
                         int32_t sessionDate);

}  // namespace qb
