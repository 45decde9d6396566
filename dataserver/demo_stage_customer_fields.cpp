// Demo stage: what the Customer tab and the doctor group show beyond the
// families stage: Centrelink details, work, bank, invoice and reminder
// settings, doctors and the families' category history. No card numbers are
// stored: they need the deployment's card key.

#include <cstdio>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

// Updates the Parents rows with IDs 1 to familyCount, which must already be there since an UPDATE
// adds none, and adds rows to ParentCatHistory. Each family gets the personal and invoice fields;
// work, bank, doctor and category history each depend on a random draw. The last family skips
// those draws and gets every group, though category history still needs two categories to exist.
// The statements are prepared once and bound again for each family.
const char* const kEmployers[] = {"Sunnyside Hospital",     "Riverbend Council",
                                  "Eastwood Public School", "Hilltop Hardware",
                                  "Bay Logistics",          "Self employed"};
const char* const kWorkStreets[] = {"1 Main St", "45 Market St", "200 Harbour Rd", "12 Mill Lane"};
const char* const kDoctors[] = {"Dr A Patel", "Dr M Chen", "Dr S O'Neill", "Dr J Roberts",
                                "Dr L Nguyen"};
const char* const kSurgeries[] = {"Sunnyside Medical Centre, 3 Banksia St Sunnyside",
                                  "Riverbend Family Practice, 88 River Rd Riverbend",
                                  "Eastwood Clinic, 7 Station St Eastwood"};
// Repeats act as weights: six of the ten entries are 1, two are 2, and 3 and 4 come once each.
const int kIntervals[] = {1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
const double kMaxDebits[] = {250, 400, 500, 750.5};

// Text rather than a number, so leading zeros stay.
std::string Digits(DemoRandom& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += static_cast<char>('0' + rng.Below(10));
  }
  return text;
}

std::string WorkPhone(DemoRandom& rng) {
  char text[16];
  // Padded with zeros, so 42 and 9117 give 02 0042 9117: 12 characters and the terminator, within
  // the 16.
  std::snprintf(text, sizeof text, "02 %04d %04d", rng.Below(10000), rng.Below(10000));
  return text;
}

// The first two family categories of the fee schedules (none without them).
std::vector<int64_t> TwoCategories(SqliteDb& db) {
  std::vector<int64_t> ids;
  // Gives zero, one or two IDs, lowest first; the caller checks for two before it uses them.
  SqliteStatement s = db.Prepare("SELECT CatID FROM ParentCategories ORDER BY CatID LIMIT 2");
  while (s.Step()) {
    ids.push_back(s.Int(0));
  }
  return ids;
}

}  // namespace

void DemoCustomerFieldsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  DemoRandom& rng = demo.rng;
  SqliteStatement centrelink = db.Prepare(
      "UPDATE Parents SET MiddleName = ?, CustomerCRN = ?, DateOfBirth = ?, AMEP_Other = ?, "
      "InvoiceInterval = ?, NoReminders = ? WHERE ParentID = ?");
  SqliteStatement work = db.Prepare(
      "UPDATE Parents SET MPlaceOfWork = ?, MBusPhone = ?, MBusAddress1 = ?, MBusAddress2 = ? "
      "WHERE ParentID = ?");
  // The title comes from the row's own AccountName, so the first parameter is the BSB.
  SqliteStatement bank = db.Prepare(
      "UPDATE Parents SET BankAccountTitle = Upper(AccountName), BSB = ?, BankAccount = ?, "
      "UseDirectDebit = ?, MaxDirectDebit = ? WHERE ParentID = ?");
  SqliteStatement doctor = db.Prepare(
      "UPDATE Parents SET DoctorName = ?, DoctorAddress = ?, DoctorPhone = ?, MedicareNo = ?, "
      "AmbulanceCoverage = ?, PrivateHealth = ? WHERE ParentID = ?");
  SqliteStatement history =
      db.Prepare("INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (?, ?, ?)");
  const std::vector<int64_t> categories = TwoCategories(db);

  for (int64_t parentId = 1; parentId <= demo.familyCount; ++parentId) {
    // The page opens on the newest family: it shows every group filled in.
    const bool full = parentId == demo.familyCount;
    const bool known = full || rng.Chance(85);
    centrelink.Bind(
        1, rng.Chance(30) ? std::string(1, static_cast<char>('A' + rng.Below(26))) : std::string());
    if (known) {
      // The birth year lies 25 to 44 years back: for 2024 it runs from 1980 to 1999. Days stop at
      // 28, so each drawn date exists in every month.
      centrelink.Bind(2, Digits(rng, 9) + static_cast<char>('A' + rng.Below(26)))
          .Bind(3, static_cast<int64_t>(EncodeDayNo(demo.year - 25 - rng.Below(20),
                                                    1 + rng.Below(12), 1 + rng.Below(28))));
    } else {
      // Bound to null explicitly: an SQLite reset by itself keeps old bindings, and the previous
      // family's CRN and birth date could carry over.
      centrelink.BindNull(2).BindNull(3);
    }
    centrelink.Bind(4, static_cast<int64_t>(rng.Chance(3) ? 1 : 0))
        .Bind(5, static_cast<int64_t>(rng.Pick(kIntervals)))
        .Bind(6, static_cast<int64_t>(rng.Chance(10) ? 1 : 0))
        .Bind(7, parentId);
    centrelink.Run();
    centrelink.Reset();

    if (full || rng.Chance(50)) {
      work.Bind(1, std::string(rng.Pick(kEmployers)))
          .Bind(2, WorkPhone(rng))
          .Bind(3, std::string(rng.Pick(kWorkStreets)))
          .Bind(4, std::string("Sunnyside 2999"))
          .Bind(5, parentId);
      work.Run();
      work.Reset();
    }
    if (full || rng.Chance(25)) {
      const bool debits = full || rng.Chance(60);
      bank.Bind(1, Digits(rng, 6)).Bind(2, Digits(rng, 6 + rng.Below(4)));
      bank.Bind(3, static_cast<int64_t>(debits ? 1 : 0));
      // A limit goes only with direct debit switched on, and then for about half; even the last
      // family may have none.
      if (debits && rng.Chance(50)) {
        bank.Bind(4, rng.Pick(kMaxDebits));
      } else {
        bank.BindNull(4);
      }
      bank.Bind(5, parentId);
      bank.Run();
      bank.Reset();
    }
    if (full || rng.Chance(60)) {
      doctor.Bind(1, std::string(rng.Pick(kDoctors)))
          .Bind(2, std::string(rng.Pick(kSurgeries)))
          .Bind(3, WorkPhone(rng))
          .Bind(4, Digits(rng, 10))
          .Bind(5, static_cast<int64_t>(rng.Chance(50) ? 1 : 0))
          .Bind(6, static_cast<int64_t>(rng.Chance(40) ? 1 : 0))
          .Bind(7, parentId);
      doctor.Run();
      doctor.Reset();
    }
    // A category from some day last year, changed to the other one (or to
    // none) this year.
    if (categories.size() == 2 && (full || rng.Chance(15))) {
      // Either 0 or 1, so 1 - first below is the other category: 1 is followed by 0. Both indexes
      // need the size check above.
      const int first = rng.Below(2);
      const int32_t from = EncodeDayNo(demo.year - 1, 1 + rng.Below(12), 1);
      history.Bind(1, parentId).Bind(2, static_cast<int64_t>(from)).Bind(3, categories[first]);
      history.Run();
      history.Reset();
      // The change falls on the first of a month from January to June this year, so it is later
      // than the first entry, which is dated last year.
      if (full || rng.Chance(50)) {
        const int64_t next = rng.Chance(25) ? 0 : categories[1 - first];
        history.Bind(1, parentId)
            .Bind(2, static_cast<int64_t>(EncodeDayNo(demo.year, 1 + rng.Below(6), 1)))
            .Bind(3, next);
        history.Run();
        history.Reset();
      }
    }
  }
}

}  // namespace qb
