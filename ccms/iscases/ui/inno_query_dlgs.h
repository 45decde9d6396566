#pragma once
// The query dialogs of the IS Innovative Cases page. Each opens with the
// service's funded approvals in its approval combo; choosing one lists
// that approval's innovative cases (and, for claims, their claims).
// Nothing is chosen at first; every criterion is optional.

#include <QDialog>
#include <cstdint>

#include "ccms/iscases/ui/is_query_dlgs.h"

class QLineEdit;

namespace qb {

class TRadioGroup;
struct TInnovativeCaseQueryRec;
struct TInnovativeCaseClaimQueryRec;

class TQueryInnoCaseDlg : public TCaseQueryDlg {
  Q_OBJECT

 public:
  TQueryInnoCaseDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboInnoCases;
  QComboBox* cboAcquittalStatuses;
  TRadioGroup* rgpExecuted;

  int32_t InnoCaseDBID = 0;

  // The criteria as chosen: the status and the acquittal status by their
  // position, Executed by the button's; the case type is not asked about.
  void FillQuery(TInnovativeCaseQueryRec& query) const;
};

class TQueryInnoCaseClaimDlg : public QDialog {
  Q_OBJECT

 public:
  TQueryInnoCaseClaimDlg(QWidget* owner, TVyDataModule& gateway);

  TISApprovalCombo* cboApprovalID;
  QComboBox* cboInnoCases;
  QComboBox* cboInnoCaseClaims;
  QComboBox* cboISCaseClaimStatuses;
  QLineEdit* edtUpdatedSince;

  int32_t InnoCaseDBID = 0;
  int32_t InnoCaseClaimDBID = 0;

  // The criteria as chosen: the status by its id.
  void FillQuery(TInnovativeCaseClaimQueryRec& query) const;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
