#pragma once
// The "Extra Charges" page: adds or removes one extra-charge type for one
// child on many days of one session type at once. The year's day boxes show
// the child's bookings of the chosen session type and its extra charges
// (of the chosen charge type, or of every type under "[Show All]"); the
// user drags over booked days and presses Add or Delete.
//
// Three loads feed the page (the child's parameters, its bookings, its
// extra-charge days), one at a time; one asked for meanwhile waits in its
// pending flag and the completions go on in a fixed order. The boxes are
// recoloured only once every load has ended. A failed load is shown by the
// page itself. The page stops its loads and waits for them when it is
// freed.

#include <cstdint>
#include <memory>
#include <vector>

#include "server/enrolment_lists.h"
#include "sessions/child_records.h"
#include "sessions/day_boxes.h"
#include "sessions/sess_type_list.h"
#include "sessions/ui/year_calendar_frame.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class TChildBookingsThread;
class TChildParametersThread;
class TExtChgDatesThread;
class TVyDataModule;

// The background colour of a day of the extra-charges page.
TColor ExtChgsBoxColor(const TExtChgsBox& box);

class TExtraChargesFrame : public TYearCalendarFrame {
  Q_OBJECT

 public:
  TExtraChargesFrame(QWidget* owner, TVyDataModule& gateway);
  ~TExtraChargesFrame() override;

  QGroupBox* gbxSelectChild;
  QComboBox* cboChild;
  QGroupBox* gbxSessType;
  QComboBox* cboSessTypeID;
  QGroupBox* gbxChargeType;
  QComboBox* cboChargeTypeID;
  QGroupBox* gbxAmount;
  QLineEdit* edtAmount;
  QPushButton* btnAdd;
  QPushButton* btnDelete;

  TSessTypeList SessTypes;
  int32_t SessTypeID = 0;
  TChildRecordList Children;
  int32_t ChildID = 0;
  TExtChgsList ChargeTypes;
  int32_t ChargeID = 0;
  bool ParamsLoading = false, BookingsLoading = false, DatesLoading = false;
  bool ParamsPending = false, BookingsPending = false, DatesPending = false;
  // Add or Delete is being handled: a further click is ignored.
  bool AddingCharges = false, DeletingCharges = false;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool IsLoading() const override { return ParamsLoading || BookingsLoading || DatesLoading; }

  bool CanSelectBox(TBox& box, bool explain);
  void UpdateButtons();

  void cboChildSelect(int index);
  void cboChildChange();
  void cboSessTypeIDSelect(int index);
  void cboChargeTypeIDSelect(int index);
  void btnAddClick();
  void btnDeleteClick();

  void LoadChildParameters();
  void LoadBookings();
  void LoadExtChgDates();

 protected:
  void CreateBoxes() override;
  void SetBoxColors(TBox& box) override;
  void RefreshCalendar() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TLoad { Params, Bookings, Dates };

  std::vector<TExtChgsBox*> ExtChgsBoxes() const { return BoxesAs<TExtChgsBox>(); }
  std::vector<TBookingBox*> BookingBoxes() const { return BoxesAs<TBookingBox>(); }
  void AddLegend();
  void FillSessTypes();
  void FillChildren();
  void FillChargeTypes();
  void SelectChargeType();
  // The three loads of a new choice of child.
  void RequestAllLoads();
  // After a load's request or completion: runs the first pending one of the
  // other two loads in the fixed order, or posts the refresh when none is
  // pending and none runs.
  void GoOn(TLoad after);
  void RequestLoad(TLoad load);
  void ParamsDone();
  void BookingsDone();
  void DatesDone();
  // A failed load: its text in the page's own error box.
  void ShowLoadError(const std::string& text);

  TVyDataModule& gateway_;
  std::unique_ptr<TChildParametersThread> ParamsThread;
  std::unique_ptr<TChildBookingsThread> BookingsThread;
  std::unique_ptr<TExtChgDatesThread> DatesThread;
};

}  // namespace qb
