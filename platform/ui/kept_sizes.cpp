#include "platform/ui/kept_sizes.h"

#include <QApplication>
#include <QModelRoleData>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qb {

namespace {

// A bound on the sizes a long session keeps.
constexpr size_t kMaxKeptSizes = 10000;

// The header data that gives a caption a size other than its text's.
constexpr std::array<int, 3> kOwnSizeRoles{Qt::FontRole, Qt::DecorationRole, Qt::SizeHintRole};

// A text that is empty measures otherwise when it is null; neither is kept.
std::optional<QString> NonEmpty(const QVariant& text, bool plain) {
  return plain && text.typeId() == QMetaType::QString && !text.toString().isEmpty()
             ? std::optional<QString>(text.toString())
             : std::nullopt;
}

// The cell's text when it is all the cell holds that has a size.
std::optional<QString> PlainCellText(const QModelIndex& index) {
  std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                      QModelRoleData(Qt::DecorationRole),
                                      QModelRoleData(Qt::CheckStateRole),
                                      QModelRoleData(Qt::SizeHintRole)};
  index.multiData(roles);
  return NonEmpty(roles[0].data(),
                  std::none_of(roles.begin() + 1, roles.end(),
                               [](const QModelRoleData& role) { return role.data().isValid(); }));
}

// The section's caption when it is all the section holds that has a size.
std::optional<QString> PlainCaption(const QHeaderView& header, int section) {
  const QAbstractItemModel* model = header.model();
  if (model == nullptr) {
    return std::nullopt;
  }
  const Qt::Orientation orientation = header.orientation();
  return NonEmpty(model->headerData(section, orientation, Qt::DisplayRole),
                  std::none_of(kOwnSizeRoles.begin(), kOwnSizeRoles.end(), [&](int role) {
                    return model->headerData(section, orientation, role).isValid();
                  }));
}

}  // namespace

void TKeptSizes::Follow(TLook look) {
  if (!(look == look_)) {
    sizes_.clear();
    look_ = std::move(look);
  }
}

void TKeptSizes::Keep(const QString& text, QSize size) {
  if (sizes_.size() >= kMaxKeptSizes) {
    sizes_.clear();
  }
  sizes_.emplace(text, size);
}

TKeptSizeHeader::TKeptSizeHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

QSize TKeptSizeHeader::sectionSizeFromContents(int logicalIndex) const {
  ensurePolished();
  const std::optional<QString> caption = PlainCaption(*this, logicalIndex);
  if (!caption) {
    return QHeaderView::sectionSizeFromContents(logicalIndex);
  }
  sizes_.Follow({font(), style(), logicalDpiX(), isSortIndicatorShown()});
  return sizes_.Get(*caption, [&] { return QHeaderView::sectionSizeFromContents(logicalIndex); });
}

QSize TKeptSizeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const std::optional<QString> text = PlainCellText(index);
  if (!text || option.features.testFlag(QStyleOptionViewItem::WrapText)) {
    return QStyledItemDelegate::sizeHint(option, index);
  }
  const QWidget* widget = option.widget;
  sizes_.Follow({option.font, widget ? widget->style() : QApplication::style(),
                 widget ? widget->logicalDpiX() : 0, false});
  return sizes_.Get(*text, [&] { return QStyledItemDelegate::sizeHint(option, index); });
}

void KeepMeasuredSizes(QTreeView& view) {
  const QHeaderView& old = *view.header();
  auto* header = new TKeptSizeHeader(old.orientation(), &view);
  header->setSectionsMovable(old.sectionsMovable());
  header->setStretchLastSection(old.stretchLastSection());
  header->setDefaultAlignment(old.defaultAlignment());
  view.setHeader(header);
  view.setItemDelegate(new TKeptSizeDelegate(&view));
}

}  // namespace qb
