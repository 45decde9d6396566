/*
 * Holds the namespace strings that the contracts pass to their interface descriptions and struct
 * declarations. For each interface the operation namespace is the type namespace plus a hyphen and
 * the interface name, so a rename has to touch both constants.
 */
#pragma once
// Operation and type namespaces of the seven service interfaces.

#include <string_view>

namespace qb::contracts {

// Has no operation counterpart, because it belongs to shared types rather than to an interface.
inline constexpr std::string_view kSoapClassesTypes = "urn:VySoapClasses";

// The views point at string literals, so they stay valid for the whole program and can be used
// while a static contract is being built.
inline constexpr std::string_view kVyDataServerOps = "urn:VyDataServerIntf-IVyDataServer";
inline constexpr std::string_view kVyDataServerTypes = "urn:VyDataServerIntf";
inline constexpr std::string_view kCCMSServicesOps = "urn:CCMSServicesIntf-ICCMSServices";
inline constexpr std::string_view kCCMSServicesTypes = "urn:CCMSServicesIntf";
inline constexpr std::string_view kSessionServicesOps = "urn:SessionServicesIntf-ISessionServices";
inline constexpr std::string_view kSessionServicesTypes = "urn:SessionServicesIntf";
inline constexpr std::string_view kBookingServicesOps = "urn:BookingServicesIntf-IBookingServices";
inline constexpr std::string_view kBookingServicesTypes = "urn:BookingServicesIntf";
inline constexpr std::string_view kReportServicesOps = "urn:ReportServicesIntf-IReportServices";
inline constexpr std::string_view kReportServicesTypes = "urn:ReportServicesIntf";
inline constexpr std::string_view kBackupOps = "urn:BackupIntf-IBackup";
inline constexpr std::string_view kBackupTypes = "urn:BackupIntf";
inline constexpr std::string_view kDownloaderOps = "urn:DownloaderIntf-IDownloader";
inline constexpr std::string_view kDownloaderTypes = "urn:DownloaderIntf";

}  // namespace qb::contracts
