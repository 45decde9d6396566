#include "sessions/child_list.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kSessionChildrenSql = 64933;
constexpr int kBookedChildIDsSql = 64957;
constexpr int kSiteChildrenSql = 64928;
constexpr int kActiveChildrenSql = 64959;
constexpr int kChildrenOfNoSiteSql = 64929;
constexpr int kChildSql = 64930;
constexpr int kChildrenByIDsSql = 64931;
constexpr int kParentFirstNamesSql = 64932;
constexpr int kNoLastNameText = 65000;
constexpr int kNamePartMax = 50;

int CompareChildIDs(const TChildListRec* a, const TChildListRec* b) {
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

std::optional<std::string> OptionalText(const Field& field) {
  if (field.IsNull()) {
    return std::nullopt;
  }
  return field.AsString();
}

}  // namespace

std::string ChildDisplayName(const std::string* lastName, const std::string* firstName) {
  std::string name = lastName ? CutToChars(*lastName, kNamePartMax) : LoadStr(kNoLastNameText);
  name += ", ";
  if (firstName) {
    name += CutToChars(*firstName, kNamePartMax);
  }
  return CutToChars(name, kChildNameMax);
}

TChildList::TChildList() {
  SetOwnsItems(true);
  SetCompare(CompareChildIDs);
}

int TChildList::IndexOfChildID(int32_t childID) const {
  TChildListRec key;
  key.ChildID = childID;
  return IndexOfValue(&key);
}

TChildListRec* TChildList::FindByChildID(int32_t childID) const {
  const int index = IndexOfChildID(childID);
  return index < 0 ? nullptr : Items(index);
}

std::unique_ptr<TChildListRec> TChildList::ExtractRecord(int index) {
  return std::unique_ptr<TChildListRec>(Extract(index));
}

void TChildList::ReadChildren(TVyDataModule& gateway, const std::string& sql,
                              const TReadOptions& options, TSimpleIntegerList& duplicateParents) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  Fields& fields = rs->Fields();
  const Field& childID = fields["ChildID"];
  const Field& firstName = fields["FirstName"];
  const Field& lastName = fields["LastName"];
  const Field& parentID = fields["ParentID"];
  const Field& duplicateName = fields["DuplicateName"];
  const Field* active = options.readActive ? &fields["Active"] : nullptr;
  const Field* hasNote = options.readHasNote ? &fields["HasNote"] : nullptr;
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t id = childID.AsInteger();
    if (options.skip && options.skip->IndexOf(id) >= 0) {
      continue;
    }
    auto rec = std::make_unique<TChildListRec>();
    rec->ChildID = id;
    rec->ParentID = parentID.AsInteger();
    const std::optional<std::string> last = OptionalText(lastName);
    const std::optional<std::string> first = OptionalText(firstName);
    rec->Name = ChildDisplayName(last ? &*last : nullptr, first ? &*first : nullptr);
    rec->Active = active ? active->AsBoolean() : true;
    rec->DuplicateName = duplicateName.AsBoolean();
    rec->HasNote = hasNote && hasNote->AsBoolean();
    if (rec->DuplicateName) {
      duplicateParents.Add(rec->ParentID);
    }
    Add(rec.release());
  }
  rs->Close();
}

void TChildList::ResolveIfAny(TVyDataModule& gateway, const TSimpleIntegerList& duplicateParents) {
  if (duplicateParents.Count() > 0) {
    ResolveDuplicateNames(gateway, duplicateParents);
  }
}

void TChildList::LoadSessionChildren(TVyDataModule& gateway, int32_t sessionDate,
                                     int32_t sessTypeID) {
  TSimpleIntegerList parents;
  parents.SetSorted(true);
  ReadChildren(gateway, Format(LoadStr(kSessionChildrenSql), sessionDate, sessTypeID),
               {.readActive = true, .readHasNote = true}, parents);
  ResolveIfAny(gateway, parents);
}

void TChildList::LoadUnbookedChildren(TVyDataModule& gateway, int32_t sessionDate,
                                      int32_t sessTypeID, int32_t locationID) {
  TSimpleIntegerList booked;
  {
    std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(LoadStr(kBookedChildIDsSql), sessionDate, sessTypeID));
    for (; !rs->Eof(); rs->MoveNext()) {
      booked.Add(rs->Fields()["ChildID"].AsInteger());
    }
    rs->Close();
  }
  booked.SetSorted(true);
  TSimpleIntegerList parents;
  parents.SetSorted(true);
  const TReadOptions options{.skip = &booked};
  if (locationID != 0) {
    ReadChildren(gateway, Format(LoadStr(kSiteChildrenSql), locationID), options, parents);
    ReadChildren(gateway, LoadStr(kChildrenOfNoSiteSql), options, parents);
  } else {
    ReadChildren(gateway, LoadStr(kActiveChildrenSql), options, parents);
  }
  ResolveIfAny(gateway, parents);
}

void TChildList::LoadActiveChildren(TVyDataModule& gateway, int32_t locationID) {
  TSimpleIntegerList parents;
  parents.SetSorted(true);
  const std::string sql =
      locationID != 0 ? Format(LoadStr(kSiteChildrenSql), locationID) : LoadStr(kActiveChildrenSql);
  ReadChildren(gateway, sql, {}, parents);
  ResolveIfAny(gateway, parents);
}

TChildListRec* TChildList::LoadChild(TVyDataModule& gateway, int32_t childID) {
  TSimpleIntegerList parents;
  parents.SetSorted(true);
  ReadChildren(gateway, Format(LoadStr(kChildSql), childID), {.readActive = true}, parents);
  ResolveIfAny(gateway, parents);
  return FindByChildID(childID);
}

void TChildList::LoadChildrenByIDs(TVyDataModule& gateway, const TSimpleIntegerList& childIDs) {
  if (childIDs.Count() == 0) {
    return;
  }
  TSimpleIntegerList parents;
  parents.SetSorted(true);
  ReadChildren(gateway, Format(LoadStr(kChildrenByIDsSql), childIDs.GetCommaText()),
               {.readActive = true, .readHasNote = true}, parents);
  ResolveIfAny(gateway, parents);
}

void TChildList::ResolveDuplicateNames(TVyDataModule& gateway,
                                       const TSimpleIntegerList& parentIDs) {
  const TParentFirstNames firstNames = LoadParentFirstNames(gateway, parentIDs.GetCommaText());
  for (TChildListRec* rec : *this) {
    AddParentFirstName(firstNames, rec->ParentID, rec->Name, rec->DuplicateName);
  }
}

TParentFirstNames LoadParentFirstNames(TVyDataModule& gateway, const std::string& parentIDs) {
  TParentFirstNames firstNames;
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(LoadStr(kParentFirstNamesSql), parentIDs));
  for (; !rs->Eof(); rs->MoveNext()) {
    const Field& firstName = rs->Fields()[1];
    if (!firstName.IsNull()) {
      firstNames.emplace_back(rs->Fields()[0].AsInteger(),
                              CutToChars(firstName.AsString(), kNamePartMax));
    }
  }
  rs->Close();
  return firstNames;
}

void AddParentFirstName(const TParentFirstNames& firstNames, int32_t parentID, std::string& name,
                        bool& duplicateName) {
  if (!duplicateName) {
    return;
  }
  for (const auto& [id, firstName] : firstNames) {
    if (id == parentID) {
      name = CutToChars(Format("%s (%s)", name, firstName), kChildNameMax);
      duplicateName = false;
      return;
    }
  }
}

}  // namespace qb
