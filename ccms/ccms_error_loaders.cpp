/*
 * Reads five CCMS error tables and turns each row into display texts plus an optional message.
 * Enrolment and attendance errors first go into sorted lists, because child names, and for
 * attendance the record's child, care type and week, are gathered for the whole set before rows
 * are built; the rows follow the lists' order. Vacancies, claim and personnel errors are formatted
 * straight from the recordset, in the order it delivers them. Each loader fetches the locations
 * itself to label the care type, while the name lists for claims and personnel come from the
 * caller and may be null.
 */
#include "ccms/ccms_error_loaders.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "ccms/ccms_error_lists.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr char kEnrolmentErrorsSql[] = "SELECT * FROM EnrolmentErrors;";
constexpr char kAttendanceErrorsSql[] = "SELECT * FROM AttendanceErrors;";
// AddRecordKeys reads these columns by position, 0 to 4, so their order here and the indexes there
// must change together.
constexpr char kErrorRecordsSql[] =
    "SELECT AttendanceRecords.RecordNo, AttendanceRecords.ChildID, "
    "AttendanceRecords.LocationID, AttendanceRecords.CareType, AttendanceRecords.WeekEnd\r\n"
    "FROM AttendanceRecords\r\n"
    "WHERE (((AttendanceRecords.RecordNo) In (%s)));";
constexpr char kVacanciesErrorsSql[] = "SELECT * FROM VacanciesErrors;";
constexpr char kISClaimErrorsSql[] = "SELECT * FROM ISClaimWeekErrors;";
constexpr char kPersonnelErrorsSql[] = "SELECT * FROM UpdatePersonnelErrors;";

// What the direct tabs keep of a return error.
constexpr int kShortReturnErrorChars = 75;
constexpr int kISCaseIdChars = 15;
constexpr int kPaymentTypeChars = 30;
constexpr int kPersonChars = 100;

// Indexed by EnrolType, so the order matters: 1 is Formal, 4 is Service Level.
const char* const kEnrolTypeNames[] = {"(any)", "Formal", "Informal", "AMEP/Other",
                                       "Service Level"};

std::string Cut(const Field& field, int maxChars) {
  return CutToChars(field.AsString(), maxChars);
}

// Null and empty stay distinct here: null gives no message, an empty column gives an empty text.
// WholeMessage treats both as none.
std::optional<std::string> Message(const Field& field, int maxChars) {
  if (field.IsNull()) {
    return std::nullopt;
  }
  return Cut(field, maxChars);
}

// The message as the direct tabs keep it: whole, none when null or empty.
std::optional<std::string> WholeMessage(const Field& field) {
  if (field.IsNull() || field.AsString().empty()) {
    return std::nullopt;
  }
  return field.AsString();
}

// 3 gives AMEP/Other; a number outside the table, such as 5 or -1, is shown as digits rather than
// read past the array.
std::string EnrolTypeText(int32_t enrolType) {
  return enrolType >= 0 && enrolType < static_cast<int32_t>(std::size(kEnrolTypeNames))
             ? kEnrolTypeNames[enrolType]
             : std::to_string(enrolType);
}

struct TJobTypeName {
  char Code;
  const char* Name;
};

// The same letter can mean different jobs in the two tables: N is Create Enrolment here and Create
// Attendance below, so the caller must pass the table that fits its errors.
constexpr TJobTypeName kEnrolmentJobTypes[] = {{'F', "Formalise Enrolment"},
                                               {'N', "Create Enrolment"},
                                               {'Q', "Query Enrolment"},
                                               {'U', "Update Enrolment"}};
constexpr TJobTypeName kAttendanceJobTypes[] = {{'C', "Cancel Attendance"},
                                                {'N', "Create Attendance"}};

// Named by its first character; "Unknown(X)" with the whole code else.
template <size_t N>
std::string JobTypeText(const std::string& jobType, const TJobTypeName (&names)[N]) {
  // Code NXY matches on N alone. An unlisted X12 gives Unknown(X12), and an empty code, whose
  // first character is not examined, gives Unknown().
  for (const TJobTypeName& name : names) {
    if (!jobType.empty() && jobType[0] == name.Code) {
      return name.Name;
    }
  }
  return Format("Unknown(%s)", jobType);
}

// "Last, First" of the errors' children.
template <class TErrorList>
std::unique_ptr<TIDNameList> ChildNamesOf(TVyDataModule& gateway, const TErrorList& errors) {
  TIntegerList childIDs;
  for (const auto* error : errors) {
    // 0 stands for no child, as in an attendance error whose record was not found, so it is not
    // looked up.
    if (error->ChildID != 0) {
      childIDs.Add(error->ChildID);
    }
  }
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  return LoadChildNames(gateway, childIDs);
}

// A null list, which LoadISClaimErrors may pass on from its caller, gives an empty cell.
std::string NameOf(const TIDNameList* list, int32_t id, int maxChars) {
  return list ? CutToChars(LookupNameByID(*list, id, ""), maxChars) : std::string();
}

std::string ReturnCodeText(const Field& field) {
  return std::to_string(field.AsInteger());
}

std::unique_ptr<TEnrolmentErrorList> ReadEnrolmentErrors(TVyDataModule& gateway) {
  auto errors = std::make_unique<TEnrolmentErrorList>();
  ForEachRow(gateway, kEnrolmentErrorsSql, [&errors](Fields& f) {
    auto error = std::make_unique<TEnrolmentError>();
    error->LocationID = f["LocationID"].AsInteger();
    error->CareType = f["CareType"].AsInteger();
    error->ChildID = f["ChildID"].AsInteger();
    error->StartDate = f["StartDate"].AsInteger();
    error->CCMSTime = f["CCMSTime"].AsDateTime();
    // Texts are cut on reading, so the ordering by JobType sees at most three characters.
    error->JobType = Cut(f["JobType"], kErrorJobTypeChars);
    error->EnrolType = f["EnrolType"].AsInteger();
    error->ReturnCode = f["ReturnCode"].AsInteger();
    error->ReturnError = Cut(f["ReturnError"], kErrorReturnErrorChars);
    error->ReturnMessage = Message(f["ReturnMessage"], kErrorReturnMessageChars);
    errors->Add(std::move(error));
  });
  return errors;
}

std::unique_ptr<TAttendanceErrorList> ReadAttendanceErrors(TVyDataModule& gateway) {
  auto errors = std::make_unique<TAttendanceErrorList>();
  ForEachRow(gateway, kAttendanceErrorsSql, [&errors](Fields& f) {
    auto error = std::make_unique<TAttendanceError>();
    error->RecordNo = f["RecordNo"].AsInteger();
    error->CCMSTime = f["CCMSTime"].AsDateTime();
    error->JobType = Cut(f["JobType"], kErrorJobTypeChars);
    error->ReturnCode = f["ReturnCode"].AsInteger();
    error->ReturnError = Cut(f["ReturnError"], kErrorReturnErrorChars);
    error->ReturnMessage = Message(f["ReturnMessage"], kErrorReturnMessageChars);
    errors->Add(std::move(error));
  });
  return errors;
}

// Each error takes its record's child, funding and week.
void AddRecordKeys(TVyDataModule& gateway, TAttendanceErrorList& errors) {
  // The errors must not be empty: the SQL would then hold In (), which is no valid list.
  // LoadAttendanceErrors returns earlier in that case.
  TIntegerList recordNos;
  for (const TAttendanceError* error : errors) {
    recordNos.Add(error->RecordNo);
  }
  // Several errors can name one record, so the numbers are sorted and made unique before they go
  // into the query.
  recordNos.SetSorted(true);
  recordNos.SetUnique(true);
  TAttRecKeysList keys;
  ForEachRow(gateway, Format(kErrorRecordsSql, recordNos.GetCommaText()), [&keys](Fields& f) {
    auto key = std::make_unique<TAttendanceRecordKey>();
    key->RecordNo = f[0].AsInteger();
    key->ChildID = f[1].AsInteger();
    key->LocationID = f[2].AsInteger();
    key->CareType = f[3].AsInteger();
    key->WeekEnd = f[4].AsInteger();
    keys.Add(std::move(key));
  });
  // Changes listed errors in place, which keeps the order because CompareAttendanceErrors looks at
  // CCMSTime alone; a comparison using ChildID or WeekEnd would leave the list out of order. An
  // error with no matching key keeps its zeros.
  for (TAttendanceError* error : errors) {
    if (const TAttendanceRecordKey* key = keys.Find(error->RecordNo)) {
      error->ChildID = key->ChildID;
      error->LocationID = key->LocationID;
      error->CareType = key->CareType;
      error->WeekEnd = key->WeekEnd;
    }
  }
}

}  // namespace

TListRows LoadEnrolmentErrors(TVyDataModule& gateway) {
  const std::unique_ptr<TEnrolmentErrorList> errors = ReadEnrolmentErrors(gateway);
  TListRows rows;
  // An empty table returns before names and locations are fetched.
  if (errors->Empty()) {
    return rows;
  }
  const std::unique_ptr<TIDNameList> childNames = ChildNamesOf(gateway, *errors);
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  for (const TEnrolmentError* error : *errors) {
    // The cells are positional, with the message held apart from them.
    rows.push_back(
        {{DateTimeText12(error->CCMSTime),
          locations->CareTypeLabel(error->LocationID, error->CareType),
          JobTypeText(error->JobType, kEnrolmentJobTypes),
          LookupNameByID(*childNames, error->ChildID, ""), EnrolTypeText(error->EnrolType),
          DayNoToText(error->StartDate), std::to_string(error->ReturnCode), error->ReturnError},
         error->ReturnMessage});
  }
  return rows;
}

TListRows LoadAttendanceErrors(TVyDataModule& gateway) {
  const std::unique_ptr<TAttendanceErrorList> errors = ReadAttendanceErrors(gateway);
  TListRows rows;
  if (errors->Empty()) {
    return rows;
  }
  // Has to precede ChildNamesOf: until the keys are added each ChildID is 0, and no child would be
  // collected.
  AddRecordKeys(gateway, *errors);
  const std::unique_ptr<TIDNameList> childNames = ChildNamesOf(gateway, *errors);
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  for (const TAttendanceError* error : *errors) {
    rows.push_back({{DateTimeText12(error->CCMSTime),
                     locations->CareTypeLabel(error->LocationID, error->CareType),
                     JobTypeText(error->JobType, kAttendanceJobTypes),
                     LookupNameByID(*childNames, error->ChildID, ""), DayNoToText(error->WeekEnd),
                     std::to_string(error->ReturnCode), error->ReturnError},
                    error->ReturnMessage});
  }
  return rows;
}

TListRows LoadVacanciesErrors(TVyDataModule& gateway) {
  // Fetched before the query because the row callback uses it, so it is loaded even when the table
  // has no rows.
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  TListRows rows;
  ForEachRow(gateway, kVacanciesErrorsSql, [&](Fields& f) {
    // CCMSTime is read as a whole number from this table, hence LongTimeToText instead of the
    // DateTimeText12 used for enrolment and attendance rows.
    rows.push_back(
        {{LongTimeToText(f["CCMSTime"].AsInteger()), DayNoToText(f["WeekEnd"].AsInteger()),
          locations->CareTypeLabel(f["LocationID"].AsInteger(), f["CareType"].AsInteger()),
          ReturnCodeText(f["ReturnCode"]), Cut(f["ReturnError"], kShortReturnErrorChars)},
         WholeMessage(f["ReturnMessage"])});
  });
  return rows;
}

// Both name lists are borrowed for the call and either may be null: its column is then blank while
// the other cells are still filled.
TListRows LoadISClaimErrors(TVyDataModule& gateway, const TIDNameList* isCaseNames,
                            const TIDNameList* paymentTypeNames) {
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  TListRows rows;
  ForEachRow(gateway, kISClaimErrorsSql, [&](Fields& f) {
    rows.push_back(
        {{LongTimeToText(f["CCMSLT"].AsInteger()), DayNoToText(f["WeekEnd"].AsInteger()),
          locations->CareTypeLabel(f["LocationID"].AsInteger(), f["CareType"].AsInteger()),
          NameOf(isCaseNames, f["ISCaseDBID"].AsInteger(), kISCaseIdChars),
          NameOf(paymentTypeNames, f["ISPaymentTypeID"].AsInteger(), kPaymentTypeChars),
          ReturnCodeText(f["ReturnCode"]), Cut(f["ReturnError"], kShortReturnErrorChars)},
         WholeMessage(f["ReturnMessage"])});
  });
  return rows;
}

TListRows LoadPersonnelErrors(TVyDataModule& gateway, const TShortStringList* personnelNames) {
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  TListRows rows;
  ForEachRow(gateway, kPersonnelErrorsSql, [&](Fields& f) {
    // Tested as well as looked up below: 0, or a null personnelNames, gives an empty name, and a
    // found name is cut to 100 characters.
    const int32_t personID = f["PersonID"].AsInteger();
    rows.push_back(
        {{LongTimeToText(f["CCMSLT"].AsInteger()),
          locations->CareTypeLabel(f["LocationID"].AsInteger(), f["CareType"].AsInteger()),
          DayNoToText(f["DoE"].AsInteger()),
          personnelNames && personID != 0
              ? CutToChars(personnelNames->StringOfData(personID), kPersonChars)
              : std::string(),
          ReturnCodeText(f["ReturnCode"]), Cut(f["ReturnError"], kShortReturnErrorChars)},
         WholeMessage(f["ReturnMessage"])});
  });
  return rows;
}

}  // namespace qb
