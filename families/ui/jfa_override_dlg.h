#pragma once
// The dialogs of a family's JFA overrides: the override of one child's JFA
// days at one funding for one week (template JFAOVERRIDEDLG), and the
// weekdays those days fall on (TSetJFADaysOfWeekDlg).

#include <QDialog>
#include <cstdint>

#include "shell/controls/template_dialog.h"

class QCheckBox;
class QComboBox;

namespace qb {

class TMiniMask;
class TVyDataModule;

struct TJFAOverrideParams {
  int32_t ParentID = 0;
  int32_t WeekEnd = 0;
  int32_t ChildID = 0;
  int32_t JFADays = 0;
  // LocationID * 256 + CareType.
  int32_t FundingKey = 0;
};

class TJFAOverrideDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kGroupId = 111;
  static constexpr int kChildCaptionId = 100;
  static constexpr int kFundingCaptionId = 101;
  static constexpr int kWeekEndCaptionId = 102;
  static constexpr int kChildId = 103;
  static constexpr int kFundingId = 104;
  static constexpr int kWeekEndId = 105;
  static constexpr int kDaysCaptionId = 106;
  static constexpr int kDaysId = 107;
  static constexpr int kSaveId = 110;

  TJFAOverrideDlg(QWidget* owner, TVyDataModule& gateway, TJFAOverrideParams& params);

 private:
  void SaveClick();

  TJFAOverrideParams& params_;
  QComboBox* cboChild_;
  QComboBox* cboFunding_;
  QComboBox* cboDays_;
  TMiniMask* weekEndMask_;
};

// True when the dialog ended with Save; params then hold the override.
bool ShowJFAOverrideDlg(QWidget* owner, TVyDataModule& gateway, TJFAOverrideParams& params);

class TSetJFADaysOfWeekDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSetJFADaysOfWeekDlg(QWidget* owner);

  // Weekday bits: 1 Monday, 2 Tuesday, 4 Wednesday, 8 Thursday, 16 Friday.
  void SetDays(int32_t bits);
  int32_t Days() const;

  QCheckBox* chkMonday;
  QCheckBox* chkTuesday;
  QCheckBox* chkWednesday;
  QCheckBox* chkThursday;
  QCheckBox* chkFriday;

 private:
  QCheckBox* Box(int day) const;
};

}  // namespace qb
