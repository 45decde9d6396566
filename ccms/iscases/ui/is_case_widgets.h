#pragma once
// Widgets the IS case page and dialogs are built from.

#include <Qt>
#include <initializer_list>
#include <string>

class QBoxLayout;
class QComboBox;
class QDialog;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

struct TListColumn {
  const char* Caption;
  int Width;  // pixels at normal scale; 0 for the default
  Qt::Alignment Alignment = Qt::AlignLeft;
};

// A read-only report-style list, one row selected at a time.
QTreeWidget* NewReportList(QWidget* parent, const char* name,
                           std::initializer_list<TListColumn> columns);
// A row of texts with the id as the row's object; columns aligned as their
// headers.
QTreeWidgetItem* AddListRow(QTreeWidget* list, std::initializer_list<std::string> texts, int id);
// The row's object, 0 for none.
int ListRowObject(const QTreeWidgetItem* row);

QComboBox* NewDropDownList(QWidget* parent, const char* name);
QLineEdit* NewEdit(QWidget* parent, const char* name);
// OK (default, accepts) and Cancel (Esc, rejects) at the layout's end.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout);

}  // namespace qb
