#pragma once
// The IS Innovative Cases page: the service's innovative cases as CCMS
// reported them, the selected case's details and its claims. The two
// "Query" buttons ask CCMS to refresh cases or claims. It only reads and
// queries; everything shown is read from the server.

#include <QMetaObject>
#include <memory>

#include "core/short_string_list.h"
#include "shell/page_frame.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TLocations;
class TVyDataModule;
struct TInnovativeCaseClaimQueryRec;

class TInnoCasesFrame : public TPageFrame {
  Q_OBJECT

 public:
  TInnoCasesFrame(QWidget* owner, TVyDataModule& gateway);
  ~TInnoCasesFrame() override;

  QPushButton* btnQueryInnoCases;
  QTreeWidget* lvwInnoCases;
  QTreeWidget* lvwInnoCaseDetails;
  QPushButton* btnQueryInnoCaseClaims;
  QTreeWidget* lvwInnoCaseClaims;

  // Lookups, texts cut to 30 characters with the id as Data; filled by
  // Activate and emptied by Deactivate.
  TShortStringList CaseStatuses;
  TShortStringList CaseTypes;
  TShortStringList AcquittalStatuses;
  TShortStringList PaymentTypes;
  TShortStringList ClaimStatuses;
  std::unique_ptr<TLocations> Locations;
  int32_t SelectedCase = 0;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;

  void lvwInnoCasesSelectItem(QTreeWidgetItem* item, bool selected);
  void btnQueryInnoCasesClick();
  void btnQueryInnoCaseClaimsClick();

 private:
  void ClearLookups();
  void LoadCaseList();
  void LoadCaseDetails(int32_t innoCaseDBID);
  void LoadClaims(int32_t innoCaseDBID);
  // Sends the claim query: the claims reloaded when it succeeds, else the
  // failure shown.
  void SendClaimQuery(const TInnovativeCaseClaimQueryRec& query, const char* failure,
                      unsigned failureIcon);
  void SelectCase(int32_t innoCaseDBID);
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
  QMetaObject::Connection caseSelection_;
};

}  // namespace qb
