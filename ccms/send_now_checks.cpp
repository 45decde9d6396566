/*
 * Runs four checks over the database, each answering a filled box for the first problem it finds,
 * or nothing. The first two work as a pair through the caller's key list: CheckAuthorisedPersons
 * adds a key for each approval it reads, and CheckServiceDetails takes keys off as it meets their
 * rows, so it must come second and get the same list. The carer timings check builds its own list
 * of weeks and strikes weeks off until only unconfirmed, booked ones are left. The funding places
 * check leaves the comparison to SQL and only words the result.
 */
#include "ccms/send_now_checks.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "ccms/iscases/is_case_weeks.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

// An EndDate of 0 marks an approval that has not ended. A NULL EndDate fails the comparison too,
// so such a row is left out.
constexpr char kAuthPersonsSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.DefaultAuthPersonID\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.CareType)<>0) AND ((Funding.CCMSLoginName) Is Not Null) AND "
    "((Funding.CCMSPassword) Is Not Null) AND ((Funding.EndDate)=0));";
constexpr char kServiceDetailsSql[] =
    "SELECT ServiceDetails.LocationID, ServiceDetails.CareType, ServiceDetails.ServiceType\r\n"
    "FROM ServiceDetails;";
constexpr char kISCasesSql[] =
    "SELECT ISCases.ISCaseDBID, ISCases.StartDate, ISCases.EndDate, ISCases.ISCaseId\r\n"
    "FROM ISCases\r\n"
    "WHERE (((ISCases.StartDate)<%d));";
constexpr char kCompleteWeeksSql[] =
    "SELECT ISCaseCareWeeks.ISCaseDBID, ISCaseCareWeeks.WeekEnd\r\n"
    "FROM ISCaseCareWeeks\r\n"
    "WHERE (((ISCaseCareWeeks.WeekComplete)=True));";
// Takes four numbers: the case, the first and last day of the week, and the case again. The outer
// SELECT is there to give one row for the case, with the Exists result as its only column. A
// booking counts only when its session type has the location and care type of one of the case's
// fundings.
constexpr char kHasBookingsSql[] =
    "SELECT Exists (SELECT ISCaseFundings.ISCaseDBID FROM (ISCaseFundings INNER JOIN "
    "SessionTypes ON (ISCaseFundings.CareType = SessionTypes.CareType) AND "
    "(ISCaseFundings.LocationID = SessionTypes.LocationID)) INNER JOIN Bookings ON "
    "SessionTypes.SessTypeID = Bookings.SessTypeID WHERE (((ISCaseFundings.ISCaseDBID)=%d) AND "
    "((Bookings.SessionDate) Between %d And %d) AND "
    "((Bookings.ISCaseDBID)=[ISCaseFundings].[ISCaseDBID]))) AS HasBookings\r\n"
    "FROM ISCases\r\n"
    "WHERE (((ISCases.ISCaseDBID)=%d));";
// Groups the session types under their approval, so both the sum and the largest of their limits
// can be held against Places. The inner join drops approvals that have no session types, so those
// are not reported.
constexpr char kFundingPlacesSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.Places, Sum(SessionTypes.MaxAttend) AS "
    "SumOfMaxAttend, Max(SessionTypes.MaxAttend) AS MaxOfMaxAttend\r\n"
    "FROM Funding INNER JOIN SessionTypes ON (Funding.CareType = SessionTypes.CareType) AND "
    "(Funding.LocationID = SessionTypes.LocationID)\r\n"
    "GROUP BY Funding.LocationID, Funding.CareType, Funding.Places\r\n"
    "HAVING (((Sum(SessionTypes.MaxAttend))<[Funding].[Places])) OR "
    "(((Max(SessionTypes.MaxAttend))>[Funding].[Places]));";
constexpr char kLargestSessionSql[] =
    "SELECT SessionTypes.SessionType\r\n"
    "FROM SessionTypes\r\n"
    "WHERE (((SessionTypes.LocationID)=%d) AND ((SessionTypes.CareType)=%d) AND "
    "((SessionTypes.MaxAttend)=%d));";

const char kNoAuthPersonText[] =
    "You must used the \"Authorised Persons\" button to set which\r\nperson recorded as "
    "Personnel with CCMS is vouching for the\r\ncorrectness of the data being sent.";
const char kWrongApprovalText[] =
    "The CCB Approval Id you have entered against %s funding in\r\nthe Settings form should "
    "belong to the service type of \"%s\".\r\n\r\nPlease contact Tessaly Software for to with "
    "fixing this error.";
const char kNotCheckedText[] =
    "Please go to the Service Details form and query the service\r\nlabelled \"%s\" using the "
    "Query Service button.\r\n\r\nThis is needed to confirm that the correct CCB Approval Id "
    "and\r\nCCMS Logon information has been entered in the Settings form.";
const char kCarePeriodsText[] =
    "Carer Timings for ISCase: %s week ended %s\r\nhave not been confirmed.\r\n\r\nCannot send "
    "attendance records for children on IS Cases until\r\nthe carer(s) timings for the week are "
    "complete.";
// Takes places, approval label, session name and maximum, in that order. The text for too many
// places takes the label first, then the places, so the two argument lists are not
// interchangeable.
const char kTooFewPlacesText[] =
    "There are insufficient funding places (%d) recorded against the\r\nfunding approval "
    "\"%s\" to cover the maximum attendees\r\nthat have been set for \"%s\" (ie. max %d "
    "attendees).\r\n\r\nYou must either edit the funding approval's Places field, or "
    "change\r\nthe session's maximum attendees for the program to calculate vacancies.";
const char kTooManyPlacesText[] =
    "The number of places entered for the funding approval \"%s\" (%d)\r\nis more than the "
    "Maximum Places entered for sessions funded\r\nby that funding approval.\r\n\r\nYou must "
    "either edit the funding approval's Places field, or change\r\nthe session's maximum "
    "attendees for the program to calculate vacancies.";

// Packs an approval into one number that can be taken apart again: location 3 with care type 4
// gives 3 * 256 + 4 = 772, and 772 / 256 = 3, 772 % 256 = 4. This holds only while care types stay
// within 0 to 255.
constexpr int32_t kKeyBase = 256;
constexpr size_t kISCaseIdLength = 15;

// The service type CCMS gives an approval of the care type; none outside
// 1 to 5.
const char* ExpectedServiceType(int careType) {
  // The position is the care type less one, so 1 gives ASC and 4 gives LDC. Reordering the codes
  // would change what every approval is checked against.
  static const char* const kCodes[] = {"ASC", "BSC", "VAC", "LDC", "OCC"};
  return careType >= 1 && careType <= 5 ? kCodes[careType - 1] : nullptr;
}

// Texts of different length are unequal, as both end points are passed to std::equal. The
// characters are taken as unsigned because toupper is undefined for negative values other than
// EOF.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::toupper(x) == std::toupper(y);
  });
}

}  // namespace

// Keys are added to whatever the list already holds. A key left from an earlier run would later be
// reported as an approval without service details, so the caller should pass an empty list.
std::optional<TSendCheckBox> CheckAuthorisedPersons(TVyDataModule& gateway, TIntegerList& keys) {
  bool missing = false;
  ForEachRow(gateway, kAuthPersonsSql, [&](Fields& f) {
    keys.Add(IntOrZero(f["LocationID"]) * kKeyBase + IntOrZero(f["CareType"]));
    // Reading goes on after a missing person is found, because the key list has to be complete for
    // the next check.
    missing = missing || IntOrZero(f["DefaultAuthPersonID"]) == 0;
  });
  if (!missing) {
    return std::nullopt;
  }
  return TSendCheckBox{"No Authorised Person Set", kNoAuthPersonText, MB_ICONWARNING};
}

std::optional<TSendCheckBox> CheckServiceDetails(TVyDataModule& gateway,
                                                 const TLocations& locations, TIntegerList& keys) {
  std::optional<TSendCheckBox> mismatch;
  ForEachRow(gateway, kServiceDetailsSql, [&](Fields& f) {
    // Once a mismatch is recorded the remaining rows are passed over, so the first one is kept.
    // Their keys then stay on the list, which does no harm as the mismatch is answered before the
    // list is looked at.
    if (mismatch) {
      return;
    }
    const int32_t locationID = IntOrZero(f["LocationID"]);
    const int32_t careType = IntOrZero(f["CareType"]);
    const char* expected = ExpectedServiceType(careType);
    // With no expected code there is nothing to compare. The row also leaves its key on the list,
    // if there is one.
    if (!expected) {
      return;
    }
    if (!SameIgnoringCase(TextOrEmpty(f["ServiceType"]), expected)) {
      mismatch = TSendCheckBox{
          "Wrong CCB Approval Id",
          Format(kWrongApprovalText, locations.CareTypeLabel(locationID, careType), expected),
          MB_ICONWARNING};
      return;
    }
    // A row may belong to an approval that was never listed, such as an ended one. Its service
    // type is still checked, but there is no key to take off.
    const int index = keys.IndexOf(locationID * kKeyBase + careType);
    if (index >= 0) {
      keys.Delete(index);
    }
  });
  // A mismatch goes before an unchecked approval. With no mismatch and no keys left this returns
  // the empty optional, meaning the check passed.
  if (mismatch || keys.Count() == 0) {
    return mismatch;
  }
  const int32_t key = keys[0];
  return TSendCheckBox{
      "Service Details not Checked",
      Format(kNotCheckedText, locations.CareTypeLabel(key / kKeyBase, key % kKeyBase)),
      MB_ICONWARNING};
}

std::optional<TSendCheckBox> CheckISCaseCarerTimings(TVyDataModule& gateway,
                                                     int32_t cutOffWeekEnd) {
  TISCaseWeeksList weeks;
  ForEachRow(gateway, Format(kISCasesSql, cutOffWeekEnd), [&](Fields& f) {
    const int32_t endDate = IntOrZero(f["EndDate"]);
    // An open case runs to the cut-off, and an ended one to the week holding its end date, but
    // never past the cut-off.
    const int32_t last =
        endDate == 0 ? cutOffWeekEnd : std::min(WeekEndingSunday(endDate), cutOffWeekEnd);
    // Steps from one week end to the next. If the start falls in the week ending on day 107 and
    // the last is 121, the weeks are 107, 114 and 121. The cut-off must itself be a week end: with
    // 120 the loop would stop at 114.
    for (int32_t w = WeekEndingSunday(IntOrZero(f["StartDate"])); w <= last; w += 7) {
      auto week = std::make_unique<TISCaseWeek>();
      week->ISCaseDBID = IntOrZero(f["ISCaseDBID"]);
      week->WeekEnd = w;
      week->ISCaseId = TextOrEmpty(f["ISCaseId"]).substr(0, kISCaseIdLength);
      weeks.Add(std::move(week));
    }
  });
  if (weeks.Empty()) {
    return std::nullopt;
  }
  // The sort also settles which week the box names, since the first one left in the list is used
  // at the end.
  weeks.SortByCaseAndWeek();
  weeks.SetUnique(true);
  // Confirmed weeks are struck off before the bookings are looked up, as each week still listed
  // costs a query of its own. Confirmed weeks that are not in the list are ignored.
  ForEachRow(gateway, kCompleteWeeksSql, [&](Fields& f) {
    if (TISCaseWeek* done = weeks.Find(IntOrZero(f["ISCaseDBID"]), IntOrZero(f["WeekEnd"]))) {
      weeks.Remove(done);
    }
  });
  // Goes backwards because deleting an item moves the later ones down. Only weeks already dealt
  // with change place, so none is skipped.
  for (int i = weeks.Count() - 1; i >= 0; --i) {
    const TISCaseWeek& w = *weeks[i];
    // Stays false when the query gives no row, so such a week counts as not booked and is dropped.
    bool booked = false;
    ForEachRow(
        gateway,
        Format(kHasBookingsSql, w.ISCaseDBID, WeekStartMonday(w.WeekEnd), w.WeekEnd, w.ISCaseDBID),
        [&](Fields& f) { booked = f["HasBookings"].AsBoolean(); });
    if (!booked) {
      weeks.Delete(i);
    }
  }
  if (weeks.Empty()) {
    return std::nullopt;
  }
  const TISCaseWeek& first = *weeks[0];
  return TSendCheckBox{
      "IS Case Care Periods Incomplete",
      Format(kCarePeriodsText, first.ISCaseId, DayNoToText(first.WeekEnd).substr(0, 15)),
      MB_ICONWARNING};
}

std::optional<TSendCheckBox> CheckFundingPlaces(TVyDataModule& gateway,
                                                const TLocations& locations) {
  std::optional<TSendCheckBox> notice;
  ForEachRow(gateway, kFundingPlacesSql, [&](Fields& f) {
    if (notice) {
      return;
    }
    const int32_t locationID = IntOrZero(f["LocationID"]);
    const int32_t careType = IntOrZero(f["CareType"]);
    const int32_t places = IntOrZero(f["Places"]);
    const int32_t most = IntOrZero(f["MaxOfMaxAttend"]);
    const std::string label = locations.CareTypeLabel(locationID, careType);
    // With session maximums of 10 and 15, 12 places are too few (12 < 15) and 30 are too many (25
    // < 30), while 20 passes. Too few is tested first, so it is the one reported if both could
    // apply.
    if (places < most) {
      std::string session;
      // Several session types may share the largest limit. The first one with a name is shown.
      ForEachRow(gateway, Format(kLargestSessionSql, locationID, careType, most), [&](Fields& s) {
        if (session.empty()) {
          session = TextOrEmpty(s["SessionType"]);
        }
      });
      notice = TSendCheckBox{"Inconsistent Funding Places Entered",
                             Format(kTooFewPlacesText, places, label, session, most),
                             MB_ICONINFORMATION};
    } else if (IntOrZero(f["SumOfMaxAttend"]) < places) {
      notice = TSendCheckBox{"Inconsistent Funding Places Entered",
                             Format(kTooManyPlacesText, label, places), MB_ICONINFORMATION};
    }
  });
  return notice;
}

}  // namespace qb
