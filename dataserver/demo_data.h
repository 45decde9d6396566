#pragma once
// A demo installation: two services with sites, session types, terms, public
// holidays, families, children, contacts, notes, sessions and bookings over
// the current year, and a user who may open both. Deterministic from the seed
// (and the year).

#include <cstdint>
#include <string>

namespace qb {

class ServiceStore;
class UserStore;

struct DemoSummary {
  std::string userName;
  std::string password;  // generated; shown once, kept only as a hash
  int families = 0;
  int children = 0;
  int sessions = 0;
  int bookings = 0;
};

// Fills one new service with demo data for the given year.
void FillDemoService(ServiceStore& store, const std::string& dataId, const std::string& name,
                     int year, uint32_t seed, int familyCount, DemoSummary& summary);

// Creates the two demo services and the demo user in the data folder.
DemoSummary CreateDemoInstallation(const std::string& dataDir, uint32_t seed);

}  // namespace qb
