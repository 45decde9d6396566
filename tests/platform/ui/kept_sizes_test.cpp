#include "platform/ui/kept_sizes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace qb {
namespace {

// What a list's look is made of: its header's height and captions, its
// columns' widths and its rows' height.
struct TMeasures {
  QSize header;
  std::vector<int> captions;
  std::vector<int> columns;
  int row = 0;
  bool operator==(const TMeasures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TMeasures& m) {
  out << "header " << m.header.width() << "x" << m.header.height() << ", captions";
  for (int w : m.captions) {
    out << " " << w;
  }
  out << ", columns";
  for (int w : m.columns) {
    out << " " << w;
  }
  return out << ", row " << m.row;
}

TMeasures Measure(QTreeWidget& list) {
  QApplication::processEvents();
  TMeasures m{list.header()->sizeHint(), {}, {}, 0};
  for (int c = 0; c < list.columnCount(); ++c) {
    m.captions.push_back(list.header()->sectionSizeHint(c));
    list.resizeColumnToContents(c);
    m.columns.push_back(list.columnWidth(c));
  }
  m.row = list.visualItemRect(list.topLevelItem(0)).height();
  return m;
}

void Fill(QTreeWidget& list) {
  list.clear();
  new QTreeWidgetItem(&list, {"29/09/2025", "Cancelled", "$12.50", QString()});
  new QTreeWidgetItem(&list, {"29/09/2025", "Submitted", "$1,012.50", ""});
  new QTreeWidgetItem(&list, {"1/10/2025", "Cancelled", "$0.00", "n/a"});
}

// Two lists alike but for the kept sizes of one: after a first fill has
// been measured in both, a change of look and a refill with the same texts
// measure the same in both.
TEST(KeepMeasuredSizes, ListMeasuresAsAPlainListThroughChangesOfLook) {
  QPixmap pixmap(40, 30);
  pixmap.fill(Qt::blue);
  const struct {
    const char* what;
    std::function<void(QTreeWidget&)> change;
  } cases[] = {
      {"a larger list font",
       [](QTreeWidget& v) {
         QFont larger = v.font();
         larger.setPointSize(larger.pointSize() * 2);
         v.setFont(larger);
       }},
      {"a larger header font",
       [](QTreeWidget& v) {
         QFont larger = v.header()->font();
         larger.setPointSize(larger.pointSize() * 2);
         v.header()->setFont(larger);
       }},
      {"the sort indicator shown", [](QTreeWidget& v) { v.header()->setSortIndicatorShown(true); }},
      {"a caption in its own font",
       [](QTreeWidget& v) {
         QFont bold = v.header()->font();
         bold.setPointSize(bold.pointSize() * 2);
         v.headerItem()->setFont(1, bold);
       }},
      {"a caption with an icon",
       [&pixmap](QTreeWidget& v) { v.headerItem()->setIcon(0, QIcon(pixmap)); }},
      {"cells in their own font",
       [](QTreeWidget& v) {
         QFont larger = v.font();
         larger.setPointSize(larger.pointSize() * 2);
         for (int row = 0; row < v.topLevelItemCount(); ++row) {
           v.topLevelItem(row)->setFont(1, larger);
         }
       }},
      {"a cell with an icon",
       [&pixmap](QTreeWidget& v) { v.topLevelItem(0)->setIcon(2, QIcon(pixmap)); }},
  };
  for (const auto& c : cases) {
    QWidget window;
    std::unique_ptr<QTreeWidget> lists[2];
    for (bool kept : {false, true}) {
      auto& list = lists[kept] = std::make_unique<QTreeWidget>(&window);
      if (kept) {
        KeepMeasuredSizes(*list);
      }
      list->setHeaderLabels({"Start Date", "Status", "Amount", "CCR Method"});
      list->setUniformRowHeights(true);
      Fill(*list);
      list->setGeometry(0, 200 * kept, 600, 200);
    }
    window.show();
    const TMeasures plainBefore = Measure(*lists[0]);
    EXPECT_EQ(Measure(*lists[1]), plainBefore) << c.what << ", first measure";
    for (auto& list : lists) {
      Fill(*list);
      c.change(*list);
    }
    const TMeasures plain = Measure(*lists[0]);
    EXPECT_FALSE(plain == plainBefore) << c.what << " changes nothing measured";
    EXPECT_EQ(Measure(*lists[1]), plain) << c.what;
  }
}

}  // namespace
}  // namespace qb
