#pragma once
// What the customer page's tabs share about their lists: read-only report
// lists, their updates suspended while refilled, and the family's child ids
// the CCB tab's loads ask for.

#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <string>

#include "core/integer_list.h"
#include "core/short_string_list.h"

namespace qb {

// A report-style list chosen by whole rows, one at a time, never edited.
inline QTreeWidget* NewReportList(QWidget* parent, const char* name, const QStringList& columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setHeaderLabels(columns);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One line of text a row: the list need not measure every row to lay out.
  list->setUniformRowHeights(true);
  return list;
}

// The ChildIDs (item data) of the family's children, sorted, each once.
inline void FamilyChildIDs(const TShortStringList& children, TIntegerList& ids) {
  ids.SetSorted(true);
  for (int i = 0; i < children.Count(); ++i) {
    if (ids.IndexOf(children.GetData(i)) < 0) {
      ids.Add(children.GetData(i));
    }
  }
}

// Empties the list. An empty list is left as it is: clearing it resets its
// model, which lays the list and its header out again.
inline void ClearListRows(QTreeWidget* list) {
  if (list->topLevelItemCount() > 0) {
    list->clear();
  }
}

inline QString Utf8Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace qb
