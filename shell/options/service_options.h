#pragma once
// Settings of the service as a whole, kept by the server as name-value rows
// of ServiceBooleanOptions and ServiceStringOptions. An absent row reads as
// false or empty. Nothing is cached; every call goes to the server.

#include <memory>
#include <string>
#include <string_view>

#include "core/short_string_list.h"
#include "shell/controls/recordset_source.h"

namespace qb {

class TVyDataModule;

// The readers run their queries through the gateway's GetRecordset, or
// through any other recordset source.
bool GetServiceBooleanOption(const TRecordsetSource& source, std::string_view name);
std::unique_ptr<TShortStringList> GetTrueServiceBooleanOptions(const TRecordsetSource& source);
std::unique_ptr<TShortStringList> GetServiceStringOptions(const TRecordsetSource& source);
TRecordsetSource GatewayRecordsetSource(TVyDataModule& gateway);

bool GetServiceBooleanOption(TVyDataModule& gateway, std::string_view name);
// Sends nothing when the stored value is already the one given.
void SetServiceBooleanOption(TVyDataModule& gateway, std::string_view name, bool value);

// At most 250 characters; empty for an absent row or a Null value.
std::string GetServiceStringOption(TVyDataModule& gateway, std::string_view name);
// The name is cut to 30 characters, the value trimmed and cut to 50; an
// empty value removes the row (or inserts Null when there is none).
void SetServiceStringOption(TVyDataModule& gateway, std::string_view name, std::string_view value);

// The names of the options that are true, sorted for IndexOf.
std::unique_ptr<TShortStringList> GetTrueServiceBooleanOptions(TVyDataModule& gateway);
// Every string option as a name-value pair (names ignore case).
std::unique_ptr<TShortStringList> GetServiceStringOptions(TVyDataModule& gateway);

}  // namespace qb
