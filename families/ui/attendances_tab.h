#pragma once
// The customer page's "CCMS Attendances" tab: the attendance records the
// service submits to CCMS for the family's children, the versions CCMS
// returned for the selected one and its entitlement adjustments (CPOFRs),
// with querying, resubmitting, viewing, relinquishing CCB/CCR and the
// CPOFR commands. Everything runs in the page's thread.

#include <QMetaObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "families/ui/ccms_sheet.h"

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace qb {

class TIDNameList;
class TTextWidths;
struct TCPOFRQueryRec;

class TAttendancesTab : public TCCMSSheet {
 public:
  TAttendancesTab(TCustomerFrame& frame, TVyDataModule& gateway, QWidget* sheet);
  ~TAttendancesTab();

  QTreeWidget* lvwAttRecs;
  QPushButton* btnQueryAttendance;
  QPushButton* btnCancelAttendance;
  QPushButton* btnCPOFR;
  QPushButton* btnViewAttendance;
  QPushButton* Button1;
  QTabWidget* pgctlHistory;
  QTreeWidget* lvwAttHist;
  QTreeWidget* lvwCPOFR;
  QWidget* pnlCPOFRButtons;
  QPushButton* btnViewCPOFR;
  QPushButton* btnQueryCPOFR;
  QPushButton* btnCancelCPOFR;

  // The selected record (0: none), kept across reloads.
  int32_t SelAttRecNo = 0;
  // The newest version time of the family's records when last loaded.
  int32_t AttendancesStamp = 0;

  // The page's refresh for this tab: loads the records for another family
  // or when the family's records changed on the server.
  void Refresh();

  void LoadAttendanceRecords();
  void LoadAttendanceHistory(int32_t recordNo);
  void LoadEntitlementAdjustments(int32_t recordNo);
  void lvwAttRecsSelectItem();
  void btnQueryAttendanceClick();
  void btnCancelAttendanceClick();
  void btnViewAttendanceClick();
  void lvwAttRecsDblClick();
  void lvwAttHistDblClick();
  void btnCPOFRClick();
  void btnQueryCPOFRClick(bool byButton);
  void btnCancelCPOFRClick();
  void Button1Click();

 private:
  // A version as the history rows keep it.
  struct TVersion {
    int32_t Updated = 0;
    bool CCBIneligible = false;
  };

  void AttachSelection(bool attached);
  // The newest AttendanceHistory time of the family's records (0: none).
  int32_t AttendanceStamp();
  const TShortStringList& Children();
  int32_t SelectedRecordNo() const;
  int32_t SelectedCPOFRID() const;
  void ClearRecords();
  void ReloadDetails(int32_t recordNo);
  void ReloadAdjustments(int32_t recordNo);
  void ShowDetails(int32_t recordNo, int32_t historyKey, bool scaled);
  void SendCPOFRQuery(const TCPOFRQueryRec& query);

  QMetaObject::Connection selection_;
  std::unique_ptr<TShortStringList> children_;
  int32_t childrenFor_ = -1;
  std::vector<TVersion> versions_;
  std::unique_ptr<TIDNameList> statuses_;
  std::unique_ptr<TIDNameList> advanceStatuses_;
  std::unique_ptr<TIDNameList> cpofrStatuses_;
  // The lists' text widths, measured once while the tab lasts.
  std::unique_ptr<TTextWidths> recordWidths_;
  std::unique_ptr<TTextWidths> historyWidths_;
};

}  // namespace qb
