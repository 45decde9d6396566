#pragma once
// A small sample report over a fixture data set: families grouped by site,
// each family with its children as a sub-detail, a group footer with a count
// and a sum, a summary with the grand total and a page footer with
// "Page n of m".

#include <memory>
#include <string>
#include <vector>

#include "platform/report/memory_data_source.h"
#include "platform/report/page.h"
#include "platform/report/quick_rep.h"

namespace qb::test {

struct SampleReport {
  std::unique_ptr<TQRMemoryDataSource> families;
  std::unique_ptr<TQRMemoryDataSource> children;
  std::unique_ptr<TQuickRep> rep;
  // Names of bands in the order they printed ("Detail:Smith", ...).
  std::vector<std::string> trace;
};

// Families: Site (1 or 2), FamilyID, FamilyName, Balance (money); children
// filtered per family in the detail band's BeforePrint.
std::unique_ptr<SampleReport> MakeSampleReport(int familiesPerSite, int childrenPerFamily);

// All text of a page in drawing order, joined by "|".
std::string PageText(const TQRPage& page);
// Texts of the page's text items.
std::vector<std::string> PageTexts(const TQRPage& page);

}  // namespace qb::test
