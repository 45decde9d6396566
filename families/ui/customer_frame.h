#pragma once
// The customer page: one family at a time, chosen in the top bar and the
// record navigator, its data on nine tabs filled in the background when a
// tab shows another family than the current one.

#include <QPointer>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "families/family_lists.h"
#include "shell/page_frame.h"
#include "shell/page_registry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qb {

class TArrowButton;
class TLocations;
class TSummaryPageThread;
class TToolTipManager;
class TVyDataModule;
class TWinMsgEvent;
struct TFamSummary;

class TCustomerFrame : public TPageFrame {
  Q_OBJECT

 public:
  TCustomerFrame(QWidget* owner, TVyDataModule& gateway);
  ~TCustomerFrame() override;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void PageShowing(bool showing) override;

  // Top bar.
  QWidget* Panel1;
  QComboBox* cboCustomers;
  QPushButton* spbtnActive;
  QPushButton* spbtnAll;
  QPushButton* spbtnNew;
  QPushButton* btnDelete;
  QPushButton* btnPrint;
  QPushButton* btnFind;
  // Navigator.
  QGroupBox* pnlNavigator;
  TArrowButton* arwbtnFirst;
  TArrowButton* arwbtnPrev;
  TArrowButton* arwbtnNext;
  TArrowButton* arwbtnLast;
  QLineEdit* edtRecNum;
  QLabel* lblRecordCount;
  QLabel* lblSortOrder;
  QPushButton* btnSortOrder;
  // Tabs, each known by its "Tag" property.
  QTabWidget* PageControl1;
  QWidget* pgSummary;
  QWidget* pgParents;
  QWidget* pgChildren;
  QWidget* pgBookings;
  QWidget* pgContacts;
  QWidget* pgAcctHist;
  QWidget* pgCCB;
  QWidget* pgEnrolments;
  QWidget* pgAttendances;
  // Summary tab.
  QWidget* pnlSummary;
  QGroupBox* grpFamilyDetails;
  QLineEdit* edtFamilyName;
  QLineEdit* edtBPAYCustRef;
  QLineEdit* edtAccountName;
  QLineEdit* edtHomePhone;
  QLineEdit* edtHAddress1;
  QLineEdit* edtHAddress2;
  QPushButton* spbtnCopyHAddress;
  QLineEdit* edtMAddress1;
  QLineEdit* edtMAddress2;
  QLineEdit* edtMMobile;
  QLineEdit* edtEmailAddresses;
  QCheckBox* chkEmailInvoice;
  QTreeWidget* lvwChildren;
  QPushButton* btnChangeStatus;
  QTreeWidget* lvwParentNotes;
  QPushButton* btnAddParentNote;
  QPushButton* edtEditParentNote;
  QPushButton* btnDeleteParentNote;
  QComboBox* cboDistribChild;
  // Customer tab.
  QLabel* lblEzidebitUser;
  // Hints on the family fields, registered again on every activation.
  TToolTipManager* ToolTipManager1;

  // Page state.
  int32_t ParentID = 0;
  int32_t ChildID = 0;
  TFamilyLists Lists;
  TIntegerList* NavList = nullptr;
  int SortOrder = soOrderAdded;
  bool ShowFullCC = false;
  bool UsesPelvoro = false;
  std::unique_ptr<TLocations> Locations;
  std::string ChildDocsRoot;
  bool ExitRefused = false;
  std::string ErrorText;
  bool ErrorShowing = false;
  bool Destroying = false;
  // "Copy Down" acts once per summary shown; each summary load re-arms it.
  bool CopyDownArmed = false;

  // Loads and the family each tab shows (0: none).
  bool SummaryLoading = false;
  std::unique_ptr<TSummaryPageThread> SummaryThread;  // while SummaryLoading
  int32_t SummaryShownFor = 0;
  int32_t CustomerShownFor = 0;
  int32_t ChildrenShownFor = 0;
  int32_t ContactsShownFor = 0;
  int32_t EnrolmentsShownFor = 0;
  int32_t CCBShownFor = 0;
  int32_t AcctHistShownFor = 0;
  int32_t BookingsShownFor = 0;
  int32_t AttendancesShownFor = 0;

  void RefreshPage();
  void LoadSummary();
  void ClearSummaryTab();
  // Any load running or waiting.
  bool LoadsPending() const;

  // The focused edit of the page when modified since its last save.
  QLineEdit* ModifiedActiveEdit() const;
  void RunExitHandler(QLineEdit* edit);

  // Handlers.
  void spbtnFilterClick(QPushButton* button);
  void cboCustomersSelect(int index);
  void cboCustomersChange();
  void tbtnNavBtnClick(int tag);
  void btnSortOrderClick();
  void spbtnNewClick();
  void edtFamilyNameExit();
  void btnFindClick();
  void btnDeleteClick();
  void btnAddParentNoteClick();
  void edtEditParentNoteClick();
  void btnDeleteParentNoteClick();
  bool PageControl1Changing();
  void PageControl1Change();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildTopBar();
  void BuildNavigator();
  void BuildTabs();
  void BuildSummaryTab(QWidget* sheet);
  void BuildCustomerTab(QWidget* sheet);
  void ApplyLockouts();
  void ChooseCurrentFamily();
  void PublishCurrentChild();
  void PostShown(bool shown);
  QWidget* OwnerWidget();
  int ActiveTag() const;
  QWidget* SheetByName(const std::string& name) const;

  void FillFamilyBox();
  void SelectFamilyBoxItem();
  void UpdateNavigator();
  void SetNavList(bool active);
  void SetCurrentFamily(int32_t parentID);
  void AddFamilyBoxItem(const std::string& text, int32_t parentID);
  void CreateFamily(const std::string& name);
  void RenameFamily(const std::string& name);

  void SummaryDone();
  void WMSummary(int32_t parentID, std::unique_ptr<TFamSummary> summary);
  void ShowSummary(const TFamSummary& summary);
  void WMCustError();
  int32_t SelectedNoteID() const;

  TVyDataModule& gateway_;
  QThreadPool loadWorkers_;
  std::map<QLineEdit*, std::function<void()>> exitHandlers_;
  // The family name as last shown or saved, put back when a blank one is refused.
  std::string savedFamilyName_;
  bool summaryAgain_ = false;
  bool filterBusy_ = false;
  int approvedTab_ = -1;
  int shownTab_ = 0;
  bool revertingTab_ = false;
};

// The page as the main menu opens it ("TCustomerFrame"), on that gateway.
TPageClass CustomerFramePageClass(TVyDataModule& gateway);

}  // namespace qb
