#pragma once
// Writes a service's sites, session types, fees, bookings, extra charges,
// invoices and CCMS records through the data server's own operations, as
// the pages that own them do, so that the money rows a report reads are
// the ones the invoicing engine and CCMS make.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qb {

class TVyDataModuleIndy;
class SqliteDb;

namespace test {

class ServiceWriter {
 public:
  ServiceWriter(TVyDataModuleIndy& gateway, SqliteDb& db) : gateway_(gateway), db_(db) {}

  int32_t AddSite(const std::string& name, const std::string& abbrev);
  // A session type from `start` to `end` (seconds of the day) with a
  // per-session fee schedule in force from `effective`: the permanent and
  // casual fees, absences charged in full.
  int32_t AddSessionType(const std::string& name, int32_t locationID, int careType, int32_t start,
                         int32_t end, int32_t effective, double permanent, double casual);
  void SetFees(int32_t sessTypeID, int careType, int32_t start, int32_t end, int32_t effective,
               double permanent, double casual);
  // Sessions of the type on the days, and the child's bookings of them
  // (kind 1 permanent, 2 casual).
  void Book(int32_t childID, int32_t sessTypeID, std::initializer_list<int32_t> days,
            int bkgType = 1);
  void Unbook(int32_t childID, int32_t sessTypeID, int32_t day);
  void SetStatus(int32_t childID, int32_t sessTypeID, int32_t day, int status);
  int32_t AddChargeType(const std::string& name);
  void AddExtraCharge(int32_t sessTypeID, int32_t day, int32_t chargeID, double amount,
                      std::initializer_list<int32_t> childIDs);

  // An invoicing run of the close date at the long time over the families:
  // their weeks charged, and with `invoice` their invoices made.
  void RunInvoicing(int32_t closeDate, int32_t atLT, std::initializer_list<int32_t> parentIDs,
                    bool invoice);
  // The invoice of the family for the close date.
  int32_t InvoiceOf(int32_t parentID, int32_t closeDate);

  // The record the engine made for the child's week at the site and care
  // type.
  int32_t RecordOf(int32_t childID, int32_t locationID, int careType, int32_t weekEnd);
  // An AMEP enrolment of the child from the start day, active at once.
  void Enrol(int32_t childID, int32_t locationID, int careType, int32_t start, int32_t end = 0);
  // The record sent to CCMS and processed there, at the server's time now.
  void Process(int32_t recordNo);

 private:
  TVyDataModuleIndy& gateway_;
  SqliteDb& db_;
};

}  // namespace test
}  // namespace qb
