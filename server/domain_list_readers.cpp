#include "server/domain_list_readers.h"

#include "core/char_buffers.h"
#include "core/json_parser.h"
#include "core/json_value.h"
#include "server/payloads.h"

namespace qb {

namespace {

constexpr size_t kDebtRecord = 94;
constexpr size_t kEstDebtRecord = 102;
constexpr size_t kPaymtAllocRecord = 126;
constexpr size_t kChildOptionRecord = 6;

void ReadDebt(const TPackedReader& r, TDebt& debt) {
  debt.ParentID = r.Int32(0);
  debt.FamilyName = r.ShortStr(4, 25);
  debt.AccountName = r.ShortStr(30, 50);
  debt.Debt = r.Curr(81);
  debt.DebtDate = r.Int32(89);
  debt.Active = r.Boolean(93);
}

template <class T>
const T& As(const TJSONValue* value, TJSONKind kind) {
  if (value == nullptr || value->Kind() != kind) {
    throw Exception("Unexpected JSON in the server's reply");
  }
  return static_cast<const T&>(*value);
}

// Null for an empty reply.
std::unique_ptr<TJSONValue> Parse(std::string_view json) {
  return ParseJSON(Utf8ToWide(json));
}

}  // namespace

std::unique_ptr<TDebtList> ReadDebtList(std::string_view reply, bool withEstimates) {
  auto list = std::make_unique<TDebtList>();
  ReadPackedRecords(reply, withEstimates ? kEstDebtRecord : kDebtRecord,
                    [&](const TPackedReader& r) {
                      if (withEstimates) {
                        auto debt = std::make_unique<TEstDebt>();
                        ReadDebt(r, *debt);
                        debt->Estimates = r.Curr(94);
                        list->Add(std::move(debt));
                      } else {
                        auto debt = std::make_unique<TDebt>();
                        ReadDebt(r, *debt);
                        list->Add(std::move(debt));
                      }
                    });
  return list;
}

std::unique_ptr<TPaymtAllocsList> ReadPaymtAllocs(std::string_view reply) {
  auto list = std::make_unique<TPaymtAllocsList>();
  ReadPackedRecords(reply, kPaymtAllocRecord, [&](const TPackedReader& r) {
    auto a = std::make_unique<TPaymtAlloc>();
    a->ParentID = r.Int32(0);
    a->FamilyName = r.ShortStr(4, 25);
    a->FirstPaidDT = r.Double(30);
    a->LastPaidDT = r.Double(38);
    Currency* const amounts[] = {&a->TotalPaid,    &a->AdvancePaid, &a->AdjmtsPaid, &a->ASCPaid,
                                 &a->BSCPaid,      &a->VACPaid,     &a->LDCPaid,    &a->UNFPaid,
                                 &a->RoundingPaid, &a->ArcDebtPaid};
    size_t offset = 46;
    for (Currency* amount : amounts) {
      *amount = r.Curr(offset);
      offset += 8;
    }
    list->Add(std::move(a));
  });
  return list;
}

std::unique_ptr<TChildBooleanOptionsList> ReadChildBooleanOptions(std::string_view reply) {
  auto list = std::make_unique<TChildBooleanOptionsList>();
  ReadPackedRecords(reply, kChildOptionRecord, [&](const TPackedReader& r) {
    auto option = std::make_unique<TChildBooleanOption>();
    option->ChildID = r.Int32(0);
    option->OptionID = r.Byte(4);
    option->Value = r.Boolean(5);
    list->Add(std::move(option));
  });
  return list;
}

std::unique_ptr<TORVWideStringList> ReadCustomerGroups(std::string_view json) {
  auto groups = std::make_unique<TORVWideStringList>();
  const auto root = Parse(json);
  if (root == nullptr) {
    return groups;
  }
  const auto& array = As<TJSONArray>(root.get(), TJSONKind::Array);
  for (int i = 0; i < array.GetCount(); ++i) {
    const auto& group = As<TJSONRecord>(array.GetItem(i), TJSONKind::Record);
    const auto& id = As<TJSONInteger>(group.FindField(u"CustomerGroupID"), TJSONKind::Integer);
    const auto& name = As<TJSONString>(group.FindField(u"CustomerGroupName"), TJSONKind::String);
    groups->AddWithData(name.GetValue(), id.GetValue());
  }
  return groups;
}

std::string ReadErrorText(std::string_view json) {
  const auto root = Parse(json);
  if (root == nullptr) {
    return {};
  }
  const auto& record = As<TJSONRecord>(root.get(), TJSONKind::Record);
  const TJSONValue* error = record.FindField(u"Error");
  if (error == nullptr || error->Kind() == TJSONKind::Null) {
    return {};
  }
  return WideToUtf8(As<TJSONString>(error, TJSONKind::String).GetValue());
}

std::unique_ptr<TORVWideStringList> ReadFileNames(std::string_view json) {
  auto names = std::make_unique<TORVWideStringList>();
  const auto root = Parse(json);
  if (root != nullptr) {
    const auto& array = As<TJSONArray>(root.get(), TJSONKind::Array);
    for (int i = 0; i < array.GetCount(); ++i) {
      names->Add(As<TJSONString>(array.GetItem(i), TJSONKind::String).GetValue());
    }
  }
  names->SetSorted(true);
  names->SetUnique(true);
  return names;
}

}  // namespace qb
