#pragma once
// The IS Cases page: the service's IS cases as CCMS reported them, the
// selected case's details, support hours, care hours, children and their
// allowed days ("More Details"), its care weeks and carer timings ("Carer
// Timings") and its claims ("ISCase Claims"). "Query" asks CCMS to refresh
// the cases matching chosen criteria. Everything shown is read from the
// server; nothing is kept between activations.

#include <QMetaObject>
#include <memory>

#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "server/lookup_lists.h"
#include "shell/page_frame.h"

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TLocations;
class TRListBox;
class TVyDataModule;

class TISCasesFrame : public TPageFrame {
  Q_OBJECT

 public:
  TISCasesFrame(QWidget* owner, TVyDataModule& gateway);
  ~TISCasesFrame() override;

  QPushButton* btnQueryISCases;
  QTreeWidget* lvwISCases;
  QTreeWidget* lvwISCaseDetails;
  QTabWidget* PageControl1;
  QTreeWidget* lvwSupportHours;
  QTreeWidget* lvwCareHours;
  QTreeWidget* lvwChildrenOnISCase;
  QTreeWidget* lvwChildDays;
  // Carer Timings
  QCheckBox* chkWeekCompleted;
  TRListBox* lbxCareWeeks;
  QMenu* pmCareWeeks;
  QAction* miAbortISCaseClaim;
  QPushButton* btnAddCarePeriod;
  QPushButton* btnDeleteCarePeriod;
  QTreeWidget* lvwCarePeriods;
  // ISCase Claims
  QPushButton* btnCreateClaim;
  QPushButton* btnQueryISCaseClaim;
  QPushButton* btnCancelISClaim;
  QTreeWidget* lvwISCaseClaims;

  // Lookups, filled by Activate and emptied by Deactivate.
  TIDNameList PaymentTypes;
  TIDNameList SupportPeriods;
  TIDNameList ClaimStatuses;
  TShortStringList CaseStatuses;
  TShortStringList CaseTypes;
  TShortStringList PersonnelNames;
  std::unique_ptr<TLocations> Locations;
  TIntegerList CompletedWeeks;
  int32_t SelectedCase = 0;
  int32_t CurrentWeek = 0;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;

  void lvwISCasesSelectItem(QTreeWidgetItem* item, bool selected);
  void lvwChildrenOnISCaseSelectItem(QTreeWidgetItem* item, bool selected);
  void btnQueryISCasesClick();
  // ISCase Claims
  void btnCreateClaimClick();
  void btnQueryISCaseClaimClick();
  void btnCancelISClaimClick();
  // Carer Timings
  void lbxCareWeeksClick();
  void chkWeekCompletedClick();
  void ApplicationEvents1Idle();
  void btnAddCarePeriodClick();
  void btnDeleteCarePeriodClick();
  void miAbortISCaseClaimClick();

 private:
  QWidget* BuildMoreDetailsTab();
  QWidget* BuildCarerTimingsTab();
  QWidget* BuildClaimsTab();
  void ClearLookups();
  void LoadLookups();
  void LoadCaseList();
  void LoadCaseDetails(int32_t isCaseDBID);
  void LoadSupportHours(int32_t isCaseDBID);
  void LoadCareHours(int32_t isCaseDBID);
  void LoadChildren(int32_t isCaseDBID);
  void LoadChildDays(int32_t isCaseDBID, int32_t childID);
  void LoadCareWeeks(int32_t isCaseDBID);
  void LoadCarePeriods(int32_t isCaseDBID, int32_t weekEnd);
  void LoadClaims(int32_t isCaseDBID);
  // The selected row's object (the first column's), 0 for none.
  static int32_t SelectedObject(const QTreeWidget* list);
  int32_t SelectedWeek() const;
  void SelectCase(int32_t isCaseDBID);
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
  QMetaObject::Connection caseSelection_;
  QMetaObject::Connection weekCompletedClick_;
};

}  // namespace qb
