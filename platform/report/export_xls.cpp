/*
 * Turns the positioned texts of report pages into the cells of one worksheet. Column positions are
 * gathered from the whole report first, so that a column keeps its place from page to page, while
 * rows are worked out page by page and stacked downwards. Both come from clustering nearby
 * coordinates. Lines, boxes and pictures are left out.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <QRegularExpression>
#include <QString>

#include "platform/report/biff8_writer.h"
#include "platform/report/report_export.h"

namespace qb {

namespace {

// Texts closer than this (report units, about 1.3 mm) share a row or column.
constexpr double kSnap = 5.0;

struct Run {
  double anchor;  // the x its alignment holds to
  double top;
  const TQRTextItem* item;
};

// Right-aligned amounts of different widths share only their right edge, and centred texts only
// their middle, so clustering by the left edge would scatter one column over several.
double Anchor(const TQRTextItem& t) {
  switch (t.Alignment) {
    case TQRAlignment::taRightJustify:
      return t.Rect.right();
    case TQRAlignment::taCenter:
      return t.Rect.center().x();
    default:
      return t.Rect.left();
  }
}

// Sorted values merged into clusters; returns each cluster's first value.
std::vector<double> Clusters(std::vector<double> values) {
  // Each value is measured against the first of its cluster, not its neighbour, so a cluster never
  // spans more than kSnap: 10, 14, 16 gives the starts 10 and 16.
  std::sort(values.begin(), values.end());
  std::vector<double> starts;
  for (double v : values)
    if (starts.empty() || v - starts.back() > kSnap)
      starts.push_back(v);
  return starts;
}

int ClusterOf(const std::vector<double>& starts, double v) {
  // Finds the last start not above v: with starts 10 and 16, 14 falls in cluster 0 and 16 in
  // cluster 1. A value below the first start also gets 0.
  auto it = std::upper_bound(starts.begin(), starts.end(), v);
  return static_cast<int>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
}

// Plain decimal numbers become number cells; codes with leading zeros and
// amounts with symbols stay text.
bool AsNumber(const std::string& text, double& value) {
  // At most 15 digits may stand before the point, which a double still holds exactly. "0.50" and
  // "-3" pass; "007" and "1,234" do not.
  static const QRegularExpression kNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
  const QString q = QString::fromStdString(text);
  if (!kNumber.match(q).hasMatch())
    return false;
  bool ok = false;
  value = q.toDouble(&ok);
  return ok;
}

}  // namespace

void ExportToXls(const TQRPageList& pages, const std::string& fileName, const std::string& title) {
  std::vector<Run> runs;
  std::vector<double> anchors;
  for (int p = 1; p <= pages.PageCount(); ++p) {
    for (const TQRPageItem& item : pages.GetPage(p).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item))
        anchors.push_back(Anchor(*t));
    }
  }
  const std::vector<double> columns = Clusters(anchors);

  TBiff8Workbook book;
  if (!title.empty()) {
    // Sheet names may not hold these characters.
    QString name = QString::fromStdString(title);
    name.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral("_"));
    // Excel limits a sheet name to 31 characters.
    book.SheetName = name.left(31).toStdString();
  }
  int rowBase = 0;
  for (int p = 1; p <= pages.PageCount(); ++p) {
    std::vector<const TQRTextItem*> texts;
    for (const TQRPageItem& item : pages.GetPage(p).Items)
      if (const auto* t = std::get_if<TQRTextItem>(&item))
        texts.push_back(t);
    std::vector<double> tops;
    for (const TQRTextItem* t : texts)
      tops.push_back(t->Rect.top());
    const std::vector<double> rows = Clusters(tops);
    std::map<std::pair<int, int>, std::string> cells;
    // Texts that land in the same cell are joined in this order, so they must run from left to
    // right; equal left edges keep their page order.
    std::stable_sort(texts.begin(), texts.end(), [](const TQRTextItem* a, const TQRTextItem* b) {
      return a->Rect.left() < b->Rect.left();
    });
    for (const TQRTextItem* t : texts) {
      const std::pair<int, int> at{ClusterOf(rows, t->Rect.top()), ClusterOf(columns, Anchor(*t))};
      std::string& cell = cells[at];
      cell = cell.empty() ? t->Text : cell + " " + t->Text;
    }
    for (const auto& [at, text] : cells) {
      double number = 0;
      if (AsNumber(text, number))
        book.SetNumber(rowBase + at.first, at.second, number);
      else
        book.SetText(rowBase + at.first, at.second, text);
    }
    // The extra one leaves a blank row between pages: a page with 3 rows starting at 0 fills 0 to
    // 2, and the next starts at 4.
    rowBase += static_cast<int>(rows.size()) + 1;
  }
  // Column widths from the distance to the next column (about 7 units a
  // character at 10 points).
  for (size_t c = 0; c < columns.size() && c < TBiff8Workbook::kMaxCols; ++c) {
    // The last column has no neighbour and takes a span of 100. Widths are in 1/256 of a
    // character: a span of 70 gives 10 characters, or 2560.
    const double span = c + 1 < columns.size() ? columns[c + 1] - columns[c] : 100.0;
    book.SetColumnWidth(static_cast<int>(c),
                        static_cast<int>(std::clamp(span / 7.0, 2.0, 100.0) * 256));
  }
  book.SaveToFile(fileName);
}

}  // namespace qb
