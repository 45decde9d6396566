/*
 * Builds a QTreeWidget as a flat table: no expand arrows, no editing in place, selection by whole
 * rows.
 */
#include "ccms/service/ui/list_views.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace qb {

QTreeWidget* NewListView(QWidget* parent, const char* name, const QStringList& columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setHeaderLabels(columns);
  // Qt stretches the last section by default, which would override that column's own width.
  list->header()->setStretchLastSection(false);
  return list;
}

}  // namespace qb
