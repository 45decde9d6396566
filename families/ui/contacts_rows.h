#pragma once
// Rows of the contacts tab and the contact dialog kept in a user-chosen
// order: each row carries its order number, moves swap two rows' numbers,
// and a move is refused while another runs or within 400 ms of the last.

#include <QTreeWidget>
#include <cstdint>
#include <functional>

#include "shell/controls/arrow_button.h"

class QWidget;

namespace qb {

// The role of a row's order number.
constexpr int kRowOrderRole = Qt::UserRole + 1;

// Moves of ordered items, shared by the move buttons of one list.
class TOrderedMoves {
 public:
  static constexpr int64_t kMinGapMs = 400;

  // Runs move unless a move is running or the last accepted one began less
  // than 400 ms before; false when it was refused.
  bool Run(const std::function<void()>& move);
  bool Run(const std::function<void()>& move, int64_t nowMs);

 private:
  bool moving_ = false;
  bool moved_ = false;
  int64_t lastMs_ = 0;
};

// A move button, disabled until a row that can move is selected.
TArrowButton* NewMoveButton(QWidget* parent, const char* name, TOrientation orientation);
// The first selected row, null when none is.
QTreeWidgetItem* SelectedRow(const QTreeWidget* view);
// The row above (up) or below the given one; null at the end.
QTreeWidgetItem* NeighbourRow(QTreeWidget* view, QTreeWidgetItem* row, bool up);
void SwapRowOrders(QTreeWidgetItem* a, QTreeWidgetItem* b);
// The rows in order of their order numbers, the current row kept selected.
void SortRowsByOrder(QTreeWidget* view);
// Up when a row is selected and not the first, down when one is selected
// and not the last.
void EnableMoveButtons(const QTreeWidget* view, QWidget* up, QWidget* down);

}  // namespace qb
