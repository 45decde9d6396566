#pragma once
// Helpers for list views, combo boxes, list boxes, check boxes and radio
// groups. A combo or list item's "object value" is an integer id held as
// its Qt::UserRole data; a radio group is a QButtonGroup whose button ids
// are the item indexes.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <cstdint>
#include <string>

#include "core/short_string_list.h"

class QAbstractButton;
class QButtonGroup;
class QTreeView;

namespace qb {

// Every column as wide as its widest content or its header text.
void AutoSizeListViewColumns(QTreeView* view);
// Every column's width times numerator / denominator with a 64-bit
// intermediate, rounded half away from zero; a denominator of 0 leaves the
// widths alone.
void ScaleListViewColumns(QTreeView* view, int numerator, int denominator);

// The list box moves the text after a tab character on to the tab stop,
// given in dialog units: a quarter of the forms' font's average character
// width (of the 52 letters), as the platform measures dialogs.
void SetListBoxTabStop(QListWidget* listWidget, int dialogUnits);
// The tab stop's distance from the text's start in pixels.
int ListBoxTabStopPixels(int dialogUnits);

// Sets the state without the change reaching the control's handlers (nor,
// for a radio button, those of the siblings it unchecks).
void SetCheckedNoClick(QAbstractButton* button, bool checked);
// Checks the button whose id is index (none for -1 or an unknown index)
// without the change reaching the handlers of the group or its buttons.
void SetRadioIndexNoClick(QButtonGroup* group, int index);

// Selects the first item carrying value; when none does, nothing is
// selected and the edit text is empty.
void SelectComboItemByObject(QComboBox* combo, int32_t value);
// Empty text selects nothing; otherwise the item equal to the text,
// ignoring case, or nothing when absent.
void SelectComboItemByText(QComboBox* combo, const std::string& text);
// The selected item's value, 0 when nothing is selected.
int32_t ComboSelectedObject(const QComboBox* combo);

// Replace the items by the list's names, each carrying its id. The list
// type gives Count(), Name(i) and ID(i) (the id-name lists of the lookup
// loaders), or is a TShortStringList whose Data tags are the ids.
template <class IDNameList>
void FillComboBox(QComboBox* combo, const IDNameList& list) {
  combo->clear();
  for (int i = 0; i < list.Count(); ++i) {
    combo->addItem(QString::fromStdString(list.Name(i)), QVariant(list.ID(i)));
  }
}
void FillComboBox(QComboBox* combo, const TShortStringList& list);

template <class IDNameList>
void FillListWidget(QListWidget* listWidget, const IDNameList& list) {
  listWidget->clear();
  for (int i = 0; i < list.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(list.Name(i)), listWidget);
    item->setData(Qt::UserRole, QVariant(list.ID(i)));
  }
}
void FillListWidget(QListWidget* listWidget, const TShortStringList& list);

}  // namespace qb
