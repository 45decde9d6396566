/*
 * Keeps the rows of a tree list in the order of the number stored on each row. A move button's
 * handler passes its work to Run, which refuses moves that overlap or follow too fast; that work
 * finds the selected row and its neighbour, swaps their numbers and sorts the view again. Sorting
 * blocks the view's signals, so the caller has to refresh the move buttons afterwards.
 */
#include "families/ui/contacts_rows.h"

#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

namespace qb {

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool TOrderedMoves::Run(const std::function<void()>& move) {
  return Run(move, NowMs());
}

bool TOrderedMoves::Run(const std::function<void()>& move, int64_t nowMs) {
  // After a move accepted at 1000 ms, one at 1399 is refused and one at 1400 runs. moved_ lets the
  // first move through whatever the clock reads.
  if (moving_ || (moved_ && nowMs - lastMs_ < kMinGapMs)) {
    return false;
  }
  moved_ = true;
  lastMs_ = nowMs;
  moving_ = true;
  // The destructor clears the flag even when the move throws; otherwise one failed move would
  // block all later ones.
  struct Done {
    bool& moving;
    ~Done() { moving = false; }
  } done{moving_};
  move();
  return true;
}

TArrowButton* NewMoveButton(QWidget* parent, const char* name, TOrientation orientation) {
  auto* button = new TArrowButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetOrientation(orientation);
  button->setFixedSize(28, 24);
  button->setEnabled(false);
  return button;
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* view) {
  const QList<QTreeWidgetItem*> selected = view->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

QTreeWidgetItem* NeighbourRow(QTreeWidget* view, QTreeWidgetItem* row, bool up) {
  const int index = view->indexOfTopLevelItem(row) + (up ? -1 : 1);
  return index >= 0 && index < view->topLevelItemCount() ? view->topLevelItem(index) : nullptr;
}

void SwapRowOrders(QTreeWidgetItem* a, QTreeWidgetItem* b) {
  const QVariant order = a->data(0, kRowOrderRole);
  a->setData(0, kRowOrderRole, b->data(0, kRowOrderRole));
  b->setData(0, kRowOrderRole, order);
}

void SortRowsByOrder(QTreeWidget* view) {
  const QSignalBlocker block(view);
  // Read before the rows are taken out, because taking them out loses the selection.
  QTreeWidgetItem* current = SelectedRow(view);
  std::vector<QTreeWidgetItem*> rows;
  while (view->topLevelItemCount() > 0) {
    rows.push_back(view->takeTopLevelItem(0));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                     return a->data(0, kRowOrderRole).toInt() < b->data(0, kRowOrderRole).toInt();
                   });
  for (QTreeWidgetItem* row : rows) {
    view->addTopLevelItem(row);
  }
  if (current) {
    view->setCurrentItem(current);
    current->setSelected(true);
  }
}

void EnableMoveButtons(const QTreeWidget* view, QWidget* up, QWidget* down) {
  QTreeWidgetItem* row = SelectedRow(view);
  const int index = row ? view->indexOfTopLevelItem(row) : -1;
  up->setEnabled(index > 0);
  down->setEnabled(index >= 0 && index < view->topLevelItemCount() - 1);
}

}  // namespace qb
