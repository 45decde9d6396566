#pragma once
// The query dialogs of the IS case pages. Each opens with the service's
// funded approvals in its approval combo; choosing one lists that
// approval's IS cases (and, for claims, its claims). Nothing is chosen at
// first; every criterion is optional.

#include <QComboBox>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace qb {

class TIDNameList;
class TShortStringList;
class TVyDataModule;
struct TQueryISCase;
struct TQueryISCaseClaim;

// The approval combo (" ApprovalId:"): each funded approval's CCBApprovalId
// with LocationID * 256 + CareType as its object.
class TISApprovalCombo : public QComboBox {
  Q_OBJECT

 public:
  TISApprovalCombo(QWidget* parent, TVyDataModule& gateway);

  // The chosen approval; 0, 0 when none.
  int32_t LocationID = 0;
  int32_t CareType = 0;
  // Runs after the user chose an approval.
  std::function<void()> OnChosen;

 private:
  void Choose(int index);
};

// Fills the combo with the approval's IS cases (ISCaseId, ISCaseDBID),
// nothing chosen.
void FillApprovalISCases(QComboBox* combo, TVyDataModule& gateway, int32_t locationID,
                         int32_t careType);

// Refills the combo with the rows of the SELECT (id, text), nothing chosen.
void FillComboFromSql(QComboBox* combo, TVyDataModule& gateway, const std::string& sql);

// A query dialog's layout: its caption, the note that every criterion is
// optional, the form the caller fills with rows, then OK and Cancel.
QFormLayout* NewQueryLayout(QDialog* dialog, const char* caption);
// Sets the target to the chosen item's object whenever the user chooses.
void TrackChoice(QComboBox* combo, int32_t& target);

// Adds the list's entries (text, Data as object) whose Data is below the
// limit; nothing chosen.
void AddListEntries(QComboBox* combo, const TShortStringList& list, int32_t belowID = INT32_MAX);
// Adds only the list's entry whose Data is the id; nothing chosen.
void AddListEntry(QComboBox* combo, const TShortStringList& list, int32_t id);
void AddListEntries(QComboBox* combo, const TIDNameList& list);
// The object of the item chosen in the combo, 0 for none.
int32_t ChosenObject(const QComboBox* combo);
// The position of the item chosen plus one, 0 for none.
int32_t ChosenPosition(const QComboBox* combo);
// The long time of a date-time text, 0 when it is not one.
int32_t UpdatedSinceOf(const QLineEdit* edit);

// What the case query dialogs of both IS case pages share: the approval,
// the case (a combo of the dialog's own, refilled with the approval's cases
// when one is chosen), the case status, the dates and the case type.
class TCaseQueryDlg : public QDialog {
  Q_OBJECT

 public:
  TISApprovalCombo* cboApprovalID;
  QComboBox* cboISCaseStatuses;
  QLineEdit* edtStartDateFrom;
  QLineEdit* edtStartDateTo;
  QLineEdit* edtEndDateFrom;
  QLineEdit* edtEndDateTo;
  QLineEdit* edtUpdatedSince;
  QCheckBox* chkEndDateEmpty;
  QComboBox* cboISCaseTypes;

 protected:
  TCaseQueryDlg(QWidget* owner, TVyDataModule& gateway, const char* name, const char* caption);

  // Lays the criteria out in order in the form, the case combo second
  // under its caption; the dialog adds its own rows after them.
  void LayOutCriteria(const char* casesCaption, QComboBox* cases);
  // Refills the case combo from the SELECT (formatted with the approval's
  // LocationID and CareType) when an approval is chosen, keeping the case
  // chosen in chosenCase.
  void ListApprovalCases(QComboBox* cases, int32_t& chosenCase, const char* casesSql);
  // The date in the box, 0 when it is not a valid d/m/y date.
  static int32_t DateOf(const QLineEdit* edit);

  // The note, the rows of the criteria, then OK and Cancel.
  QFormLayout* Form;
  TVyDataModule& gateway_;
};

class TQueryISCaseDlg : public TCaseQueryDlg {
  Q_OBJECT

 public:
  TQueryISCaseDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboISCases;

  int32_t ISCaseDBID = 0;

  // The criteria as chosen: statuses and types by their position.
  void FillQuery(TQueryISCase& query) const;
};

class TQueryISCaseClaimDlg : public QDialog {
  Q_OBJECT

 public:
  TQueryISCaseClaimDlg(QWidget* owner, TVyDataModule& gateway);

  TISApprovalCombo* cboApprovalID;
  QComboBox* cboISCases;
  QComboBox* cboISCaseClaims;
  QComboBox* cboISCaseClaimStatuses;
  QComboBox* cboISCaseTypes;
  QLineEdit* edtWeekEnd;
  QLineEdit* edtUpdatedSince;

  int32_t ISCaseDBID = 0;
  int32_t ISCaseClaimDBID = 0;
  int32_t ISCaseTypeID = 0;

  // The criteria as chosen: the status by its position, the type by its id.
  void FillQuery(TQueryISCaseClaim& query) const;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
