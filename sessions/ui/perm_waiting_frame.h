#pragma once
// The permanent waiting list page: the children waiting for a permanent
// place, all of them or those of one session type, sorted by any column; a
// child is deleted from the list, printed in a summary or a detailed report,
// and edited on the second tab.
//
// The list is read by the page's background worker; one child is read by a
// TChildWaitingThread. The list view's items point into Waiting, so the view
// is rebuilt (posted WM_SHOWLIST) right after Waiting is replaced. The page
// waits for both loads before it is freed.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/short_string_list.h"
#include "sessions/child_waiting.h"
#include "shell/app_exception.h"
#include "shell/page_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TBackgroundWorker;
class TOrvMaskEdit;
class TToolTipManager;
class TVyDataModule;

class TPermWaitingFrame : public TPageFrame {
  Q_OBJECT

 public:
  TPermWaitingFrame(QWidget* owner, TVyDataModule& gateway);
  ~TPermWaitingFrame() override;

  // Bits of ChangedFlags: the changes the edits' own flags do not track.
  enum : int { cfNeeds = 1, cfPriority = 2, cfSessType = 4, cfDays = 8 };

  QTabWidget* PageControl1;
  QWidget* tabWaiting;
  QWidget* tabChildDetails;
  // First tab.
  QWidget* Panel4;
  QComboBox* cboSessTypesList;
  QTreeWidget* lvwWaiting;
  QPushButton* btnNew;
  QPushButton* btnView;
  QPushButton* btnDelete;
  QPushButton* btnPrintListing;
  QPushButton* btnPrint;
  TToolTipManager* ToolTipManager1;
  TBackgroundWorker* bgwGetWaiting;
  // Second tab.
  QLineEdit* edtFirstName;
  QLineEdit* edtLastName;
  TOrvMaskEdit* edtDOB;
  QLineEdit* edtGender;
  TOrvMaskEdit* edtDateApplied;
  QComboBox* cboSessTypes;
  TOrvMaskEdit* edtRequiredBy;
  QComboBox* cboPriority;
  QCheckBox* chkMon;
  QCheckBox* chkTue;
  QCheckBox* chkWed;
  QCheckBox* chkThu;
  QCheckBox* chkFri;
  QListWidget* chklstNeeds;
  QLineEdit* edtParentName;
  QLineEdit* edtHomePhone;
  QLineEdit* edtHomeAddress1;
  QLineEdit* edtHomeAddress2;
  QLineEdit* edtMobilePhone;
  QLineEdit* edtWorkPhone;
  QLineEdit* edtEmailAddress;
  QPlainTextEdit* mmoNote;
  QPushButton* btnSave;

  int SortColumn = 0;
  bool SortDescending = false;
  // Every session type's AbbrevName, the SessTypeID as data.
  TShortStringList SessTypeAbbrevs;
  TChildWaitingList Waiting;
  int32_t RequestedID = 0;
  int32_t EditingID = 0;
  std::string LastError;
  bool ErrorShowing = false;
  bool LoadingDetails = false;
  int ChangedFlags = 0;
  int32_t FilterSessTypeID = 0;

  void Activate(HWND ownerWnd) override;
  bool CanLeave(bool prompt) override;

  // The list view's items and their children, in the view's order.
  static TChildWaiting* ItemChild(const QTreeWidgetItem* item);
  QTreeWidgetItem* FindItem(int32_t childWaitingID) const;
  bool ListLoading() const;

  void cboSessTypesListSelect(int index);
  void lvwWaitingColumnClick(int column);
  void btnDeleteClick();
  void btnNewClick();
  void btnViewClick();
  void btnSaveClick();
  void btnPrintClick();
  void btnPrintListingClick();

  void StartDetailLoad();
  void ClearDetails();
  bool IsModified() const;
  void ClearModified();
  bool SaveNewChild(TChildWaiting* item);
  // Item: the child's list row; null takes the record of EditingID.
  void SaveChanges(QTreeWidgetItem* item);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWaitingTab();
  void BuildDetailsTab();
  QLineEdit* AddEdit(const char* name, int maxLength);
  TOrvMaskEdit* AddDateEdit(const char* name);
  void TrackChanges(QObject* edit);
  QWidget* OwnerWidget();
  // A failure of a command or handler goes to the application's error box.
  template <class F>
  void Guarded(F f) {
    try {
      f();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }

  void bgwGetWaitingWork();
  void bgwGetWaitingWorkComplete();
  void WMShowList();
  void WMLoadError();
  void WMShowDetails(std::unique_ptr<TChildWaitingFull> full);
  void DetailLoadDone();
  void SortList();
  void FillItem(QTreeWidgetItem* item, const TChildWaiting& child, int32_t today);
  bool PageControl1Changing();
  // Save, or Yes on leaving the tab: false (after the box) without names
  // and a session type.
  bool SaveDetails();
  std::string SessTypeAbbrev(int32_t sessTypeID) const;
  uint8_t DaysTicked() const;
  uint8_t NeedsTicked() const;

  TVyDataModule& gateway_;
  std::unique_ptr<TChildWaitingThread> detailThread_;
  // The worker's list while it loads.
  std::unique_ptr<TChildWaitingList> loadingList_;
  std::set<const QObject*> modifiedEdits_;
  bool fillingDetails_ = false;
};

}  // namespace qb
