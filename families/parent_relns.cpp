/*
 * Reads the relationship texts into a list built locally and hands it to result_ only when the
 * last row is in, so a failure half way leaves no partial list, just the flag and the message.
 */
#include "families/parent_relns.h"

#include <exception>

#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kRelnMax = 23;
const char* const kSqlParentRelns =
    "SELECT ParentRelns.ParentRelnID, ParentRelns.ParentReln\r\nFROM ParentRelns;";

}  // namespace

void TParentRelnsThread::Execute() {
  try {
    auto list = std::make_unique<TShortStringList>();
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kSqlParentRelns);
    for (; !rs->Eof(); rs->MoveNext()) {
      // A Null text is added as an empty entry, not skipped.
      Field& reln = rs->Fields()["ParentReln"];
      list->Add(CutToChars(reln.IsNull() ? std::string() : reln.AsString(), kRelnMax));
    }
    result_ = std::move(list);
  } catch (const std::exception& e) {
    result_.reset();
    failed_ = true;
    errorText_ = e.what();
  }
}

}  // namespace qb
