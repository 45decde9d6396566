/*
 * Gathers the seven contracts' descriptions into one list, built on first use, and answers both
 * lookups by scanning that list in order until the first exact match.
 */
#include "server/contracts/contracts.h"

#include "server/contracts/backup.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/downloader.h"
#include "server/contracts/report_services.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb::contracts {

const std::vector<const soap::InterfaceInfo*>& AllInterfaces() {
  // Holds addresses, not copies, so the objects returned by Get() must outlive this list, as
  // function-local statics do.
  static const std::vector<const soap::InterfaceInfo*> all{
      &IVyDataServer::Get().info,    &ICCMSServices::Get().info,   &ISessionServices::Get().info,
      &IBookingServices::Get().info, &IReportServices::Get().info, &IBackup::Get().info,
      &IDownloader::Get().info};
  return all;
}

const soap::InterfaceInfo* FindInterface(std::string_view name) {
  for (const soap::InterfaceInfo* i : AllInterfaces()) {
    if (i->name == name) {
      return i;
    }
  }
  return nullptr;
}

// Operation and type namespaces differ: "urn:ReportServicesIntf-IReportServices" finds
// IReportServices, while "urn:ReportServicesIntf" gives nullptr.
const soap::InterfaceInfo* FindInterfaceByNamespace(std::string_view ns) {
  for (const soap::InterfaceInfo* i : AllInterfaces()) {
    if (i->ns == ns) {
      return i;
    }
  }
  return nullptr;
}

}  // namespace qb::contracts
