// The family bookings report laid out from a family's weekly items: the
// week on its first line only, weekday codes, names of children and session
// types, and the header's period.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "families/weekly_bookings.h"
#include "platform/report/qr_printer.h"
#include "reports/forms/fam_bkgs_report.h"

namespace qb {
namespace {

using Texts = std::vector<std::string>;

const int32_t kWeek1 = EncodeDayNo(2025, 3, 9);  // a Sunday
const int32_t kWeek2 = kWeek1 + 7;

struct Cell {
  double left;
  std::string text;
};

// The page's text items line by line, in order.
std::vector<std::vector<Cell>> Lines(const TQRPage& page) {
  std::vector<std::vector<Cell>> lines;
  double top = -1;
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      if (lines.empty() || t->Rect.top() != top) {
        lines.emplace_back();
        top = t->Rect.top();
      }
      lines.back().push_back({t->Rect.left(), t->Text});
    }
  }
  return lines;
}

// A line's texts joined by "|"; with the column heads given, one field per
// column, empty where the line prints nothing.
std::string Joined(const std::vector<Cell>& line, const std::vector<Cell>* heads = nullptr) {
  std::vector<std::string> fields;
  if (heads) {
    fields.resize(heads->size());
    for (const Cell& cell : line) {
      for (size_t i = 0; i < heads->size(); ++i) {
        if ((*heads)[i].left == cell.left) {
          fields[i] = cell.text;
        }
      }
    }
  } else {
    for (const Cell& cell : line) {
      fields.push_back(cell.text);
    }
  }
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) {
    joined += (i ? "|" : "") + fields[i];
  }
  return joined;
}

TEST(FamBkgsReportTest, EachWeekShowsItsMondayOnItsFirstLineOnly) {
  TShortStringList children;
  children.AddWithData("Ann", 10);
  children.AddWithData("Bo", 11);
  TShortStringList types;
  types.AddWithData("NTH - After School", 3);
  TWeeklyBookingsList bookings;
  auto add = [&](int32_t week, int32_t type, int32_t child, std::array<uint8_t, 5> days) {
    auto item = std::make_unique<TWeeklyBooking>();
    item->WeekEnd = week;
    item->SessTypeID = type;
    item->ChildID = child;
    item->DayStatus = days;
    bookings.Add(std::move(item));
  };
  add(kWeek1, 3, 10, {1, 0, 2, 0, 0});
  add(kWeek1, 3, 11, {0, 0, 0, 0, 6});
  add(kWeek2, 9, 10, {0, 5, 0, 3, 4});

  TFamBkgsReportForm report;
  report.ServiceName = std::string(60, 'S');
  report.AccountName = "LEE: Mia Lee";
  report.FromDate = kWeek1 - 6;
  report.ToDate = kWeek2;
  report.ChildNames = &children;
  report.SessTypeNames = &types;
  report.Bookings = &bookings;
  report.Prepare();
  ASSERT_EQ(report.QRPrinter()->Pages().PageCount(), 1);
  const auto lines = Lines(report.QRPrinter()->Pages().GetPage(1));
  // The service name cut to 50; the header; then the items: a blank week on
  // the second line of a week, a blank weekday for code 0, no name for a
  // session type the list does not hold.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(Joined(lines[0]), std::string(50, 'S'));
  EXPECT_EQ(Joined(lines[1]), "Bookings|3/03/2025 - 16/03/2025");
  EXPECT_EQ(Joined(lines[2]), "Family:|LEE: Mia Lee");
  const std::vector<Cell>& heads = lines[3];
  EXPECT_EQ(Joined(heads), "Week Comm|Child|Session Type|Mon|Tue|Wed|Thu|Fri");
  EXPECT_EQ(Joined(lines[4], &heads), "3/03/2025|Ann|NTH - After School|PRES||ABST||");
  EXPECT_EQ(Joined(lines[5], &heads), "|Bo|NTH - After School|||||CESS");
  EXPECT_EQ(Joined(lines[6], &heads), "10/03/2025|Ann|||ADDT||LCAN|CANC");
}

}  // namespace
}  // namespace qb
