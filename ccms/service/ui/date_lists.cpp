/*
 * Fills date lists from a query and links each item to its record through the id kept as its tag.
 * Both fill functions share one loop and differ only in how they pick the row to select: by id or
 * by latest date. A date without a record has no tag and therefore reads back as 0.
 */
#include "ccms/service/ui/date_lists.h"

#include "ccms/service/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

constexpr int kDateChars = 15;

QString DateText(int32_t day) {
  return QString::fromStdString(CutToChars(DayNoToText(day), kDateChars));
}

// Fills the list; each item's tag with its day.
template <class OnItem>
void FillItems(TRListBox* listBox, TVyDataModule& gateway, const std::string& sql,
               OnItem&& onItem) {
  listBox->clear();
  ForEachRow(gateway, sql, [&](Fields& f) {
    const int32_t id = NumberOrZero(f[0]);
    const int32_t day = NumberOrZero(f[1]);
    auto* item = new QListWidgetItem(DateText(day), listBox);
    item->setData(Qt::UserRole, id);
    // Called after the item has joined the list, so the callbacks can take count() - 1 as its row.
    onItem(id, day);
  });
}

}  // namespace

int FillDateList(TRListBox* listBox, TVyDataModule& gateway, const std::string& sql,
                 int32_t selectID) {
  int found = -1;
  FillItems(listBox, gateway, sql, [&](int32_t id, int32_t) {
    if (id == selectID && found < 0) {
      found = listBox->count() - 1;
    }
  });
  listBox->setCurrentRow(found);
  return found;
}

int32_t FillDateListUpTo(TRListBox* listBox, TVyDataModule& gateway, const std::string& sql,
                         int32_t day) {
  int row = -1;
  int32_t shown = 0;
  FillItems(listBox, gateway, sql, [&](int32_t id, int32_t itemDay) {
    // Later matches overwrite earlier ones: with days 10, 20 and 30 and a limit of 25, row 1 is
    // selected.
    if (itemDay <= day) {
      row = listBox->count() - 1;
      shown = id;
    }
  });
  listBox->setCurrentRow(row);
  return shown;
}

void SelectDateItem(TRListBox* listBox, int32_t day) {
  const QString text = DateText(day);
  // Items are matched by their shown text, so the text must be made by the same DateText that
  // filled the list.
  const QList<QListWidgetItem*> found = listBox->findItems(text, Qt::MatchExactly);
  QListWidgetItem* item = found.isEmpty() ? new QListWidgetItem(text, listBox) : found.first();
  listBox->setCurrentItem(item);
}

int32_t SelectedDateTag(const TRListBox* listBox) {
  const QListWidgetItem* item = listBox->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace qb
