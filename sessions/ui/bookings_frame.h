#pragma once
// The "Block Bookings" page: books one child into many sessions of one
// session type at once. The year's day boxes show, for the chosen session
// type, the days with a session and whether it is full, and for the chosen
// child the days it is booked (permanently or casually) or waiting on. The
// user drags over days and presses Add or Delete; a full day puts the child
// on the waiting list instead.
//
// Three loads feed the page (the child's parameters, the session type's
// days, the child's bookings), one at a time; one asked for meanwhile waits
// in its pending flag and the completions start them in a fixed order. The
// boxes are recoloured only once every load has ended. The page stops its
// loads and waits for them when it is freed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"
#include "sessions/child_records.h"
#include "sessions/day_boxes.h"
#include "sessions/sess_type_list.h"
#include "sessions/ui/year_calendar_frame.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace qb {

class TChildBookingsThread;
class TChildParametersThread;
class TLocations;
class TSessionDatesThread;
class TVyDataModule;

// The background colour of a day of the bookings page.
TColor BookingBoxColor(const TBookingBox& box);
// The session takes no more bookings that day.
bool SessionFull(const TBookingBox& box);

class TBookingsFrame : public TYearCalendarFrame {
  Q_OBJECT

 public:
  TBookingsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TBookingsFrame() override;

  QGroupBox* gbxSelectChild;
  QComboBox* cboChild;
  QGroupBox* gbxSessType;
  QComboBox* cboSessTypeID;
  QCheckBox* chkAllSessTypes;
  QRadioButton* rbPermnt;
  QRadioButton* rbCasual;
  QPushButton* btnAddBkgs;
  QPushButton* btnDelBkgs;

  int32_t ChildID = 0;
  int32_t PendingChildID = 0;
  TChildRecordList Children;
  TSessTypeList SessTypes;
  bool IsMultisite = false;
  int32_t BackdatePass = 0;
  int32_t SessTypeID = 0;
  int32_t PendingSessTypeID = 0;
  bool ParamsLoading = false, DatesLoading = false, BookingsLoading = false;
  bool ParamsPending = false, DatesPending = false, BookingsPending = false;
  TIntegerList ShownLocations;
  bool FillSessTypesPosted = false;
  bool ShowAllSessTypes = false;
  std::unique_ptr<TLocations> Locations;
  bool LockedOut = false;

  bool CanOpen(HWND ownerWnd) override;
  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void PageShowing(bool showing) override;

  bool CanSelectDate(TBox& box, bool showMsgs);
  void UpdateButtons();

  void cboChildSelect(int index);
  void cboChildChange();
  void cboSessTypeIDSelect(int index);
  void chkAllSessTypesClick();
  void btnAddBkgsClick();
  void btnDelBkgsClick();

  void LoadChildParams(int32_t id);
  void LoadSessionDates(int32_t id);
  void LoadChildBookings();
  bool IsLoading() const override { return ParamsLoading || DatesLoading || BookingsLoading; }
  bool IsBusy() const { return IsLoading() || ParamsPending || DatesPending || BookingsPending; }
  // The session type's site is one of the sites.
  bool SessTypeAtChildLocation(const TIntegerList& sites);

 protected:
  void CreateBoxes() override;
  void SetBoxColors(TBox& box) override;
  void RefreshCalendar() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<TBookingBox*> BookingBoxes() const { return BoxesAs<TBookingBox>(); }
  void AddLegend();
  void PublishCurrentChild();
  // Clears the AddedCount of every box: the boxes now count for another
  // session type or year.
  void ResetAddedCounts();
  void StartParamsThread(int32_t id);
  void ParamsDone();
  void DatesDone();
  void BookingsDone();
  // Runs the first pending load (parameters, dates, bookings), or posts the
  // refresh when none is pending.
  void RunPendingOrRefresh();
  void PostFillSessTypes();
  // The loads of the child's bookings and of the session's days, after a
  // refused Add or Delete, so that the boxes show what the server holds.
  void ReloadAfterFailure();
  void WMFillSessTypes();
  void WMReselectChild();
  void WMReselectSessType();

  TVyDataModule& gateway_;
  // The year the boxes' AddedCount belongs to.
  int countedYear_ = 0;
  std::unique_ptr<TChildParametersThread> ParamsThread;
  std::unique_ptr<TSessionDatesThread> DatesThread;
  std::unique_ptr<TChildBookingsThread> BookingsThread;
};

}  // namespace qb
