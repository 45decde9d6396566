#include "sessions/sess_type_list.h"

#include "core/message_table.h"
#include "core/windows_1252.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr size_t kNameChars = 31;

// One Funding row while the list loads.
struct TFundingStart {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ApprovalDate = 0;
  int32_t Places = 0;
  int32_t EndDate = 0;
};

class TApprovalDatesList : public TSortedObjectList<TFundingStart> {
 public:
  TApprovalDatesList() {
    SetCompare([](const TFundingStart* a, const TFundingStart* b) {
      if (a->LocationID != b->LocationID) {
        return a->LocationID < b->LocationID ? -1 : 1;
      }
      return a->CareType < b->CareType ? -1 : (a->CareType > b->CareType ? 1 : 0);
    });
  }

  const TFundingStart* Find(int32_t locationID, int32_t careType) const {
    TFundingStart key{locationID, careType};
    const int index = IndexOfValue(&key);
    return index >= 0 ? Items(index) : nullptr;
  }
};

int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

std::unique_ptr<TSessType> ReadSessType(Recordset& rs) {
  Fields& f = rs.Fields();
  auto type = std::make_unique<TSessType>();
  type->SessTypeID = f["SessTypeID"].AsInteger();
  if (!f["SessionType"].IsNull()) {
    type->SessionType = SessTypeName(f["SessionType"].AsString());
  }
  type->LocationID = IntOrZero(f["LocationID"]);
  type->CareType = static_cast<int16_t>(IntOrZero(f["CareType"]));
  type->MaxAttend = static_cast<int16_t>(IntOrZero(f["MaxAttend"]));
  type->PromptShortStay = !f["PromptShortStay"].IsNull() && f["PromptShortStay"].AsBoolean();
  type->StartTime = IntOrZero(f["StartTime"]);
  type->EndTime = IntOrZero(f["EndTime"]);
  type->AllowPubHolSessions =
      !f["AllowPubHolSessions"].IsNull() && f["AllowPubHolSessions"].AsBoolean();
  return type;
}

int32_t MaxMarkedWeek(TVyDataModule& gateway, const TSessType& type) {
  auto rs = gateway.GetRecordset(Format(LoadStr(64981), type.LocationID, type.CareType));
  int32_t week = 0;
  if (!rs->Eof() && !rs->Fields()[0].IsNull()) {
    week = rs->Fields()[0].AsInteger();
  }
  rs->Close();
  return week;
}

}  // namespace

std::string SessTypeName(std::string_view utf8) {
  std::string ansi = Utf8ToWin1252(utf8);
  if (ansi.size() > kNameChars) {
    ansi.resize(kNameChars);
  }
  return Win1252ToUtf8(ansi);
}

TSessTypeList::TSessTypeList() {
  SetCompare(CompareByID);
}

int TSessTypeList::CompareByID(const TSessType* a, const TSessType* b) {
  return a->SessTypeID < b->SessTypeID ? -1 : (a->SessTypeID > b->SessTypeID ? 1 : 0);
}

int TSessTypeList::CompareBySite(const TSessType* a, const TSessType* b) {
  if (a->LocationID != b->LocationID) {
    return a->LocationID < b->LocationID ? -1 : 1;
  }
  return CompareByID(a, b);
}

void TSessTypeList::Load(TVyDataModule& gateway, bool withMaxMarkedWeek) {
  Clear();
  auto rs = gateway.GetRecordset(LoadStr(64969));
  for (; !rs->Eof(); rs->MoveNext()) {
    auto type = ReadSessType(*rs);
    if (withMaxMarkedWeek && type->CareType != 0) {
      type->MaxMarkedWeek = MaxMarkedWeek(gateway, *type);
    }
    Add(std::move(type));
  }
  rs->Close();

  TApprovalDatesList approvals;
  auto funding = gateway.GetRecordset(LoadStr(64970));
  for (; !funding->Eof(); funding->MoveNext()) {
    Fields& f = funding->Fields();
    approvals.Add(std::make_unique<TFundingStart>(TFundingStart{
        IntOrZero(f[0]), IntOrZero(f[1]), IntOrZero(f[2]), IntOrZero(f[3]), IntOrZero(f[4])}));
  }
  funding->Close();
  for (TSessType* type : *this) {
    if (const TFundingStart* approval = approvals.Find(type->LocationID, type->CareType)) {
      type->Funded = type->CareType != 0;
      type->ApprovalDate = approval->ApprovalDate;
      type->Places = approval->Places;
      type->ApprovalEndDate = approval->EndDate;
    }
  }
}

TSessType* TSessTypeList::FindByID(int32_t sessTypeID) {
  const TCompare noted = Compare();
  SetCompare(CompareByID);
  key_.SessTypeID = sessTypeID;
  const int index = IndexOfValue(&key_);
  TSessType* found = index >= 0 ? Items(index) : nullptr;
  SetCompare(noted);
  return found;
}

}  // namespace qb
