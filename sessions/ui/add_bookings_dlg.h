#pragma once
// "Add Bookings": books several children into one session at once. It lists
// the active children not yet booked into the session (those of the session
// type's site, or all), narrows the list by a look-up text, takes children
// one by one (double click, ">" or a scanned ChildID), refuses a child booked
// into a clashing session, warns when the session's maximum would be
// exceeded and saves all chosen children with one server call.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "core/integer_list.h"
#include "core/sorted_list.h"
#include "sessions/child_list.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;

namespace qb {

class TVyDataModule;
class TFilteredNamesModel;

// The records of a child list in name order (not owning them): names
// compared without regard to case, equal names by ChildID.
class TSortNamesList : public TSortedList<TChildListRec*> {
 public:
  TSortNamesList();
  static int CompareNames(TChildListRec* a, TChildListRec* b);
};

class TAddBookingsDlg : public QDialog {
  Q_OBJECT

 public:
  TAddBookingsDlg(TVyDataModule& gateway, QWidget* owner, int32_t sessTypeID, int32_t sessionDate);
  ~TAddBookingsDlg() override;

  // Reads the session type, the children and the clashing session types; a
  // server failure passes to the caller.
  void FormShow();

  // The look-up text's matches, after every change of it and every move.
  void ApplyFilter();

  QLabel* lblNumEntries;
  QGroupBox* rgChildrenLocation;
  QLineEdit* edtFilter;
  QListView* lbxChildren;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QListWidget* lbxNewBookings;
  QLineEdit* edtBarcode;
  QPushButton* btnAddBookings;
  QPushButton* btnCancel;

  // What the list box shows: positions in SortedNames.
  const TIntegerList& Filtered() const { return filtered_; }
  const TSortNamesList& SortedNames() const { return sortedNames_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void edtFilterChange();
  void lbxChildrenDblClick();
  void btnAddClick();
  void btnDeleteClick();
  void edtBarcodeEnter();
  void btnAddBookingsClick();
  void rgChildrenLocationClick(int item);

  std::string ClashText(int32_t childID);
  bool MoveToNewBookings(int index);
  // Puts the child into New Bookings and marks it chosen in both lists.
  void AddNewBooking(const TChildListRec& rec);
  bool InNewBookings(int32_t childID) const;
  void SetChosen(int32_t childID, bool chosen);
  void UpdateCount();
  void FillSortedNames();
  // Runs a handler; a server failure goes to the application's handler.
  template <class F>
  void Guarded(F f);

  TVyDataModule& gateway_;
  const int32_t SessionDate;
  const int32_t SessTypeID;
  std::string SessionTypeName;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t LocationID = 0;
  TChildList* Children;
  std::unique_ptr<TChildList> SiteChildren;
  std::unique_ptr<TChildList> AllChildren;
  TSortNamesList sortedNames_;
  TIntegerList filtered_;
  std::unique_ptr<TIntegerList> ClashingSessTypes;
  int ClickedIndex = -1;
  bool Saving = false;
  TFilteredNamesModel* model_;
  QButtonGroup* locationButtons_;
};

// Runs the dialog for the session; true when bookings were saved. The
// dialog is scaled by scaleNum / 10.
bool ShowAddBookingsDlg(TVyDataModule& gateway, QWidget* owner, int scaleNum, int32_t sessTypeID,
                        int32_t sessionDate);

}  // namespace qb
