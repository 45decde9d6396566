#pragma once
// A demo installation: two services with sites, session types, terms, public
// holidays, families, children, contacts, notes, sessions and bookings over
// the current year, and a user who may open both. Deterministic from the seed
// (and the year).

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class ServiceStore;
class SqliteDb;
class UserStore;

struct DemoSummary {
  std::string userName;
  std::string password;  // generated; shown once, kept only as a hash
  int families = 0;
  int children = 0;
  int sessions = 0;
  int bookings = 0;
  // The child documents' files, relative to the documents folder with "/"
  // separators, that the demo script makes (not every document has one).
  std::vector<std::string> documentFiles;
};

// The list of document files that scripts/run-demo makes under
// kDemoDocumentsFolder, one relative path a line, in the data folder.
inline constexpr const char* kDemoDocumentsList = "child-documents.txt";
inline constexpr const char* kDemoDocumentsFolder = "child-documents";

// A bank's BPAY file in the demo folder for the payments page's Import ...:
// eight payments of the first service's families, one for a customer
// reference no family has and one repeating a BPAY payment already entered;
// LF line ends, the columns in another order than usual and one the import
// ignores.
inline constexpr const char* kDemoBPAYFile = "bpay-sample.csv";

// Writes such a file from the service's families and payments, dated the
// days before today. Needs eight families with a customer reference and a
// BPAY payment with details.
void WriteDemoBPAYFile(SqliteDb& db, int32_t today, const std::string& fileName);

// Fills one new service with demo data for the given year. Its sessions and
// funding approvals take placeScale times the demo's children, so that a
// service of many more families books as many of them as the demo does.
// With registeredCare its second site also offers registered care.
void FillDemoService(ServiceStore& store, const std::string& dataId, const std::string& name,
                     int year, uint32_t seed, int familyCount, DemoSummary& summary,
                     int placeScale = 1, bool registeredCare = false);

// Creates the two demo services and the demo user in the data folder.
DemoSummary CreateDemoInstallation(const std::string& dataDir, uint32_t seed);

}  // namespace qb
