#include "sessions/child_records.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/child_list.h"

namespace qb {

namespace {

constexpr int kChildSql = 64930;
constexpr int kAllChildrenSql = 64958;
constexpr int kActiveChildrenSql = 64959;
constexpr int kSiteChildrenSql = 64928;
constexpr int kMaxAttendanceSql = 64233;
constexpr int kChildLocationsSql = 64562;
constexpr int kAllLocationsSql = 64573;
constexpr int kBookedSessTypesSql = 64569;
constexpr int kHasCCRSql = 64526;
constexpr int kNoLastNameText = 65000;
constexpr int kNameMax = 80;

// How a loader makes the display name of a row.
struct TNamingRule {
  bool noLastNameText;  // a null surname reads "<no last name>", else empty
  int lastNameMax;
  int firstNameMax;
};

constexpr TNamingRule kOneChild{true, 50, 50};
constexpr TNamingRule kAllChildren{false, 80, 15};
constexpr TNamingRule kActiveChildren{false, 80, 50};

int CompareByChildID(const TChildRecord* a, const TChildRecord* b) {
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

std::string DisplayName(Fields& fields, const TNamingRule& rule) {
  const Field& lastName = fields["LastName"];
  const Field& firstName = fields["FirstName"];
  std::string name;
  if (!lastName.IsNull()) {
    name = CutToChars(lastName.AsString(), rule.lastNameMax);
  } else if (rule.noLastNameText) {
    name = LoadStr(kNoLastNameText);
  }
  name += ", ";
  if (!firstName.IsNull()) {
    name += CutToChars(firstName.AsString(), rule.firstNameMax);
  }
  return CutToChars(name, kNameMax);
}

bool BoolOf(const Field& field) {
  return !field.IsNull() && field.AsBoolean();
}

std::unique_ptr<TChildRecord> ReadChild(Fields& fields, const TNamingRule& rule, bool readActive) {
  auto rec = std::make_unique<TChildRecord>();
  rec->ChildID = fields["ChildID"].AsInteger();
  rec->ParentID = fields["ParentID"].IsNull() ? 0 : fields["ParentID"].AsInteger();
  rec->Name = DisplayName(fields, rule);
  rec->Active = readActive ? BoolOf(fields["Active"]) : true;
  rec->DuplicateName = BoolOf(fields["DuplicateName"]);
  return rec;
}

// Reads the rows of the SQL into the list and resolves the duplicate names
// of the parents met.
void ReadChildren(TVyDataModule& gateway, TChildRecordList& list, const std::string& sql,
                  const TNamingRule& rule, bool readActive) {
  TIntegerList duplicateParents;
  duplicateParents.SetSorted(true);
  duplicateParents.SetUnique(true);
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    std::unique_ptr<TChildRecord> rec = ReadChild(rs->Fields(), rule, readActive);
    if (rec->DuplicateName) {
      duplicateParents.Add(rec->ParentID);
    }
    list.Add(std::move(rec));
  }
  rs->Close();
  if (duplicateParents.Count() > 0) {
    ResolveDuplicateNames(gateway, list, duplicateParents);
  }
}

// Adds field 0 of every row to the list.
int AddFirstFields(TVyDataModule& gateway, const std::string& sql, TIntegerList& list) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  int added = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    list.Add(rs->Fields()[0].AsInteger());
    ++added;
  }
  rs->Close();
  return added;
}

void MakeSortedUnique(TIntegerList& list) {
  list.SetSorted(true);
  list.SetUnique(true);
}

}  // namespace

TMaxAttRecList::TMaxAttRecList() {
  SetCompare([](const TMaxAttRec* a, const TMaxAttRec* b) {
    if (a->LocationID != b->LocationID) {
      return a->LocationID < b->LocationID ? -1 : 1;
    }
    return a->CareType < b->CareType ? -1 : (a->CareType > b->CareType ? 1 : 0);
  });
  SetUnique(true);
}

TChildRecord::TChildRecord() = default;

TChildRecordList::TChildRecordList() {
  SetCompare(CompareByChildID);
}

TChildRecord* LoadChildRecord(TVyDataModule& gateway, TChildRecordList& list, int32_t childID) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(LoadStr(kChildSql), childID));
  if (rs->Eof()) {
    rs->Close();
    return nullptr;
  }
  std::unique_ptr<TChildRecord> read = ReadChild(rs->Fields(), kOneChild, true);
  rs->Close();
  TChildRecord* rec = list.Items(list.Add(std::move(read)));
  if (rec->DuplicateName) {
    TIntegerList parents;
    parents.Add(rec->ParentID);
    ResolveDuplicateNames(gateway, list, parents);
  }
  return rec;
}

void LoadAllChildRecords(TVyDataModule& gateway, TChildRecordList& list) {
  list.Clear();
  list.SetOwnsObjects(true);
  list.SetCompare(CompareByChildID);
  ReadChildren(gateway, list, LoadStr(kAllChildrenSql), kAllChildren, true);
}

void LoadActiveChildRecords(TVyDataModule& gateway, TChildRecordList& list, int32_t locationID) {
  list.Clear();
  list.SetOwnsObjects(true);
  list.SetUnique(false);
  list.SetCompare(CompareByChildID);
  const std::string sql =
      locationID == 0 ? LoadStr(kActiveChildrenSql) : Format(LoadStr(kSiteChildrenSql), locationID);
  ReadChildren(gateway, list, sql, kActiveChildren, false);
}

TChildRecord* FindChildRecord(const TChildRecordList& list, int32_t childID) {
  const int index = IndexOfChildRecord(list, childID);
  return index < 0 ? nullptr : list.Items(index);
}

int IndexOfChildRecord(const TChildRecordList& list, int32_t childID) {
  TChildRecord key;
  key.ChildID = childID;
  return list.IndexOfValue(&key);
}

void ResolveDuplicateNames(TVyDataModule& gateway, TChildRecordList& list,
                           const TIntegerList& parentIDs) {
  const TParentFirstNames firstNames = LoadParentFirstNames(gateway, parentIDs.GetCommaText());
  for (TChildRecord* rec : list) {
    AddParentFirstName(firstNames, rec->ParentID, rec->Name, rec->DuplicateName);
  }
}

void LoadMaxAttendance(TVyDataModule& gateway, TChildRecord& rec) {
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(LoadStr(kMaxAttendanceSql), rec.ChildID));
  Fields& fields = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto item = std::make_unique<TMaxAttRec>();
    item->LocationID = fields["LocationID"].IsNull() ? 0 : fields["LocationID"].AsInteger();
    item->CareType = fields["CareType"].IsNull() ? 0 : fields["CareType"].AsInteger();
    item->MaxOfWeekEnd = fields["MaxOfWeekEnd"].IsNull() ? 0 : fields["MaxOfWeekEnd"].AsInteger();
    rec.MaxAttRecs.Add(std::move(item));
  }
  rs->Close();
}

void LoadChildLocations(TVyDataModule& gateway, TChildRecord& rec) {
  AddFirstFields(gateway, Format(LoadStr(kChildLocationsSql), rec.ChildID), rec.Locations);
  if (rec.Locations.Count() == 0) {
    AddFirstFields(gateway, LoadStr(kAllLocationsSql), rec.Locations);
  }
  MakeSortedUnique(rec.Locations);
}

void LoadBookedSessTypes(TVyDataModule& gateway, TChildRecord& rec) {
  AddFirstFields(gateway, Format(LoadStr(kBookedSessTypesSql), rec.ChildID), rec.BookedSessTypes);
  MakeSortedUnique(rec.BookedSessTypes);
}

void LoadHasCCR(TVyDataModule& gateway, TChildRecord& rec) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(LoadStr(kHasCCRSql), rec.ChildID));
  rec.HasCCR = !rs->Eof() && BoolOf(rs->Fields()[0]);
  rs->Close();
}

int32_t GetMaxAttWeek(const TChildRecord& rec, int32_t locationID, int32_t careType) {
  TMaxAttRec key{locationID, careType, 0};
  const int index = rec.MaxAttRecs.IndexOfValue(&key);
  return index < 0 ? 0 : rec.MaxAttRecs.Items(index)->MaxOfWeekEnd;
}

}  // namespace qb
