#pragma once
// The CCB assessments of a family's children as the CCB tab lists them, the
// texts of their cells, and the statement that nominates the hours a parent
// uses on one of them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb {

class TIntegerList;
class TVyDataModule;

constexpr int kAsstTypeCCB = 0;
constexpr int kAsstTypeGCB = 2;
constexpr int kPercentColumns = 4;

// One Assessments row; identified by ChildID, LocationID, CareType,
// StartDate and AsstType.
struct TAssessmentRec {
  int32_t ChildID = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t StartDate = 0;
  int32_t AsstType = 0;
  int32_t EndDate = 0;
  double MaxCCBHours = 0;
  bool HasNominatedHours = false;
  double NominatedHours = 0;
  bool SchoolChild = false;
  int32_t ConfirmedUpTo = 0;
  // Child1..Child4 (0 when Null) and Unconfirmed1..Unconfirmed4.
  std::array<double, kPercentColumns> Child{};
  std::array<bool, kPercentColumns> Unconfirmed{};
};

struct TAssessmentsRead {
  // By StartDate, LocationID, CareType, ChildID, AsstType.
  std::vector<std::unique_ptr<TAssessmentRec>> Records;
  // The highest k (1 to 4) of a non-null Child<k> in any record; 0 for none.
  int HighestPctIndex = 0;
};

// The assessments other than type 1 of the children; none asked for no child.
TAssessmentsRead ReadAssessments(TVyDataModule& gateway, const TIntegerList& childIDs);

// "CCB", "GCB" or "UNK<type>".
std::string AsstTypeText(int asstType);
// Hours in general format, at most 4 significant digits: "36.5", "50".
std::string AsstHoursText(double hours);
// A percentage with two decimals and "%": "85.00%".
std::string AsstPercentText(double percent);
// Hours to the nearest whole hour, halves to the even one (36.5 is 36).
int WholeHours(double hours);

// What the nomination dialog is given and gives back.
struct TNomination {
  std::string ChildName;
  std::string FundingLabel;
  int32_t StartDate = 0;
  int MaxHours = 0;
  int NominatedHours = 0;
  bool Nominated = false;
};

// The nomination dialog's record for the assessment.
TNomination NominationOf(const TAssessmentRec& rec, std::string childName,
                         std::string fundingLabel);
// Whether the dialog's answer changes the assessment.
bool NominationChanged(const TAssessmentRec& rec, const TNomination& answer);
// The statement storing the answer: the assessment's own hours when it
// starts on that date, else a copy from the new date, keeping the
// confirmation when that date is before ConfirmedUpTo, unconfirmed
// otherwise. Only a CCB assessment (type 0) is ever touched.
std::string NominationSql(const TAssessmentRec& rec, const TNomination& answer);

}  // namespace qb
