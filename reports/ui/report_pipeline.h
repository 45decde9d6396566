#pragma once
// What every report launcher of the reports page shares: the run it is
// given (gateway, owners, mode), the empty-result box, and the output step
// that previews or prints a prepared form. A launcher keeps its form, lists
// and recordsets in scoped owners, so the clean-up runs on every path, also
// when preparing raises; the error then passes on to the page's handler.

#include <cstdint>
#include <string_view>

class QWidget;

namespace qb {

class TQuickRep;
class TVyDataModule;
struct TDateRange;

enum class TReportMode { Preview = 0, Print = 1 };

struct TReportRun {
  TVyDataModule& Gateway;
  // Owner of the launcher's boxes and criteria dialogs (the page's
  // OwnerWnd).
  QWidget* Owner;
  // The form that hosts the page.
  QWidget* HostForm;
  // The application's main form: owner of the previews.
  QWidget* MainForm;
  TReportMode Mode;
  // The page's scale numerator: 13 and above asks for large-font dialogs.
  int ScaleNum = 10;
};

// "Nothing to Report" with the report's own text, information icon.
void ShowNothingToReport(const TReportRun& run, std::string_view text);

// The date range dialog, both dates preset to `day`; false when cancelled.
bool AskDateRange(const TReportRun& run, int32_t day, TDateRange& range);
// The same, both dates preset to the server's date.
bool AskDateRange(const TReportRun& run, TDateRange& range);

// Preview: prepares the report into a new preview owned by the main form
// and shows it modelessly (the report is no longer needed afterwards).
// Print: prints it at once on the default printer, no dialog.
void OutputReport(const TReportRun& run, TQuickRep& report);

}  // namespace qb
