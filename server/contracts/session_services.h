/*
 * Describes the session contract as data: structs list their members together with a type
 * namespace, and operations pair a signature with parameter names in the same order. Fee schedules
 * are the deepest message, nesting short stays and weekly fees that each carry their own fee list.
 * Dates, times and identifiers are all int32_t, so the compiler cannot catch two of them being
 * swapped. The parameter names are strings held in the contract, so spellings such as "inclusive"
 * and "strReason" have to stay exact.
 */
#pragma once
// ISessionServices: terms and periods, session types, sites, sessions, public
// holidays, fee schedules and session navigation.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct VyPeriod {
  int32_t Year = 0;
  int32_t Term = 0;
  std::string PeriodType;
  QB_SOAP_STRUCT(VyPeriod, kSessionServicesTypes, Year, Term, PeriodType);
};

struct VyTermDates {
  int32_t YearNo = 0;
  int32_t TermNo = 0;
  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  QB_SOAP_STRUCT(VyTermDates, kSessionServicesTypes, YearNo, TermNo, FirstDay, LastDay);
};

using TermDatesArray = std::vector<VyTermDates>;

// Struct form of the list, returned by GetNewPresetTermDates. SaveTermsList takes the bare
// TermDatesArray instead, so a caller passes on the TermDates member and not this wrapper.
struct VyTermDatesArray {
  TermDatesArray TermDates;
  QB_SOAP_STRUCT(VyTermDatesArray, kSessionServicesTypes, TermDates);
};

// Has no identifier field; AddSessionType takes this record and returns an int32_t.
struct VyNewSessionType {
  std::string SessionType;
  std::string AbbrevName;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  bool PrintStartTime = false;
  bool PrintEndTime = false;
  int32_t CareType = 0;
  int32_t LocationID = 0;
  int32_t MaxAttend = 0;
  bool Child02Incl = false;
  bool SchoolAgeIncl = false;
  bool Child2Only = false;
  bool Child3Up = false;
  QB_SOAP_STRUCT(VyNewSessionType, kSessionServicesTypes, SessionType, AbbrevName, StartTime,
                 EndTime, PrintStartTime, PrintEndTime, CareType, LocationID, MaxAttend,
                 Child02Incl, SchoolAgeIncl, Child2Only, Child3Up);
};

struct VyMaxPeriodDates {
  int32_t MaxTermDate = 0;
  int32_t MaxBreakDate = 0;
  int32_t MaxPeriodDate = 0;
  QB_SOAP_STRUCT(VyMaxPeriodDates, kSessionServicesTypes, MaxTermDate, MaxBreakDate, MaxPeriodDate);
};

using VyFeesArray = std::vector<soap::Decimal>;

// Fees have no key of their own, so only their position in the list tells them apart and
// reordering changes the meaning. Short stays, weekly fees and both child lists of a fee scale use
// this type, so a change here reaches all of them.
struct VyFees {
  VyFeesArray Fees;
  QB_SOAP_STRUCT(VyFees, kSessionServicesTypes, Fees);
};

struct VyShortStayRec {
  soap::Decimal Duration;
  int32_t BkgType = 0;
  VyFees ChildFees;
  QB_SOAP_STRUCT(VyShortStayRec, kSessionServicesTypes, Duration, BkgType, ChildFees);
};

using VyShortStays = std::vector<VyShortStayRec>;

// The two uint8_t fields hold 0 to 255.
struct VyWeeklyFee {
  uint8_t ChildCountBasis = 0;
  uint8_t TargetCount = 0;
  bool ShortWeekOnly = false;
  VyFees ChildFees;
  QB_SOAP_STRUCT(VyWeeklyFee, kSessionServicesTypes, ChildCountBasis, TargetCount, ShortWeekOnly,
                 ChildFees);
};

using VyWeeklyFees = std::vector<VyWeeklyFee>;

// Carries a whole fee schedule in one message for SaveFeeSchedule. ShortStays and WeeklyFees may
// be empty lists, and each of their entries brings its own VyFees beside the PermChild and
// CasChild lists held here.
struct VyFeeScaleDetails {
  int32_t SessTypeID = 0;
  int32_t EffectiveDate = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t CatID = 0;
  // Narrower than the int32_t CareType in VyNewSessionType: assigning 300 here would keep only 44,
  // so check the range before copying a value across. The same limit holds for the other uint8_t
  // fields of this struct.
  uint8_t CareType = 0;
  uint8_t SessChargeBasis = 0;
  soap::Decimal StdHours;
  uint8_t AbsenceChargeBasis = 0;
  uint8_t LateCancBasis = 0;
  uint8_t ApprAbsenceBasis = 0;
  uint8_t ChildCountBasis = 0;
  bool NoWklyDiscForCasBkgs = false;
  VyFees PermChild;
  VyFees CasChild;
  VyShortStays ShortStays;
  VyWeeklyFees WeeklyFees;
  QB_SOAP_STRUCT(VyFeeScaleDetails, kSessionServicesTypes, SessTypeID, EffectiveDate, StartTime,
                 EndTime, CatID, CareType, SessChargeBasis, StdHours, AbsenceChargeBasis,
                 LateCancBasis, ApprAbsenceBasis, ChildCountBasis, NoWklyDiscForCasBkgs, PermChild,
                 CasChild, ShortStays, WeeklyFees);
};

struct VyNavSession {
  int32_t SessDate = 0;
  int32_t SessTypeID = 0;
  int32_t LocationID = 0;
  bool RollMarked = false;
  int32_t SessLastModified = 0;
  QB_SOAP_STRUCT(VyNavSession, kSessionServicesTypes, SessDate, SessTypeID, LocationID, RollMarked,
                 SessLastModified);
};

// Result type for lookups that may find nothing. NavSession is a plain member and is present
// either way, so test HasResult first: with HasResult false a default-built NavSession is all
// zeros, which looks like a session with date 0.
struct VyNavResult {
  bool HasResult = false;
  VyNavSession NavSession;
  QB_SOAP_STRUCT(VyNavResult, kSessionServicesTypes, HasResult, NavSession);
};

struct ISessionServices {
  soap::InterfaceInfo info{"ISessionServices", std::string(kSessionServicesOps),
                           std::string(kSessionServicesTypes), soap::HeaderKind::Service};

  // FirstPeriod is passed as a whole VyPeriod, so year, term and period type travel together as
  // one argument.
  QB_SOAP_OP(GetNewPresetTermDates, VyTermDatesArray(int32_t, VyPeriod, bool), "State",
             "FirstPeriod", "inclusive");
  QB_SOAP_OP(SaveTermsList, void(std::string, TermDatesArray), "PeriodType", "Terms");
  QB_SOAP_OP(AddSessionType, int32_t(VyNewSessionType), "NewSessionType");
  // not called by the client
  QB_SOAP_OP(GetSessionTypes, std::string(int32_t), "LocationID");
  QB_SOAP_OP(AddNewLocation, int32_t(std::string, std::string, std::string, std::string, int32_t),
             "Location", "SiteAbbrev", "PostCode", "RegCarerCRN", "SiteType");
  // The result type is void and MaxPeriodDates is the one parameter of this interface wrapped in
  // soap::Var, so it needs different handling from the plain value parameters.
  QB_SOAP_OP(AddPresetPeriods, void(int32_t, soap::Var<VyMaxPeriodDates>), "State",
             "MaxPeriodDates");
  QB_SOAP_OP(AddPresetPubHols, bool(int32_t, int32_t), "State", "MinStart");
  QB_SOAP_OP(GetSessionDates, std::string(int32_t, int32_t, int32_t), "SessTypeID", "StartDate",
             "EndDate");
  QB_SOAP_OP(GetRollsMarked, std::string(int32_t, int32_t, int32_t), "SessTypeID", "StartDate",
             "EndDate");
  QB_SOAP_OP(GetPubHolDates, std::string(int32_t, int32_t), "StartDate", "EndDate");
  // SessDates is one string, so a single call can name several dates for the session type.
  QB_SOAP_OP(AddNewSessions, void(int32_t, std::string), "SessTypeID", "SessDates");
  QB_SOAP_OP(GetClashingSessions, std::string(int32_t, int32_t, int32_t, int32_t), "SessionDate",
             "SessTypeID", "StartTime", "EndTime");
  // Takes the arguments of GetClashingSessions plus LocationID in third place, ahead of the times.
  // A call copied from the other operation would need that argument inserted, not appended.
  QB_SOAP_OP(GetReplacedSessions, std::string(int32_t, int32_t, int32_t, int32_t, int32_t),
             "SessionDate", "SessTypeID", "LocationID", "StartTime", "EndTime");
  // ReplacedSessions has the same string type as the result of GetReplacedSessions.
  QB_SOAP_OP(MoveBookings, int32_t(int32_t, int32_t, std::string), "SessionDate", "SessTypeID",
             "ReplacedSessions");
  QB_SOAP_OP(DeleteSessions, int32_t(int32_t, std::string), "SessTypeID", "SessionDates");
  QB_SOAP_OP(IsMultisite, bool());
  QB_SOAP_OP(GetShortStayDurations, std::string(int32_t, int32_t, int32_t), "SessTypeID",
             "StartDate", "EndDate");
  QB_SOAP_OP(SaveFeeSchedule, void(VyFeeScaleDetails), "FSDetails");
  // Names a schedule by three of the fields in VyFeeScaleDetails, with EffectiveDate between the
  // two identifiers.
  QB_SOAP_OP(DeleteFeeSchedule, void(int32_t, int32_t, int32_t), "SessTypeID", "EffectiveDate",
             "CatID");
  QB_SOAP_OP(GetSessTypesForDate, std::string(int32_t), "SessionDate");
  // Returns a bare VyNavSession without a HasResult flag, unlike the three navigation operations
  // that follow.
  QB_SOAP_OP(FindSession, VyNavSession(int32_t, int32_t), "SessionDate", "SessTypeID");
  QB_SOAP_OP(FirstOfDate, VyNavResult());
  // Takes the date and session type of a known session as the starting point, as FindPrevSession
  // does; FirstOfDate needs no starting point.
  QB_SOAP_OP(FindNextSession, VyNavResult(int32_t, int32_t), "SessionDate", "SessTypeID");
  QB_SOAP_OP(FindPrevSession, VyNavResult(int32_t, int32_t), "SessionDate", "SessTypeID");
  QB_SOAP_OP(AddPublicHoliday, bool(int32_t, std::string), "PubHolDate", "strReason");

  static const ISessionServices& Get();
};

}  // namespace qb::contracts
