#pragma once
// The packed record streams and plain JSON replies of the main data
// service, read into the domain lists and string lists callers get.

#include <memory>
#include <string>
#include <string_view>

#include "core/wide_string_list.h"
#include "server/domain_lists.h"

namespace qb {

// 94-byte aged-debt records, or 102-byte records with Estimates (TEstDebt).
std::unique_ptr<TDebtList> ReadDebtList(std::string_view reply, bool withEstimates);
// 126-byte payment allocation records.
std::unique_ptr<TPaymtAllocsList> ReadPaymtAllocs(std::string_view reply);
// 6-byte child option records.
std::unique_ptr<TChildBooleanOptionsList> ReadChildBooleanOptions(std::string_view reply);

// [{"CustomerGroupID": n, "CustomerGroupName": "..."}, ...]: the names with
// their ids as Data, in reply order.
std::unique_ptr<TORVWideStringList> ReadCustomerGroups(std::string_view json);
// {"Error": "..."}: the error text, '' without one.
std::string ReadErrorText(std::string_view json);
// ["a.pdf", ...]: the names, sorted and unique.
std::unique_ptr<TORVWideStringList> ReadFileNames(std::string_view json);

}  // namespace qb
