#pragma once
// The "Fee Estimator" page: the sessions of a term period, or of one week
// of it, with each session's full fee, bookings, free places and waiting
// list. The user picks a child, ticks the sessions the child would attend
// and sees the cost after CCB and CCR at once; "Save Changes" books the
// newly ticked sessions (or puts the child on their waiting lists) and
// deletes the unticked bookings.
//
// Ten background loads feed the page. The sessions of a choice load after
// the periods, session types and fees; the counts and the child's bookings
// load together after the sessions, on keys taken from the list sorted by
// date and type, and the list is shown once both have ended. A result for a
// period, week or child no longer chosen is dropped and loaded again. The
// page cannot be left while a load runs, and stops and waits for its loads
// before it is freed.

#include <cstdint>
#include <memory>
#include <string>

#include "server/domain_lists.h"
#include "server/lookup_lists.h"
#include "sessions/child_records.h"
#include "sessions/fee_estimator_lists.h"
#include "sessions/fee_estimator_loads.h"
#include "shell/page_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

class TVyDataModule;
struct TEstimate;

class TFeeEstimatorFrame : public TPageFrame {
  Q_OBJECT

 public:
  TFeeEstimatorFrame(QWidget* owner, TVyDataModule& gateway);
  ~TFeeEstimatorFrame() override;

  QWidget* Panel1;
  QComboBox* cboChild;
  QLineEdit* edtCCBHrs;
  QComboBox* cboCCBPct;
  QComboBox* cboPeriod;
  QComboBox* cboWeek;
  QCheckBox* chkCCR;
  QWidget* pnlTotal;
  QLabel* lblTotalCost;
  QLabel* lblNumSelected;
  QLabel* lblCancelOrSave;
  QPushButton* btnConfirmBkgs;
  QPushButton* btnUndo;
  QTreeWidget* lvwSessions;

  TEstSessTypesList SessTypes;
  TFeesList Fees;
  TSessionsList Sessions;
  TPeriodsList Periods;
  TChildRecordList Children;
  std::unique_ptr<TIDNameList> SiteAbbrevs;
  std::unique_ptr<TCCBRates> CCBRates;

  int32_t ChildID = 0;
  int32_t MaxCCBHours = 50;
  float CCBPercent = 0;
  bool DeductCCR = false;

  bool PeriodReady = false;
  bool SessTypesLoaded = false;
  bool FeesLoaded = false;
  bool SessionsLoaded = false;
  bool SessionsLoading = false;
  bool CountsDone = false;
  bool ExistingDone = false;
  bool ChildParamsLoading = false;
  bool Filling = false;
  bool SelectionDirty = false;
  bool Destroying = false;
  // ApplicationEvents1Idle runs at idle moments.
  bool IdleAttached = false;
  std::string ErrorText;

  void Activate(HWND ownerWnd) override;
  bool CanLeave(bool prompt) override;
  // Any of the ten loads runs.
  bool Loading() const;

  void cboChildSelect(int index);
  void cboChildChange();
  void cboChildEnter();
  void edtCCBHrsChange();
  void cboCCBPctChange();
  void cboCCBPctSelect(int index);
  void cboPeriodSelect(int index);
  void cboWeekSelect(int index);
  void chkCCRClick();
  void lvwSessionsChange(QTreeWidgetItem* item);
  void ApplicationEvents1Idle();
  void btnUndoClick();
  void btnConfirmBkgsClick();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  QWidget* OwnerWidget();

  template <class Load, class Done>
  void StartLoad(std::unique_ptr<Load>& slot, std::unique_ptr<Load> load, Done done);
  // Tells every running load to stop and waits for each; their results are
  // dropped.
  void StopLoads();
  // Takes the ended load out of its slot; an error goes to the error box.
  template <class Load>
  std::unique_ptr<Load> EndLoad(std::unique_ptr<Load>& slot);

  void CCBRatesDone();
  void SiteAbbrevsDone();
  void ChildListDone();
  void PeriodsDone();
  void SessTypesDone();
  void FeesListDone();
  void SessionsDone();
  void BookingCountsDone();
  void ExistingBookingsDone();
  void ChildEstParamsDone();

  void LoadSessions();
  void StartBookingCounts();
  void StartExistingBookings();
  void StartChildEstParams(int32_t childID);
  // The counts and the child's bookings of the shown sessions again, for a
  // new child.
  void ReloadChildBookings();
  void ShowCountsAndBookings();

  void WMEstError();
  void WMPeriodsLoaded(int32_t serverDate);
  void WMChildrenLoaded();
  void WMShowSessions(int periodIndex, int weekIndex);
  void WMChildParams(std::unique_ptr<TChildEstParams> params, int32_t childID);
  void RecalcEstimate();
  void WMFillWeeks(int periodIndex);

  // Posts the recalculation when the inputs may be used.
  void PostRecalc();
  // The choice now selected in the period and week lists.
  bool CurrentChoice(TEstChoice& choice) const;
  // The site abbreviation and " - " with two sites or more, else empty.
  std::string SitePrefix(int32_t locationID) const;
  void ClearRows();
  TSessionRecord* RowSession(QTreeWidgetItem* item) const;
  // A tick in a week whose attendance is submitted for the child.
  bool Submitted(const TSessionRecord& session) const;

  TVyDataModule& gateway_;
  // The choice the sessions list was loaded for.
  TEstChoice shownChoice_;
  // The child whose bookings the sessions list holds.
  int32_t bookingsChildID_ = 0;

  std::unique_ptr<TCCBRatesThread> ccbRatesThread_;
  std::unique_ptr<TSiteAbbrevsThread> siteAbbrevsThread_;
  std::unique_ptr<TChildListThread> childListThread_;
  std::unique_ptr<TPeriodsThread> periodsThread_;
  std::unique_ptr<TSessTypesThread> sessTypesThread_;
  std::unique_ptr<TFeesListThread> feesListThread_;
  std::unique_ptr<TSessionsThread> sessionsThread_;
  std::unique_ptr<TBookingCountsThread> countsThread_;
  std::unique_ptr<TExistingBookingsThread> existingThread_;
  std::unique_ptr<TChildEstParamsThread> childParamsThread_;
};

}  // namespace qb
