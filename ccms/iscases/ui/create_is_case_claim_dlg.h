#pragma once
// "Create IS Case Claim": the case's funding, id and type, and the claim's
// service provision, payment type (only those the case has support hours
// of), week ending and hours. Nothing is chosen or filled in at first.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qb {

class TLocations;
class TShortStringList;
class TVyDataModule;
struct TNewISCaseClaim;

class TCreateISCaseClaimDlg : public QDialog {
  Q_OBJECT

 public:
  TCreateISCaseClaimDlg(QWidget* owner, TVyDataModule& gateway);

  QLabel* lblFundingAbbrev;
  QLabel* lblISCaseId;
  QLabel* lblISCaseType;
  QComboBox* cboServiceProvision;
  QComboBox* cboISPaymentTypes;
  QLineEdit* edtWeekEnd;
  QLineEdit* edtHoursClaimed;

  int32_t ISCaseDBID = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ISPaymentTypeID = 0;

  // Shows the case (its first funding) and lists its payment types.
  void SetUp(int32_t isCaseDBID, const TLocations& locations, const TShortStringList& caseTypes);
  // The claim as entered; raises EConvertError when the hours are not a
  // number.
  TNewISCaseClaim NewClaim() const;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
