#pragma once
// The read-only list views of the service details frames.

#include <QStringList>

class QTreeWidget;
class QWidget;

namespace qb {

// A read-only list of whole rows under the column headings given, its last
// column not stretched.
QTreeWidget* NewListView(QWidget* parent, const char* name, const QStringList& columns);

}  // namespace qb
