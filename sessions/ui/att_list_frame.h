#pragma once
// The "Attendance List" page: one session (a session type on a date) at a
// time, with every booking's child, booking type, status, times, extra
// charges and IS case. From here staff mark attendance and edit or delete
// bookings in bulk, mark the roll, and open the session's add-bookings,
// extra-charges, activities, group-lists, waiting-list and child-notes
// windows. The page applies no date rule of its own to its edits.
//
// A session's bookings are read by one TLoadAttRecsThread at a time. A
// session asked for while a load runs becomes RequestedSession; the running
// load's result is then dropped and RequestedSession loaded next, so the
// newest request wins. Results reach the page only as posted messages. The
// list is virtual: its model and delegate read Records in place.
//
// The page waits for a running load before it clears Children (activation)
// and before it goes: the load reads that list.

#include <QListView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/integer_list.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "sessions/attendance_record_list.h"
#include "sessions/child_list.h"
#include "sessions/sess_timings_list.h"
#include "sessions/sess_type_list.h"
#include "shell/page_frame.h"

class QCheckBox;
class QComboBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace qb {

class TAttListDelegate;
class TAttRecordsModel;
class TLoadAttRecsThread;
class TLocations;
class TVyDataModule;

// The session type of today to open on: of the types (in ascending id), the
// one whose start or end time is nearest the time of day (seconds); on a
// tie the earlier one. Null for an empty list.
const TSessType* NearestSessType(const std::vector<const TSessType*>& types, int32_t timeOfDay);

// The booking list: a virtual, multi-selection list whose rows the page's
// delegate draws from its Records.
class TAttListBox : public QListView {
 public:
  explicit TAttListBox(QWidget* parent);
  // Index of the first visible row; -1 when the list is empty.
  int TopIndex() const;
  void SetTopIndex(int index);
  // Rows in list order.
  std::vector<int> SelectedRows() const;
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
};

class TAttListFrame : public TPageFrame {
  Q_OBJECT

 public:
  static constexpr int kColumns = 7;

  TAttListFrame(QWidget* owner, TVyDataModule& gateway);
  ~TAttListFrame() override;

  // Navigation panel.
  QWidget* pnlNavigation;
  QComboBox* cboSessTypes;
  QLabel* stxtDate;
  QToolButton* btnPrev;
  QToolButton* btnNext;
  QPushButton* btnGoTo;
  // Command column.
  QLabel* lblBookingCount;
  QLabel* lblWaitingCount;
  QPushButton* btnAddBkgs;
  QPushButton* btnChangeDetail;
  QPushButton* btnDeleteBkgs;
  QPushButton* btnPrintRoll;
  QCheckBox* chkRollMarked;
  QRadioButton* rbPrint;
  QRadioButton* rbView;
  QPushButton* btnExtraChgs;
  QPushButton* btnActivities;
  QPushButton* btnGroupLists;
  QPushButton* btnWaitingList;
  QPushButton* btnChildNotes;
  // The list.
  QHeaderView* HeaderControl1;
  TAttListBox* lbxAttList;
  QTimer* tmrRefresh;

  TSessTypeList SessTypes;
  std::unique_ptr<TSession> ShownSession;
  std::unique_ptr<TSession> RequestedSession;
  TIntegerList DateSessTypeIDs;
  TChildList Children;
  std::unique_ptr<TAttendanceRecordList> Records;
  bool Loading = false;
  std::array<int, kColumns> ColumnWidths{};
  std::unique_ptr<TLocations> Locations;
  bool Destroying = false;
  bool ErrorShowing = false;
  std::string LastError;
  TSessTimingsList Timings;
  TIDNameList ISCaseNames;
  bool DialogOpen = false;
  // The time of day in seconds that picks today's session; the local
  // clock's unless replaced.
  std::function<int32_t()> TimeOfDay;

  bool CanOpen(HWND ownerWnd) override;
  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void SetScale(int numerator) override;

  void btnPrevClick();
  void btnNextClick();
  void btnGoToClick();
  void cboSessTypesSelect(int index);
  void HeaderControl1SectionResize(int section, int width);
  void chkRollMarkedClick();
  void btnAddBkgsClick();
  void btnChangeDetailClick();
  void lbxAttListDblClick();
  void btnDeleteBkgsClick();
  void btnPrintRollClick();
  // Either radio button: the print command's caption follows the choice.
  void rbPrintClick(QRadioButton* sender);
  void btnExtraChgsClick();
  void btnActivitiesClick();
  void btnGroupListsClick();
  void btnWaitingListClick();
  void btnChildNotesClick();
  void tmrRefreshTimer();

  void StartLoad(const TSession& session);
  void FillSessTypeCombo();
  void ApplySessTimings(int32_t date, const TIntegerList& typeIDs);
  void RefreshExtraCharges();
  void SetRequestedSession(std::unique_ptr<TSession> session);
  void SetShownSession(std::unique_ptr<TSession> session);
  void UpdateBookingCount();
  // The IS case text of an id; empty when not listed.
  const std::string& ISCaseText(int32_t isCaseDBID) const;
  // The children on the shown session's roll, ascending and unique: the
  // present and ceased ones, and the absent, late-cancelled and approved-
  // absent ones whose status the session charges (the server is asked
  // once per status that the records hold); never the cancelled ones.
  std::unique_ptr<TIntegerList> RollChildIDs();

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildNavigation(QWidget* panel);
  QWidget* BuildCommands();
  void BuildList(QWidget* parent);
  QWidget* OwnerWidget();
  // The text of a session type as the combo and the go-to list show it.
  std::string SessTypeText(const TSessType& type) const;
  bool Multisite() const;
  void LoadDone();
  void WaitForLoad();
  void ApplyLockouts();
  void SetEditingEnabled(bool enabled);
  // Runs a dialog with DialogOpen set, also cleared when it raises.
  void WithDialogOpen(const std::function<void()>& dialog);
  void WMLoadError();
  void WMLoadResult(std::unique_ptr<TSession> session,
                    std::unique_ptr<TAttendanceRecordList> records);
  void WMShowSession();
  void SetRollMarkedBox(bool checked);
  // One roll of the session type's layout, printed or previewed; marks the
  // session's roll printed.
  void PrintRoll(int rollType, bool blankPage);
  // One base roll per child group, joined into one page file, printed or
  // previewed; the session's roll stays unmarked.
  void PrintRollsPerGroup(bool blankPage);
  void ReplaceRecords(std::unique_ptr<TAttendanceRecordList> records);

  TVyDataModule& gateway_;
  std::unique_ptr<TLoadAttRecsThread> loadThread_;
  TAttRecordsModel* model_;
  TAttListDelegate* delegate_;
  std::array<int, kColumns> maxWidths_{};
  // Results posted and not yet handled; the first discardResults_ of them
  // were read before the children were cleared and are dropped.
  int postedResults_ = 0;
  int discardResults_ = 0;
  // The editing controls wait for the lock-out query's answer.
  bool lockoutsRead_ = false;
  bool editBlocked_ = false;
  bool deleteBlocked_ = false;
};

}  // namespace qb
