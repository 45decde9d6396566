#include "server/lookup_lists.h"

#include <cmath>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kSqlAuthorisedPersonNames = 64649;
constexpr int kSqlChildNames = 64690;
constexpr int kSqlDuplicateChildParents = 64913;

constexpr const char* kSqlCCMSMessageTypes =
    "SELECT MessageTypeID, MessageType FROM CCMSMessageTypes;";
constexpr const char* kSqlCCMSMessageSources = "SELECT SourceType, Source FROM CCMSMessageSources;";
constexpr const char* kSqlPaymentTypes = "SELECT PaymentTypeID, PaymentType FROM PaymentTypes;";
constexpr const char* kSqlAttendanceStatuses =
    "SELECT AttStatusID, AttendanceStatus FROM AttendanceStatuses;";
constexpr const char* kSqlAdvanceStatuses = "SELECT AdvStatusID, AdvStatus FROM AdvanceStatuses;";
constexpr const char* kSqlParentChildStatuses =
    "SELECT PCStatusID, ParentChildStatus FROM ParentChildStatuses;";
constexpr const char* kSqlEnrolmentStatuses = "SELECT StatusNo, Status FROM EnrolmentStatuses;";
constexpr const char* kSqlCCBTypes = "SELECT CCBTypeID, CCBType FROM CCBTypes;";
constexpr const char* kSqlAdditionalAbsenceReasons =
    "SELECT AdditAbsCode, AdditAbsReason\r\nFROM AdditionalAbsenceReasons;";
constexpr const char* kSqlServiceExemptions =
    "SELECT ServiceExemptID, ServiceExempt FROM ServiceExemptions;";
constexpr const char* kSqlISCases = "SELECT ISCaseDBID, ISCaseId FROM ISCases;";
constexpr const char* kSqlISCasesForChildren =
    "SELECT ISCases.ISCaseDBID, ISCases.ISCaseId\r\n"
    "FROM (ISCases INNER JOIN ISCaseFundings ON ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID) "
    "INNER JOIN ISCaseChildDays ON ISCases.ISCaseDBID = ISCaseChildDays.ISCaseDBID\r\n"
    "WHERE (((ISCaseFundings.LocationID)=%d) AND ((ISCaseFundings.CareType)=%d) AND "
    "((ISCases.StartDate)<=%d) AND ((ISCases.EndDate)>=%d) AND ((ISCaseChildDays.ChildID) In "
    "(%s)))\r\n"
    "GROUP BY ISCases.ISCaseDBID, ISCases.ISCaseId;";
constexpr const char* kSqlCCRMethods = "SELECT CCRMethodID, CCRMethod FROM CCRMethods;";
constexpr const char* kSqlISPaymentTypes =
    "SELECT ISPaymentTypeID, ISPaymentType FROM ISPaymentTypes;";
constexpr const char* kSqlISCaseClaimStatuses =
    "SELECT ISCaseClaimStatusID, ISCaseClaimStatus FROM ISCaseClaimStatuses;";
constexpr const char* kSqlCPOFRStatuses = "SELECT StatusID, StatusName FROM CPOFRStatuses;";
constexpr const char* kSqlLocationAbbrevs =
    "SELECT Locations.LocationID, Locations.SiteAbbrev\r\nFROM Locations;";
constexpr const char* kSqlParentChildren =
    "SELECT Child.ChildID, Child.FirstName\r\nFROM Child\r\nWHERE ((Child.ParentID)=%d);";
constexpr const char* kSqlPersonnelNames =
    "SELECT Personnel.PersonID, Personnel.FirstName, Personnel.LastName\r\nFROM Personnel\r\n"
    "WHERE ((Personnel.PersonID) In (%s));";

constexpr int kNameMax = 50;
constexpr int kFullNameMax = 100;

// Runs the SELECT and hands each row to the reader, in row order.
template <class RowReader>
void ReadRows(TVyDataModule& dm, const std::string& sql, RowReader&& read) {
  std::unique_ptr<Recordset> rs = dm.GetRecordset(sql);
  Fields& fields = rs->Fields();
  while (!rs->Eof()) {
    read(fields);
    rs->MoveNext();
  }
  rs->Close();
}

// A child's name part that was never given reads as empty: one such child
// must not stop a list of many from being named.
std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

std::unique_ptr<TShortStringList> NewIDShortStringList() {
  return std::make_unique<TShortStringList>(false);
}

}  // namespace

int TIDNameList::Add(std::string name, int32_t id) {
  items_.push_back({std::move(name), id});
  return Count() - 1;
}

void TIDNameList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError(Format("List index out of bounds (%d)", index));
  }
}

const std::string& TIDNameList::Name(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Name;
}

int32_t TIDNameList::ID(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].ID;
}

void TIDNameList::SetName(int index, std::string name) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].Name = std::move(name);
}

int TIDNameList::IndexOfID(int32_t id) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[static_cast<size_t>(i)].ID == id) {
      return i;
    }
  }
  return -1;
}

std::unique_ptr<TIDNameList> LoadIDNameList(TVyDataModule& dm, const std::string& sql) {
  auto list = std::make_unique<TIDNameList>();
  ReadRows(dm, sql, [&list](Fields& f) { list->Add(f[1].AsString(), f[0].AsInteger()); });
  return list;
}

std::unique_ptr<TIDNameList> LoadCCMSMessageTypes(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlCCMSMessageTypes);
}
std::unique_ptr<TIDNameList> LoadCCMSMessageSources(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlCCMSMessageSources);
}
std::unique_ptr<TIDNameList> LoadPaymentTypes(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlPaymentTypes);
}
std::unique_ptr<TIDNameList> LoadAttendanceStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlAttendanceStatuses);
}
std::unique_ptr<TIDNameList> LoadAdvanceStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlAdvanceStatuses);
}
std::unique_ptr<TIDNameList> LoadParentChildStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlParentChildStatuses);
}
std::unique_ptr<TIDNameList> LoadEnrolmentStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlEnrolmentStatuses);
}
std::unique_ptr<TIDNameList> LoadCCBTypes(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlCCBTypes);
}
std::unique_ptr<TIDNameList> LoadAdditionalAbsenceReasons(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlAdditionalAbsenceReasons);
}
std::unique_ptr<TIDNameList> LoadServiceExemptions(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlServiceExemptions);
}
std::unique_ptr<TIDNameList> LoadISCases(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlISCases);
}
std::unique_ptr<TIDNameList> LoadISCasesForChildren(TVyDataModule& dm, int32_t locationID,
                                                    int32_t careType, int32_t date,
                                                    const TIntegerList& childIDs) {
  return LoadIDNameList(dm, Format(kSqlISCasesForChildren, locationID, careType, date, date,
                                   childIDs.GetCommaText()));
}
std::unique_ptr<TIDNameList> LoadCCRMethods(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlCCRMethods);
}
std::unique_ptr<TIDNameList> LoadISPaymentTypes(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlISPaymentTypes);
}
std::unique_ptr<TIDNameList> LoadISCaseClaimStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlISCaseClaimStatuses);
}
std::unique_ptr<TIDNameList> LoadCPOFRStatuses(TVyDataModule& dm) {
  return LoadIDNameList(dm, kSqlCPOFRStatuses);
}

std::unique_ptr<TIDNameList> LoadLocationAbbrevs(TVyDataModule& dm) {
  auto list = std::make_unique<TIDNameList>();
  ReadRows(dm, kSqlLocationAbbrevs, [&list](Fields& f) {
    list->Add(f[1].IsNull() ? "N/A" : f[1].AsString(), f[0].AsInteger());
  });
  return list;
}

std::unique_ptr<TIDNameList> LoadChildNames(TVyDataModule& dm, const TIntegerList& childIDs) {
  auto list = std::make_unique<TIDNameList>();
  if (childIDs.Count() == 0) {
    return list;
  }
  TIntegerList duplicates;
  ReadRows(dm, Format(LoadStr(kSqlChildNames), childIDs.GetCommaText()),
           [&list, &duplicates](Fields& f) {
             const int32_t childID = f[0].AsInteger();
             list->Add(TextOrEmpty(f[2]) + ", " + TextOrEmpty(f[1]), childID);
             if (f[3].AsBoolean()) {
               duplicates.Add(childID);
             }
           });
  if (duplicates.Count() == 0) {
    return list;
  }
  duplicates.SetSorted(true);
  duplicates.SetUnique(true);
  ReadRows(dm, Format(LoadStr(kSqlDuplicateChildParents), duplicates.GetCommaText()),
           [&list](Fields& f) {
             if (f[1].IsNull()) {
               return;
             }
             const int index = list->IndexOfID(f[0].AsInteger());
             if (index >= 0) {
               list->SetName(index, Format("%s (%s)", list->Name(index),
                                           CutToChars(f[1].AsString(), kNameMax)));
             }
           });
  return list;
}

std::unique_ptr<TShortStringList> LoadParentChildren(TVyDataModule& dm, int32_t parentID) {
  auto list = NewIDShortStringList();
  ReadRows(dm, Format(kSqlParentChildren, parentID), [&list](Fields& f) {
    const std::string name = f[1].IsNull() ? "<blank>" : CutToChars(f[1].AsString(), kNameMax);
    list->AddWithData(name, f[0].AsInteger());
  });
  return list;
}

std::unique_ptr<TShortStringList> LoadAuthorisedPersonNames(TVyDataModule& dm) {
  auto list = NewIDShortStringList();
  ReadRows(dm, LoadStr(kSqlAuthorisedPersonNames), [&list](Fields& f) {
    list->AddWithData(CutToChars(f[1].AsString(), kFullNameMax), f[0].AsInteger());
  });
  return list;
}

std::unique_ptr<TShortStringList> LoadPersonnelNames(TVyDataModule& dm,
                                                     const TIntegerList& personIDs) {
  auto list = NewIDShortStringList();
  ReadRows(dm, Format(kSqlPersonnelNames, personIDs.GetCommaText()), [&list](Fields& f) {
    const std::string name =
        CutToChars(f[1].AsString(), kNameMax) + " " + CutToChars(f[2].AsString(), kNameMax);
    list->AddWithData(CutToChars(name, kFullNameMax), f[0].AsInteger());
  });
  return list;
}

std::string LookupNameByID(const TIDNameList& list, int32_t id, const std::string& defaultName) {
  if (id == 0) {
    return defaultName;
  }
  const int index = list.IndexOfID(id);
  return index < 0 ? std::string() : list.Name(index);
}

std::string LookupNameOrUnspecified(const TIDNameList& list, int32_t id) {
  const int index = list.IndexOfID(id);
  return index < 0 ? std::string("<unspecified>") : list.Name(index);
}

void DivMod(uint32_t dividend, uint16_t divisor, uint16_t& result, uint16_t& remainder) {
  if (divisor == 0) {
    throw EDivByZero();
  }
  const uint32_t quotient = dividend / divisor;
  if (quotient > 0xFFFF) {
    throw EIntOverflow();
  }
  result = static_cast<uint16_t>(quotient);
  remainder = static_cast<uint16_t>(dividend % divisor);
}

int DecimalsNeeded(int defaultDecimals, float value) {
  // Rounded down rather than toward zero, so -2.0 counts as whole.
  const double x = value;
  if (std::fabs(x - std::floor(x + 0.0001)) < 0.0001) {
    return defaultDecimals;
  }
  if (std::fabs(10 * x - std::floor(10 * x + 0.001)) < 0.001) {
    return 1;
  }
  if (std::fabs(100 * x - std::floor(100 * x + 0.01)) < 0.01) {
    return 2;
  }
  return 3;
}

std::string FirstLineMax50(std::string_view text) {
  std::string line = CutToChars(text, kNameMax);
  TrimPChar(line);
  const size_t cr = line.find('\r');
  if (cr != std::string::npos) {
    line.resize(cr);
  }
  return line;
}

}  // namespace qb
