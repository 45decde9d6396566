#pragma once
// The "Fee Schedules" page: a tree of sites (when there are several), their
// session types, each type's fee schedules by start date and each
// schedule's family-category sub-schedules; the selected one is shown on
// the right. A saved schedule is never edited: New Fee Schedule and New Sub
// Schedule start an unsaved one, which Save sends to the server and Cancel
// drops; while it is unsaved no other node can be selected.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "server/fee_schedule.h"
#include "shell/page_frame.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TLocations;
class TVyDataModule;

// One tree node's item: 'L' site, 'S' session type, 'F' schedule, 'C'
// sub-schedule.
struct TFeeTreeItem {
  char Kind = 0;
  int32_t LocationID = 0;
  int32_t SessTypeID = 0;
  int32_t EffectiveDate = 0;
  uint8_t CareType = 0;
  int32_t CatID = 0;
  QTreeWidgetItem* Node = nullptr;
};

using TFeeTreeItems = std::vector<std::unique_ptr<TFeeTreeItem>>;

class TFeeScalesFrame : public TPageFrame {
  Q_OBJECT

 public:
  TFeeScalesFrame(QWidget* owner, TVyDataModule& gateway);
  ~TFeeScalesFrame() override;

  QTreeWidget* TreeView1;
  QPushButton* btnNewFeeScale;
  QPushButton* btnNewSubSchedule;
  QPushButton* btnPrintFeeScales;
  QPushButton* btnDeleteFeeSchedule;
  QPushButton* btnSave;
  QPushButton* btnCancel;
  QLabel* lblWarning;
  QLabel* lblNoFeeSchedule;
  QWidget* pnlMain;
  QLabel* lblSessionName;
  QLabel* lblEffDate;
  QLabel* lblTimeStart;
  QLabel* lblTimeEnd;
  QLabel* lblSessStdHours;
  QLabel* lblCareType;
  QWidget* pnlAbsences;
  QButtonGroup* rgAbsenceRule;
  QButtonGroup* rgLateCancellation;
  QButtonGroup* rgApprovedAbsences;
  QTabWidget* pcFees;
  QWidget* tabshtFees;
  QWidget* tabshtWeekly;
  QWidget* pnlFees;
  QButtonGroup* rgSessChargeBasis;
  // edtPermChild1..4 then edtCasChild1..4; the index is the edit's Tag.
  std::array<QLineEdit*, 8> FeeEdits{};
  QRadioButton* rbFlat;
  QRadioButton* rbStepped;
  QRadioButton* rbSessional;
  QRadioButton* rbDaily;
  QLabel* lblChildren;
  QWidget* pnlShortStays;
  QTreeWidget* lvwShortStays;
  QPushButton* btnAddShortStay;
  QPushButton* btnCreateWeeklyFees;
  QWidget* pnlWeekly;
  QTreeWidget* lvwWeeklyFees;
  QPushButton* btnAddWeeklyFee;
  QCheckBox* chkNoWklyCasDiscount;

  // The schedule shown (CatID above 0: a sub-schedule) with its chains.
  TFeeScheduleRec Rec;
  TFeeTreeItems SiteItems, SessTypeItems, ScheduleItems, SubScheduleItems;
  // The family categories above 0: descriptions with the CatID as data.
  TShortStringList Categories;
  std::unique_ptr<TLocations> Locations;
  bool MultiSite = false;
  bool Editing = false;
  QTreeWidgetItem* EditNode = nullptr;
  bool AddingWeekly = false;
  bool Deleting = false;
  bool NoSessTypesShown = false;
  bool Destroying = false;

  void Activate(HWND ownerWnd) override;
  bool CanLeave(bool prompt) override;
  void SetScale(int numerator) override;

  TFeeTreeItem* FindSite(int32_t locationID) const;
  TFeeTreeItem* FindSessType(int32_t sessTypeID) const;
  TFeeTreeItem* FindSchedule(int32_t sessTypeID, int32_t effectiveDate) const;
  TFeeTreeItem* FindSubSchedule(int32_t sessTypeID, int32_t effectiveDate, int32_t catID) const;
  static TFeeTreeItem* NodeItem(const QTreeWidgetItem* node);
  std::string CategoryName(int32_t catID) const;

  void TreeView1Change(QTreeWidgetItem* node);
  void LoadSchedule();
  void ShowSchedule();
  void ShowShortStays();
  void ShowWeeklyFees();

  void edtPermChild1Exit(int tag);
  void btnNewFeeScaleClick();
  void btnNewSubScheduleClick();
  void btnAddShortStayClick();
  void btnCreateWeeklyFeesClick();
  void btnAddWeeklyFeeClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnDeleteFeeScheduleClick();
  void EndEdit();

 private:
  void BuildControls();
  QWidget* BuildFeesTab();
  QWidget* BuildWeeklyTab();
  void BuildTree();
  void AttachTree(bool attach);
  void StartEditing(bool withAbsences);
  void SetFeeEditsFrame(bool raised);
  void SetChildCountBasis(uint8_t basis);
  QWidget* OwnerWidget();
  // The backdate message's closing sentence, from the settings file.
  static std::string SupportSentence();

  TVyDataModule& gateway_;
  bool treeAttached_ = false;
};

}  // namespace qb
