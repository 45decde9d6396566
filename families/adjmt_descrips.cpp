/*
 * Gathers recently used adjustment descriptions, one per distinct text, with the server grouping
 * them and supplying each one's latest entry time. The age test is made here, and the list's
 * compare method puts the latest first.
 */
#include "families/adjmt_descrips.h"

#include <memory>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr const char* kLastUsedSql =
    "SELECT Adjustments.Description, Max(Adjustments.EntryDT) AS MaxOfEntryDT\r\nFROM "
    "Adjustments\r\nGROUP BY Adjustments.Description;";
// 365 days of 86,400 seconds.
constexpr int32_t kYearSeconds = 31536000;
constexpr int kDescriptionMax = 50;

}  // namespace

int CompareAdjmtDescrips(const TAdjmtDescrip* a, const TAdjmtDescrip* b) {
  // Reversed signs: the later date returns -1 and so sorts first.
  return a->LastUsed > b->LastUsed ? -1 : (a->LastUsed < b->LastUsed ? 1 : 0);
}

TAdjmtDescripsList::TAdjmtDescripsList() : TSortedObjectList<TAdjmtDescrip>(true) {
  SetCompare(&CompareAdjmtDescrips);
}

void LoadAdjmtDescriptions(TVyDataModule& gateway, TAdjmtDescripsList& list) {
  const int32_t now = gateway.ServerLongTime();
  const std::unique_ptr<Recordset> rs = gateway.GetRecordset(kLastUsedSql);
  if (rs->RecordCount() == 0) {
    return;
  }
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const TDateTime lastUsed = rs->Fields()["MaxOfEntryDT"].AsDateTime();
    // With now at 40,000,000, an entry at 8,464,000 is left out and one at 8,464,001 is kept.
    if (DateTimeToLongTime(lastUsed) > now - kYearSeconds) {
      auto descrip = std::make_unique<TAdjmtDescrip>();
      // The cut comes after the server's grouping, so two texts that differ only past the 50th
      // character give two equal entries.
      descrip->Description = CutToChars(rs->Fields()["Description"].AsString(), kDescriptionMax);
      descrip->LastUsed = lastUsed;
      list.Add(std::move(descrip));
    }
  }
}

}  // namespace qb
