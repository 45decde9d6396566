/*
 * Builds two name lists for payment reports: labels looked up by approval id, and child names that
 * carry the child's id. Each function runs its own query and hands the finished list to the
 * caller, who owns it. LoadPaymentChildNames also moves the cursor of the recordset it is given.
 */
#include "reports/ccms_payment_lists.h"

#include <QString>
#include <string>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kFundingApprovalsSql = 71184;
constexpr int kPaymentChildrenSql = 71188;
constexpr int kApprovalIdChars = 15;
constexpr int kNameChars = 50;
constexpr int kChildNameChars = 127;

}  // namespace

std::unique_ptr<TShortStringList> LoadApprovalLabels(TVyDataModule& gateway) {
  auto labels = std::make_unique<TShortStringList>(true);
  std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  std::unique_ptr<Recordset> funding = gateway.GetRecordset(LoadStr(kFundingApprovalsSql));
  for (; !funding->Eof(); funding->MoveNext()) {
    const int careType = funding->Fields()[1].AsInteger();
    const Field& id = funding->Fields()[2];
    if (careType == 0 || id.IsNull() || id.AsString().empty()) {
      continue;
    }
    // The key is cut to 15 characters, so a longer approval id has to be cut the same way before
    // it is looked up.
    labels->AddNameValue(CutToChars(id.AsString(), kApprovalIdChars),
                         locations->CareTypeLabel(funding->Fields()[0].AsInteger(), careType));
  }
  return labels;
}

std::unique_ptr<TShortStringList> LoadPaymentChildNames(TVyDataModule& gateway,
                                                        Recordset& payments) {
  TIntegerList ids;
  ids.SetSorted(true);
  ids.SetUnique(true);
  // Rewinds first, so the cursor's position on entry does not matter. The unique list puts a child
  // with several payment lines into the query once.
  for (payments.MoveFirst(); !payments.Eof(); payments.MoveNext()) {
    ids.Add(payments.Fields()["ChildID"].AsInteger());
  }
  payments.MoveFirst();
  auto names = std::make_unique<TShortStringList>();
  std::unique_ptr<Recordset> children =
      gateway.GetRecordset(Format(LoadStr(kPaymentChildrenSql), ids.GetCommaText()));
  for (; !children->Eof(); children->MoveNext()) {
    // The last name is cut before it is put in capitals, which can lengthen it, as "ß" becomes
    // "SS". Two names of 50 and the space make 101, so the cut to 127 below matters just in such
    // cases.
    const std::string last = CutToChars(children->Fields()["LastName"].AsString(), kNameChars);
    const std::string name = CutToChars(children->Fields()["FirstName"].AsString(), kNameChars) +
                             " " + QString::fromStdString(last).toUpper().toStdString();
    names->AddWithData(CutToChars(name, kChildNameChars),
                       children->Fields()["ChildID"].AsInteger());
  }
  return names;
}

}  // namespace qb
