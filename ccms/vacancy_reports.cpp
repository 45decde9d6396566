/*
 * Reads the recorded vacancy reports into plain items and finds the funding key for the approval
 * id that such a report carries. Both functions collect their results row by row through
 * ForEachRow.
 */
#include "ccms/vacancy_reports.h"

#include "ccms/recordset_rows.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr char kReportsSql[] = "SELECT * FROM VacanciesReports;";
constexpr char kApprovalFundingSql[] =
    "SELECT Funding.LocationID, Funding.CareType\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.CCBApprovalId)=%s));";
constexpr int kIdChars = 15;

// A null id becomes an empty string, and longer ids are cut to the 15 characters
// TVacancyReportItem promises.
std::string IdText(const Field& field) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), kIdChars);
}

}  // namespace

std::vector<TVacancyReportItem> ReadVacancyReports(TVyDataModule& gateway) {
  std::vector<TVacancyReportItem> items;
  ForEachRow(gateway, kReportsSql, [&items](Fields& f) {
    TVacancyReportItem item;
    item.CCBApprovalId = IdText(f["CCBApprovalId"]);
    item.WeekEnd = f["WeekEnd"].IsNull() ? 0 : f["WeekEnd"].AsInteger();
    item.TimeOfSubmission = f["TimeOfSubmission"].IsNull() ? 0 : f["TimeOfSubmission"].AsDateTime();
    item.VacanciesReportId = IdText(f["VacanciesReportId"]);
    items.push_back(std::move(item));
  });
  return items;
}

std::optional<int32_t> FundingKeyOfApproval(TVyDataModule& gateway, const std::string& approvalId) {
  std::optional<int32_t> key;
  ForEachRow(gateway, Format(kApprovalFundingSql, QuotedStr(approvalId)), [&key](Fields& f) {
    if (!key) {
      // The first row wins and later ones are skipped. LocationID 12 with CareType 3 gives 12 ×
      // 256 + 3 = 3075; the two parts stay separable while CareType is within 0 to 255.
      key = f["LocationID"].AsInteger() * 256 + f["CareType"].AsInteger();
    }
  });
  return key;
}

}  // namespace qb
