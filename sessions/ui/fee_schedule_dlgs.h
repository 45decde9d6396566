#pragma once
// The dialogs of the fee schedules page: a short-stay fee (SHORTSTAYDLG,
// SHORTSTAYDLG13 at the large font), a weekly fee (ADDWEEKLYFEESDLG), a new
// fee schedule's session type, start date and times (NEWFEESCALEDLG,
// NEWFEESCALEDLG13), the family category of a new sub-schedule
// (SELECTPARENTCATDLG) and the description of a new family category. Each
// writes its results into the caller's record, which the caller reads only
// when the dialog ended with its accepting button.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/short_string_list.h"
#include "platform/rtl/currency.h"
#include "shell/controls/template_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qb {

class TLocations;
class TMiniMask;
class TUpDown;
class TVyDataModule;

using TFourFees = std::array<Currency, 4>;

// Leaving a fee edit: a readable amount is shown as currency with two
// decimals, an unreadable one empties the edit, an empty edit stays empty.
void FormatFeeEdit(QLineEdit* edit);
// The edit's amount (a leading "$" and thousands separators ignored); false
// when empty or unreadable.
bool ReadFeeEdit(const QLineEdit* edit, Currency& fee);
// The fees of a row of edits up to the first that gives none; their count.
int ReadFeeRow(const std::array<QLineEdit*, 4>& edits, TFourFees& fees);

// A digits-only edit with wrapping arrows beside it: each click steps the
// edit's number by Step within [ArrowMin, ArrowMax], wrapping at either end;
// a held arrow steps by HeldStep. The number typed is not limited by the
// arrows' range.
struct TWrappingUpDown {
  QLineEdit* Edit = nullptr;
  TUpDown* Arrows = nullptr;
  int ArrowMin = 0;
  int ArrowMax = 0;
  int HeldStep = 1;
};

struct TShortStayDlgData {
  bool Stepped = false;
  float DurationHours = 0;
  int32_t PermCount = 0;
  TFourFees PermFees{};
  int32_t CasCount = 0;
  TFourFees CasFees{};
};

class TShortStayDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int {
    kHours = 103,
    kChildrenLabel = 104,
    kPermFirst = 106,
    kCasFirst = 111,
    kSave = 119,
    kHoursArrows = 120,
    kMinutes = 121,
    kMinutesArrows = 122,
  };

  TShortStayDlg(QWidget* owner, TShortStayDlgData& data, bool large);

  void SaveClick();

  TWrappingUpDown Hours;
  TWrappingUpDown Minutes;

 private:
  TShortStayDlgData& data_;
  std::array<QLineEdit*, 4> perm_{};
  std::array<QLineEdit*, 4> cas_{};
};

// True unless cancelled.
bool ShowShortStayDlg(QWidget* owner, TShortStayDlgData& data, bool large);

struct TWeeklyFeeDlgData {
  uint8_t TargetDays = 0;
  bool ShortWeekOnly = false;
  bool Stepped = false;
  int32_t FeeCount = 0;
  TFourFees Fees{};
  int32_t NormalCount = 0;
  TFourFees NormalFees{};
};

class TAddWeeklyFeesDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int {
    kTarget = 102,
    kTargetArrows = 103,
    kShortWeekOnly = 104,
    kFeeFirst = 106,
    kStepped = 120,
    kFlat = 121,
    kSave = 122,
  };

  TAddWeeklyFeesDlg(QWidget* owner, TWeeklyFeeDlgData& data);

  void SaveClick();

 private:
  void TargetStepped(bool up);

  TWeeklyFeeDlgData& data_;
  QLineEdit* edtTarget;
  TUpDown* udTarget;
  QCheckBox* chkShortWeekOnly;
  QRadioButton* rbStepped;
  std::array<QLineEdit*, 4> fees_{};
  int position_ = 5;
};

// True unless cancelled.
bool ShowAddWeeklyFeeDlg(QWidget* owner, TWeeklyFeeDlgData& data);

struct TNewFeeScaleData {
  int32_t SessTypeID = 0;
  int32_t LocationID = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  uint8_t CareType = 0;
  int32_t StartDate = 0;
  const TLocations* Locations = nullptr;
  bool MultiSite = false;
};

class TNewFeeScaleDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int {
    kSessType = 102,
    kStartDate = 104,
    kStartTime = 107,
    kFinishTime = 109,
    kCreate = 112,
    kSite = 113,
    kEndsNextDay = 114,
  };

  TNewFeeScaleDlg(QWidget* owner, TVyDataModule& gateway, TNewFeeScaleData& data, bool large);

  void CreateClick();

 private:
  void FillSessTypeCombo();
  void LoadSessTypeTimes();
  void ClearTimes();
  void SessTypeChosen(int index);
  void SiteChosen(int index);

  TVyDataModule& gateway_;
  TNewFeeScaleData& data_;
  QComboBox* cboSite;
  QComboBox* cboSessType;
  QLineEdit* edtStartDate;
  TMiniMask* StartDateMask;
  QLineEdit* edtStartTime;
  QLineEdit* edtFinishTime;
  QCheckBox* chkEndsNextDay;
};

// 112 (Create) or 2 (Cancel).
int RunNewFeeScaleDlg(QWidget* owner, TVyDataModule& gateway, TNewFeeScaleData& data, bool large);

class TSelectParentCatDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int { kCategory = 101 };

  // newCategory asks for a new category's description: false when cancelled.
  TSelectParentCatDlg(QWidget* owner, TShortStringList& categories,
                      std::function<bool(QWidget* owner, std::string& description)> newCategory);

 private:
  void CategoryChosen(int index);

  TShortStringList& categories_;
  std::function<bool(QWidget*, std::string&)> newCategory_;
  QComboBox* cboCategory;
};

// The chosen index (the list's former count for the entry it appended), or
// -1.
int ShowSelectParentCatDlg(QWidget* owner, TShortStringList& categories);

class TNewParentCatDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxDescription = 50;

  TNewParentCatDlg(QWidget* owner, std::string& description);

  QLineEdit* edtDescription;

 private:
  std::string& description_;
};

// 1 with the description entered, 0 when cancelled.
int ShowNewParentCatDlg(QWidget* owner, std::string& description);

}  // namespace qb
