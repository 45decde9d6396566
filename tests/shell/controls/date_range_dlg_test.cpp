/*
 * Runs the date range dialog as a user would and checks the range it hands back. TermSource
 * supplies the period rows that fill the list, and WhenModal sets up the user's actions before
 * ShowDateRangeDlg is called, because that call blocks until the dialog closes. Values are copied
 * out of the dialog inside the action and compared afterwards. The last test also calls
 * LoadDateRangeParams and PeriodText directly, without a dialog.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "core/day_numbers.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/message_box_flags.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/dialog_items.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

// One period. The type letter decides the wording in the list: "T" gives "Term", "B" gives "Term
// Break" and "P" gives "Quarter", each followed by no.
struct TermRow {
  const char* type;
  int year;
  int no;
  int32_t start;
  int32_t end;
};

// The TermDates rows a service holds, in the query's order.
TRecordsetSource TermSource(std::vector<TermRow> rows, std::string* sqlSeen = nullptr) {
  // The rows are copied but sqlSeen stays a pointer, so the string must live as long as the
  // callable is used. Null means the caller does not want the SQL.
  return [rows, sqlSeen](const std::string& sql) {
    if (sqlSeen) {
      *sqlSeen = sql;
    }
    RecordsetBuilder b;
    b.AddField({"TermYear", DataType::SmallInt});
    b.AddField({"TermNo", DataType::SmallInt});
    b.AddField({"PeriodType", DataType::VarWChar, 1});
    b.AddField({"StartDate", DataType::Integer});
    b.AddField({"EndDate", DataType::Integer});
    // Rows go out in the order given and nothing here sorts them, so a caller has to list them as
    // the ORDER BY would.
    for (const TermRow& r : rows) {
      b.AddRow({Variant(r.year), Variant(r.no), Variant(r.type), Variant(r.start), Variant(r.end)});
    }
    return b.Finish();
  };
}

const int32_t kT1Start = EncodeDayNo(2024, 1, 29);
const int32_t kT1End = EncodeDayNo(2024, 4, 12);
const int32_t kB2Start = EncodeDayNo(2024, 6, 29);
const int32_t kB2End = EncodeDayNo(2024, 7, 14);

std::vector<TermRow> Terms2024() {
  return {{"T", 2024, 1, kT1Start, kT1End},
          {"B", 2024, 1, EncodeDayNo(2024, 4, 13), EncodeDayNo(2024, 4, 28)},
          {"B", 2024, 2, kB2Start, kB2End},
          {"P", 2024, 3, EncodeDayNo(2024, 7, 1), EncodeDayNo(2024, 9, 30)}};
}

QStringList ListTexts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) {
    texts << list->item(i)->text();
  }
  return texts;
}

TEST(DateRangeDlgTest, PickingAPeriodFillsTheDatesAndOkReturnsThem) {
  std::string sql;
  TDateRange range;
  QStringList texts;
  QString startText;
  WhenModal<QDialog>([&](QDialog* dlg) {
    auto* list = GetDlgItem<QListWidget>(dlg, 112);
    texts = ListTexts(list);
    // The range passed in is empty and matches no period, so the list must start without a
    // selection.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Row 2 is the second term break. Selecting it has to write its dates into the edits, which OK
    // then reads.
    list->setCurrentRow(2);
    startText = GetDlgItem<QLineEdit>(dlg, 106)->text();
    GetDlgItem<QPushButton>(dlg, 109)->click();
  });
  ASSERT_TRUE(ShowDateRangeDlg(nullptr, range, TermSource(Terms2024(), &sql)));
  EXPECT_EQ(sql, "SELECT * FROM TermDates ORDER BY TermYear, TermNo, StartDate;");
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("2024, Term 1"), QStringLiteral("2024, Term Break 1"),
                         QStringLiteral("2024, Term Break 2"), QStringLiteral("2024, Quarter 3")}));
  EXPECT_EQ(startText, QStringLiteral("29/06/2024"));
  EXPECT_EQ(range.StartDate, kB2Start);
  EXPECT_EQ(range.EndDate, kB2End);
}

TEST(DateRangeDlgTest, StoredRangeIsPreselectedButDatesStayEmpty) {
  // These are the exact dates of the first period, so row 0 is preselected. The start edit
  // nevertheless shows the blank mask, and pressing OK straight away is answered with a message.
  TDateRange range{kT1Start, kT1End};
  int selectedRow = -1;
  QString messageText;
  QString messageCaption;
  WhenModal<QDialog>([&](QDialog* dlg) {
    auto* list = GetDlgItem<QListWidget>(dlg, 112);
    selectedRow = list->currentRow();
    EXPECT_EQ(GetDlgItem<QLineEdit>(dlg, 106)->text(), QStringLiteral("__/__/____"));
    // This inner action must be set up before OK is clicked below, since that click does not
    // return while the message box is open.
    WhenModal<QMessageBox>([&, dlg](QMessageBox* box) {
      messageText = box->text();
      messageCaption = box->windowTitle();
      box->accept();
      // Still open: type the dates instead, end before start.
      auto* start = GetDlgItem<QLineEdit>(dlg, 106);
      auto* end = GetDlgItem<QLineEdit>(dlg, 108);
      // Dates are read day first, so "1/2/2024" is 1 February. The single digits also rely on the
      // slash moving the caret to the next part of the mask.
      QTest::keyClicks(start, QStringLiteral("1/2/2024"));
      QTest::keyClicks(end, QStringLiteral("31/1/2024"));
      GetDlgItem<QPushButton>(dlg, 109)->click();
    });
    GetDlgItem<QPushButton>(dlg, 109)->click();
  });
  ASSERT_TRUE(ShowDateRangeDlg(nullptr, range, TermSource(Terms2024())));
  EXPECT_EQ(selectedRow, 0);
  EXPECT_EQ(messageText, QStringLiteral("Date is incomplete or invalid."));
  EXPECT_EQ(messageCaption, QStringLiteral("Invalid Date"));
  EXPECT_EQ(range.StartDate, EncodeDayNo(2024, 2, 1));
  // The end of 31 January lies before the start of 1 February and is returned as typed: the dialog
  // does not compare the two dates.
  EXPECT_EQ(range.EndDate, EncodeDayNo(2024, 1, 31));
}

TEST(DateRangeDlgTest, CancelKeepsTheRangeAndNoPeriodsMeansTyping) {
  // Two small numbers that no period uses, so a change to either after Cancel would show. A date
  // is typed first to give Cancel something to discard.
  TDateRange range{5, 6};
  int count = -1;
  WhenModal<QDialog>([&](QDialog* dlg) {
    count = GetDlgItem<QListWidget>(dlg, 112)->count();
    QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, 106), QStringLiteral("1/2/2024"));
    GetDlgItem<QPushButton>(dlg, IDCANCEL)->click();
  });
  EXPECT_FALSE(ShowDateRangeDlg(nullptr, range, TermSource({})));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(range.StartDate, 5);
  EXPECT_EQ(range.EndDate, 6);
}

TEST(DateRangeDlgTest, LaterMatchingPeriodWinsAndFailingQueryRaises) {
  std::vector<TermRow> rows = Terms2024();
  // Has the same dates as row 0 but sits at index 4. The search must therefore keep going after
  // its first match and settle on the last one.
  rows.push_back({"T", 2025, 1, kT1Start, kT1End});
  const TDateRangeParams params = LoadDateRangeParams({kT1Start, kT1End}, TermSource(rows));
  EXPECT_EQ(params.PeriodIndex, 4);
  EXPECT_EQ(PeriodText(params.Periods[3]), QStringLiteral("2024, Quarter 3"));
  TDateRange range;
  const TRecordsetSource failing = [](const std::string&) -> std::unique_ptr<Recordset> {
    throw Exception("Server unavailable");
  };
  // No user action is set up here, so the exception has to leave the function before a dialog
  // waits for input.
  EXPECT_THROW(ShowDateRangeDlg(nullptr, range, failing), Exception);
}

}  // namespace
}  // namespace qb
