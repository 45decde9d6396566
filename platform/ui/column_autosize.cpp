// Column auto-size for list views. A column is as wide as the view's own
// measure of it would make it (the widest cell's size hint, or the header's
// when wider), but a cell that is plain text is measured once per distinct
// text: its size hint depends on nothing else, and long lists repeat the
// same dates, amounts and statuses in every column. A list that notes its
// texts while filling is not read back, and may keep the widths measured
// for its next fill.
#include "platform/ui/column_autosize.h"

#include <QHeaderView>
#include <QModelRoleData>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>

#include "platform/ui/kept_sizes.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/updates_suspended.h"

namespace qb {

namespace {

// The rows the view measures for a column: its shown top-level rows not
// spanning all columns.
struct TMeasuredRows {
  std::vector<int> rows;
  bool anyShown = false;
};

// False when the view's rows cannot be measured a cell at a time as the
// view itself would: a delegate other than the standard one or the one
// that keeps its measures, editors or widgets over the cells, expanded
// children, or more rows than the header measures.
bool FindMeasuredRows(const QTreeView& view, TMeasuredRows& measured) {
  const QAbstractItemModel* model = view.model();
  const std::type_info& delegate = typeid(*view.itemDelegate());
  if (model == nullptr ||
      (delegate != typeid(QStyledItemDelegate) && delegate != typeid(TKeptSizeDelegate)) ||
      !view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
    return false;
  }
  for (int column = 0; column < view.header()->count(); ++column) {
    if (view.itemDelegateForColumn(column) != nullptr) {
      return false;
    }
  }
  const QModelIndex root = view.rootIndex();
  const int count = model->rowCount(root);
  const int precision = view.header()->resizeContentsPrecision();
  if (precision == 0 || (precision > 0 && count > precision)) {
    return false;
  }
  measured.rows.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    const QModelIndex first = model->index(row, 0, root);
    if (view.itemDelegateForRow(row) != nullptr ||
        (model->hasChildren(first) && view.isExpanded(first))) {
      return false;
    }
    if (view.isRowHidden(row, root)) {
      continue;
    }
    measured.anyShown = true;
    if (!view.isFirstColumnSpanned(row, root)) {
      measured.rows.push_back(row);
    }
  }
  return true;
}

// The rows of the column whose cells are measured: the first of each
// distinct plain text, and every cell with a font, icon, check box, size
// or value other than text.
std::vector<int> RowsToMeasure(const QTreeView& view, int column, const std::vector<int>& rows) {
  const QAbstractItemModel& model = *view.model();
  const QModelIndex root = view.rootIndex();
  std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                      QModelRoleData(Qt::DecorationRole),
                                      QModelRoleData(Qt::CheckStateRole),
                                      QModelRoleData(Qt::SizeHintRole)};
  TColumnTexts texts;
  std::vector<int> measured;
  for (int row : rows) {
    model.multiData(model.index(row, column, root), roles);
    const QVariant& display = roles[0].data();
    const bool plainText = display.typeId() == QMetaType::QString &&
                           std::all_of(roles.begin() + 1, roles.end(),
                                       [](const QModelRoleData& r) { return !r.data().isValid(); });
    if (plainText) {
      texts.Add(row, 0, display.toString());
    } else {
      measured.push_back(row);
    }
  }
  for (const auto& [text, row] : texts.FirstRows(0)) {
    measured.push_back(row);
  }
  return measured;
}

// The cell's size hint width, as the view measures it.
int HintWidth(const QTreeView& view, int row, int column) {
  return view.sizeHintForIndex(view.model()->index(row, column, view.rootIndex())).width();
}

// The column the tree's decoration is drawn in.
int TreeColumn(const QTreeView& view) {
  return view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
}

// Each column as wide as its widest measured cell (given by widest, -1 for
// none) or its header's caption (given by caption); no shown row leaves the
// header alone to decide.
template <class WidestCell, class Caption>
void SizeColumns(QTreeView& view, bool anyShown, WidestCell widest, Caption caption) {
  QHeaderView& header = *view.header();
  // A shown header lays out all its sections again before each resize of
  // one when it stretches a section; a suspended one lays them out once,
  // when next asked where they are.
  const TUpdatesSuspended resizes(header);
  for (int column = 0; column < header.count(); ++column) {
    int contents = -1;
    if (anyShown) {
      const int cell = widest(column);
      const int indent =
          view.rootIsDecorated() && column == TreeColumn(view) ? view.indentation() : 0;
      contents = cell < 0 ? 0 : cell + indent;
    }
    header.resizeSection(column, std::max(contents, header.isHidden() ? 0 : caption(column)));
  }
}

// A bound on the widths a long session keeps.
constexpr size_t kMaxKeptWidths = 10000;

// The header data that gives a caption a size other than its text's.
constexpr std::array<int, 3> kOwnLookRoles{Qt::FontRole, Qt::DecorationRole, Qt::SizeHintRole};

}  // namespace

void TColumnTexts::Add(int row, int column, const QString& text) {
  if (static_cast<size_t>(column) >= columns_.size()) {
    columns_.resize(static_cast<size_t>(column) + 1);
  }
  TColumn& noted = columns_[static_cast<size_t>(column)];
  if (!noted.firstRows.empty() && text == noted.last) {
    return;
  }
  noted.firstRows.try_emplace(text, row);
  noted.last = text;
}

const std::unordered_map<QString, int>& TColumnTexts::FirstRows(int column) const {
  static const std::unordered_map<QString, int> none;
  return static_cast<size_t>(column) < columns_.size()
             ? columns_[static_cast<size_t>(column)].firstRows
             : none;
}

void SetNotedText(QTreeWidgetItem& item, int row, int column, const QString& text,
                  TColumnTexts& texts) {
  item.setText(column, text);
  texts.Add(row, column, text);
}

void TTextWidths::Follow(const QTreeView& view) {
  const QHeaderView& header = *view.header();
  TLook look{view.font(),
             view.style(),
             view.iconSize(),
             view.wordWrap(),
             view.logicalDpiX(),
             header.font(),
             header.style(),
             header.isSortIndicatorShown(),
             header.sortIndicatorSection(),
             header.minimumSectionSize(),
             header.maximumSectionSize()};
  if (!(look == look_) || widths_.size() > kMaxKeptWidths) {
    widths_.clear();
    captions_.clear();
    look_ = std::move(look);
  }
}

std::optional<int> TTextWidths::Find(const QString& text) const {
  const auto found = widths_.find(text);
  return found == widths_.end() ? std::nullopt : std::optional<int>(found->second);
}

void TTextWidths::Keep(const QString& text, int width) {
  widths_.emplace(text, width);
}

int TTextWidths::CaptionWidth(const QHeaderView& header, int section) {
  const QAbstractItemModel& model = *header.model();
  const Qt::Orientation orientation = header.orientation();
  const QVariant caption = model.headerData(section, orientation, Qt::DisplayRole);
  const bool plain = !header.isSectionHidden(section) && caption.typeId() == QMetaType::QString &&
                     std::none_of(kOwnLookRoles.begin(), kOwnLookRoles.end(), [&](int role) {
                       return model.headerData(section, orientation, role).isValid();
                     });
  if (!plain) {
    return header.sectionSizeHint(section);
  }
  const QString text = caption.toString();
  const auto found = captions_.find(text);
  if (found != captions_.end()) {
    return found->second;
  }
  const int width = header.sectionSizeHint(section);
  captions_.emplace(text, width);
  return width;
}

void AutoSizeListViewColumns(QTreeView* view) {
  TMeasuredRows measured;
  if (!FindMeasuredRows(*view, measured)) {
    for (int column = 0; column < view->header()->count(); ++column) {
      view->resizeColumnToContents(column);
    }
    return;
  }
  view->ensurePolished();
  SizeColumns(
      *view, measured.anyShown,
      [&](int column) {
        int widest = -1;
        for (int row : RowsToMeasure(*view, column, measured.rows)) {
          widest = std::max(widest, HintWidth(*view, row, column));
        }
        return widest;
      },
      [view](int column) { return view->header()->sectionSizeHint(column); });
}

void AutoSizeTextColumns(QTreeView* view, const TColumnTexts& texts, TTextWidths& widths) {
  TMeasuredRows measured;
  if (!FindMeasuredRows(*view, measured) ||
      static_cast<int>(measured.rows.size()) != view->model()->rowCount(view->rootIndex())) {
    AutoSizeListViewColumns(view);
    return;
  }
  view->ensurePolished();
  widths.Follow(*view);
  SizeColumns(
      *view, measured.anyShown,
      [&](int column) {
        int widest = -1;
        for (const auto& [text, row] : texts.FirstRows(column)) {
          std::optional<int> width = widths.Find(text);
          if (!width) {
            width = HintWidth(*view, row, column);
            widths.Keep(text, *width);
          }
          widest = std::max(widest, *width);
        }
        return widest;
      },
      [&widths, view](int column) { return widths.CaptionWidth(*view->header(), column); });
}

}  // namespace qb
