#pragma once
// "Edit Booking Details" (templates CHANGEBOOKINGDETAIL and its large-font
// twin CHANGEBOOKINGDETAIL13): new attendance status, times, booking type and
// IS case for the selected bookings of a session. A field left blank leaves
// the bookings' values alone. The times are checked against the session
// type's times.

#include <QPointer>
#include <cstdint>
#include <vector>

#include "shell/controls/select_item_dlg.h"
#include "shell/controls/template_dialog.h"

class QComboBox;
class QLineEdit;

namespace qb {

// The caller's parameter block; read it only after the dialog answered true.
struct TBookingDetail {
  int32_t Status = 0;    // in: common status, 0 when they differ; out: 1..6, 0 none chosen
  int32_t FromTime = 0;  // seconds after midnight, 0 none
  int32_t ToTime = 0;    // may exceed 86,400 for a finish after midnight
  int32_t BkgType = 0;   // 1..3, 0 none
  int32_t SessStart = 0;
  int32_t SessEnd = 0;  // may exceed 86,400 for a session past midnight
  int32_t AddAbsReason = 0;
  std::vector<TSelectItem> AbsReasons;  // reason texts with their ids
  std::vector<TSelectItem> ISCases;     // IS case texts with their ISCaseDBIDs
  int32_t ISCaseDBID = 0;               // out: 0 for "[None]", -1 when none is chosen
  int FontSize = 10;
};

class TChangeBookingDetailDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kChange = 111;

  TChangeBookingDetailDlg(QWidget* owner, TBookingDetail& block);

  QComboBox* Statuses() const { return status_; }
  QLineEdit* FromEdit() const { return from_; }
  QLineEdit* ToEdit() const { return to_; }
  QComboBox* BkgTypes() const { return bkgType_; }
  QComboBox* ISCaseList() const { return isCase_; }

 private:
  void StatusChanged(int index);
  void ChangeClick();
  // False when the start is refused (the dialog stays open).
  bool ReadFromTime();
  bool ReadToTime();

  TBookingDetail& block_;
  const int32_t fromTimeIn_;
  const int32_t toTimeIn_;
  QComboBox* status_;
  QLineEdit* from_;
  QLineEdit* to_;
  QComboBox* bkgType_;
  QComboBox* isCase_;
};

// The dialog at 10 points and at 13 points (for a caller whose scale
// numerator is above 12); true when it ended with Change.
bool ShowChangeBookingDetail(QWidget* owner, TBookingDetail& block);
bool ShowChangeBookingDetailLarge(QWidget* owner, TBookingDetail& block);

}  // namespace qb
