#pragma once
// The date range dialog (template DATERANGEDLG): a start and an end date
// typed into two masked date edits or taken from the service's terms, term
// breaks and quarters.

#include <cstdint>
#include <vector>

#include "shell/controls/recordset_source.h"
#include "shell/controls/template_dialog.h"

class QListWidget;

namespace qb {

class TMiniMask;

struct TDateRange {
  int32_t StartDate = 0;
  int32_t EndDate = 0;
};

// One TermDates row.
struct TPeriodRec {
  char Kind = 0;  // first character of PeriodType
  int16_t Year = 0;
  int16_t Number = 0;
  int32_t StartDate = 0;
  int32_t EndDate = 0;
};

struct TDateRangeParams {
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  int PeriodIndex = -1;
  std::vector<TPeriodRec> Periods;
};

extern const char* const kTermDatesSql;

// "2024, Term 2", "2024, Term Break 2" or "2024, Quarter 2".
QString PeriodText(const TPeriodRec& period);

// Reads the periods in query order; PeriodIndex is the last one whose dates
// equal the range's. Query failures raise.
TDateRangeParams LoadDateRangeParams(const TDateRange& range, const TRecordsetSource& source);

class TDateRangeDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 109;

  TDateRangeDlg(QWidget* owner, TDateRangeParams& params);

 private:
  void PeriodSelected();
  void OkClick();

  TDateRangeParams& params_;
  TMiniMask* startMask_;
  TMiniMask* endMask_;
  QListWidget* list_;
};

// True when the user confirmed a valid range, which is then in range.
bool ShowDateRangeDlg(QWidget* parent, TDateRange& range, const TRecordsetSource& source);

}  // namespace qb
