#pragma once
// The seven service interfaces of the data server, for code that serves or
// inspects them by name (the server's dispatch, tests).

#include <string_view>
#include <vector>

#include "platform/soap/soap_schema.h"

namespace qb::contracts {

// In a fixed order: IVyDataServer, ICCMSServices, ISessionServices,
// IBookingServices, IReportServices, IBackup, IDownloader.
const std::vector<const soap::InterfaceInfo*>& AllInterfaces();

// By interface name (the endpoint's last path segment); nullptr if unknown.
const soap::InterfaceInfo* FindInterface(std::string_view name);

// By operation namespace; nullptr if unknown.
const soap::InterfaceInfo* FindInterfaceByNamespace(std::string_view ns);

}  // namespace qb::contracts
