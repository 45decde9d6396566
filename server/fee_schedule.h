#pragma once
// The fee schedule the fee schedules page fills and hands to
// SaveFeeSchedule; the page owns it and its chains.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/rtl/currency.h"

namespace qb {

// Fees per number of children; Count of them are in use.
struct TChildFees {
  static constexpr int kMax = 4;
  int32_t Count = 0;
  std::array<Currency, kMax> Fees{};
};

struct TShortStayEntry {
  float Duration = 0;
  int32_t BkgType = 0;
  TChildFees ChildFees;
  std::unique_ptr<TShortStayEntry> Next;
};

struct TWeeklyFeeEntry {
  uint8_t ChildCountBasis = 0;
  uint8_t TargetCount = 0;
  bool ShortWeekOnly = false;
  TChildFees ChildFees;
  std::unique_ptr<TWeeklyFeeEntry> Next;
};

struct TFeeScheduleRec {
  int32_t SessTypeID = 0;
  int32_t EffectiveDate = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  uint8_t CareType = 0;
  int32_t CatID = 0;
  uint8_t SessChargeBasis = 0;
  float StdHours = 0;
  uint8_t AbsenceChargeBasis = 0;
  uint8_t LateCancBasis = 0;
  uint8_t ApprAbsenceBasis = 0;
  uint8_t ChildCountBasis = 0;
  bool NoWklyDiscForCasBkgs = false;
  TChildFees PermChildFees;
  TChildFees CasChildFees;
  std::unique_ptr<TShortStayEntry> ShortStays;
  std::unique_ptr<TWeeklyFeeEntry> WeeklyFees;
};

}  // namespace qb
