/*
 * Creates the lists, combos, edits and button row shared by the IS case page and dialogs, so that
 * they look and behave alike. A list row carries a database id that AddListRow stores and
 * ListRowObject returns, which is how a selection leads back to a record.
 */
#include "ccms/iscases/ui/is_case_widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qb {

namespace {

// The id lives in column 0 under this role; writing and reading must use the same pair.
constexpr int kObjectRole = Qt::UserRole;

}  // namespace

QTreeWidget* NewReportList(QWidget* parent, const char* name,
                           std::initializer_list<TListColumn> columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Otherwise Qt would stretch the last column over the free space and override its given width.
  list->header()->setStretchLastSection(false);
  list->setColumnCount(static_cast<int>(columns.size()));
  int column = 0;
  for (const TListColumn& c : columns) {
    list->headerItem()->setText(column, QString::fromLatin1(c.Caption));
    list->headerItem()->setTextAlignment(column, c.Alignment | Qt::AlignVCenter);
    if (c.Width > 0) {
      list->setColumnWidth(column, c.Width);
    }
    ++column;
  }
  return list;
}

QTreeWidgetItem* AddListRow(QTreeWidget* list, std::initializer_list<std::string> texts, int id) {
  // Constructing the item with the list as parent appends it and gives the list ownership.
  auto* row = new QTreeWidgetItem(list);
  int column = 0;
  for (const std::string& text : texts) {
    row->setText(column, QString::fromStdString(text));
    row->setTextAlignment(column, Qt::Alignment(list->headerItem()->textAlignment(column)));
    ++column;
  }
  row->setData(0, kObjectRole, id);
  return row;
}

// A row stored with id 0 cannot be told from no row, so selectable records need nonzero ids.
int ListRowObject(const QTreeWidgetItem* row) {
  return row ? row->data(0, kObjectRole).toInt() : 0;
}

QComboBox* NewDropDownList(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(false);
  return combo;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

void AddOkCancel(QDialog* dialog, QBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  // exec returns Accepted through this connection, and callers test for that before using the
  // choices.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

}  // namespace qb
