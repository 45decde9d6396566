#pragma once
// "Waiting List": the casual waiting list of one session. Children of the
// session's site are added to the list, moved into the session's bookings
// and back, deleted and undeleted. Every action is written to the server at
// once; each entry shows its state until the form closes, so that an action
// can be undone.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "core/integer_list.h"
#include "core/sorted_object_list.h"
#include "platform/rtl/date_time.h"
#include "sessions/child_list.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TVyDataModule;

enum TWaitingStatus : uint8_t { wsWaiting = 0, wsBooked = 1, wsDeleted = 2 };

struct TWaiting {
  int32_t ChildID = 0;
  TDateTime BookingDT = 0;  // when the child was put on the list; the list's order
  uint8_t Status = wsWaiting;
};

// "Waiting", "Booked" or "Deleted".
std::string WaitingStatusText(uint8_t status);

class TWaitingList : public TSortedObjectList<TWaiting> {
 public:
  void SortByBookingDT();
  void SortByChildID();
  TWaiting* FindChild(int32_t childID) const;
};

class TWaitingListForm : public QDialog {
  Q_OBJECT

 public:
  TWaitingListForm(TVyDataModule& gateway, QWidget* owner, int32_t sessionDate, int32_t sessTypeID);
  ~TWaitingListForm() override;

  // Reads the session, the children and the list; a server failure passes
  // to the caller.
  void FormShow();

  QComboBox* cboChildren;
  QPushButton* btnAdd;
  QTreeWidget* lvwWaiting;
  QPushButton* btnMoveToAttList;
  QPushButton* btnMoveBack;
  QPushButton* btnDelete;
  QPushButton* btnUndelete;

  // The name shown for a child: "(child <id>)" for one without a record.
  std::string ChildName(int32_t childID) const;

 private:
  void lvwWaitingSelectItem();
  void btnAddClick();
  void btnMoveToAttListClick();
  void btnMoveBackClick();
  void btnDeleteClick();
  void btnUndeleteClick();
  bool IsBooked(int32_t childID) const;
  TWaiting* SelectedEntry() const;
  QTreeWidgetItem* AddItem(TWaiting& entry);
  void ShowStatus(TWaiting& entry);
  // Inserts the entry's row; a failure is shown and leaves it Deleted.
  void InsertEntry(TWaiting& entry);
  void PutBack(TWaiting& entry);
  void FillChildren();

  TVyDataModule& gateway_;
  TChildList Children;
  TSimpleIntegerList BookedChildren;
  TWaitingList Waiting;
  std::unique_ptr<TIntegerList> ClashingSessTypes;
  std::string SessionTypeName;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t LocationID = 0;
  const int32_t SessionDate;
  const int32_t SessTypeID;
};

// Shows the form for the session, scaled by scaleNumerator / 10.
void ShowWaitingListForm(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID,
                         int scaleNumerator);

}  // namespace qb
