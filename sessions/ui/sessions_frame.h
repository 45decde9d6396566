#pragma once
// The "Sessions" page: for one session type, the days of the shown year that
// have a session, the public holidays, the term breaks and the days outside
// terms. The user creates or deletes sessions on the days selected by
// dragging; every date rule that decides whether a session may exist on a
// day is applied before the day can be selected. Session types are created,
// edited and deleted here too.
//
// Three loads fill the days (session dates, terms, public holidays), one at
// a time; a load asked for while another runs waits for it. The calendar's
// colours change only once every load has ended. The page stops its loads
// and waits for them when it is freed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/day_boxes.h"
#include "sessions/sess_type_list.h"
#include "sessions/session_day_rules.h"
#include "sessions/ui/year_calendar_frame.h"

class QComboBox;
class QPushButton;

namespace qb {

class TVyDataModule;
class TSessionDatesThread;
class TTermDatesThread;
class TPubHolsThread;

class TSessionsFrame : public TYearCalendarFrame {
  Q_OBJECT

 public:
  TSessionsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TSessionsFrame() override;

  QPushButton* btnAddSessions;
  QPushButton* btnDeleteSessions;
  QPushButton* btnOpenTermDates;
  QPushButton* btnPubHols;
  QGroupBox* grpSessType;
  QComboBox* cboSessTypeID;
  QPushButton* btnDelSessType;
  QPushButton* btnNewSessType;
  QPushButton* btnSessTypeProps;

  TSessTypeList SessTypes;
  // Has, Min and Max of terms, breaks and periods.
  TTermRanges Ranges;
  int32_t AusState = 0;
  int32_t BackdatePass = 0;
  int32_t CurSessTypeID = 0;
  int32_t PendingSessTypeID = 0;
  bool LoadingSessions = false, LoadingTerms = false, LoadingPubHols = false;
  bool SessionsPending = false, TermsPending = false, PubHolsPending = false;

  bool CanOpen(HWND ownerWnd) override;
  void Activate(HWND ownerWnd) override;

  // The new session type's id, or 0.
  int32_t NewSessionType(HWND ownerWnd);
  // Ignoring case.
  bool NameExists(const std::string& name) const;
  void ListSessTypeNames(std::vector<std::string>& list) const;

  // The day rule (OnCanSelect) and the buttons' state (OnSetAddOrDelete).
  bool CanSelectDate(TBox& box, bool showMsgs);
  void UpdateButtons();

  void btnAddSessionsClick();
  void btnDeleteSessionsClick();
  void btnDelSessTypeClick();
  // The new session type's wizard or dialog, then its (empty) calendar.
  void btnNewSessTypeClick();
  // The selected type's properties, then the combo filled again.
  void btnSessTypePropsClick();
  // The term dates form and the public holidays dialog, with the reloads
  // their changes need.
  void btnOpenTermDatesClick();
  void btnPubHolsClick();
  void cboSessTypeIDSelect(int index);

  void LoadSessionDates(int32_t sessTypeID);
  void LoadTerms();
  void LoadPubHols();
  void FillSessTypeCombo();
  void SelectSessType(int32_t sessTypeID);
  // The type of the combo's selected item; null when none is selected.
  TSessType* SelectedSessType();
  bool IsLoading() const override { return LoadingSessions || LoadingTerms || LoadingPubHols; }

 protected:
  void CreateBoxes() override;
  void SetBoxColors(TBox& box) override;
  void RefreshCalendar() override;
  bool event(QEvent* event) override;

 private:
  std::vector<TSessionBox*> SessionBoxes() const { return BoxesAs<TSessionBox>(); }
  void LoadTermRanges();
  void AddLegend();
  void SessionDatesDone();
  void TermDatesDone();
  void PubHolsDone();
  void WMSelectSessType(int32_t sessTypeID);
  // Offers to move the bookings of the sessions a new one replaces.
  void OfferMoveBookings(const TSessType& type, int32_t date);

  TVyDataModule& gateway_;
  std::unique_ptr<TSessionDatesThread> SessionThread;
  std::unique_ptr<TTermDatesThread> termsThread_;
  std::unique_ptr<TPubHolsThread> pubHolsThread_;
};

}  // namespace qb
