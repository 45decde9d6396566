/*
 * Lets the user pick a child item and a print option, and writes both back into the caller's
 * parameters. The items arrive as a borrowed list, are sorted into the combo box through an index
 * array, and carry their ids as item data, so the choice is read back by id and not by text or
 * position. The parameters are written only in the OK handler, so cancelling leaves them as they
 * were passed in.
 */
#include "reports/ui/child_other_report_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <vector>

#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ui/window_utils.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

constexpr int kCaptionId = 101;
constexpr int kItemsId = 102;
constexpr int kOptionGroupId = 103;
constexpr int kAllChildrenId = 104;
constexpr int kOnlyWithValueId = 105;
constexpr int kCancelId = 106;
constexpr int kOkId = 107;
constexpr int kOkResult = 1;
constexpr int kCancelResult = 2;
constexpr int kItemChars = 50;

// The combo box's items, in the sorted order of a sorted drop-down (letter
// case aside).
void FillItems(QComboBox* combo, const TShortStringList& items) {
  // The list is const, so positions are sorted instead of its entries. For names b, A, c the order
  // becomes 1, 0, 2, and each position still finds both its name and its id.
  std::vector<int> order(items.Count());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps names that differ only in letter case in their list order.
  std::stable_sort(order.begin(), order.end(), [&items](int a, int b) {
    return CompareTextAscii(items.GetString(a), items.GetString(b)) < 0;
  });
  for (int i : order) {
    // The cut to 50 characters comes after sorting, so names alike in their first 50 characters
    // are still ordered by the rest.
    combo->addItem(QString::fromStdString(CutToChars(items.GetString(i), kItemChars)),
                   items.GetData(i));
  }
  // Clears the selection Qt makes on the first insertion, so that an item counts as chosen only
  // when the user picks it.
  combo->setCurrentIndex(-1);
}

}  // namespace

bool ShowChildOtherReportDlg(QWidget* owner, int scaleNum, TChildOtherReportParams& params) {
  TTemplateDialog dlg(owner, QStringLiteral("Select Child Item"), TemplateFontSize(scaleNum),
                      kCancelResult);
  // Only the object name depends on the scale here; 13 and above take the large-font template's
  // name.
  dlg.setObjectName(scaleNum >= 13 ? QStringLiteral("CHILDOTHERREPORTDLG13")
                                   : QStringLiteral("CHILDOTHERREPORTDLG"));
  auto* caption = new QLabel(QStringLiteral("Additional Child Information Items"), &dlg);
  SetDlgItemId(caption, kCaptionId);
  auto* items = new QComboBox(&dlg);
  SetDlgItemId(items, kItemsId);
  caption->setBuddy(items);
  auto* group = new QGroupBox(QStringLiteral("Print Option"), &dlg);
  SetDlgItemId(group, kOptionGroupId);
  auto* all = new QRadioButton(
      QStringLiteral("List ALL active children, even if info for the child item is blank"), group);
  SetDlgItemId(all, kAllChildrenId);
  auto* onlyWithValue = new QRadioButton(
      QStringLiteral("Only print children that have a value for the child item selected"), group);
  SetDlgItemId(onlyWithValue, kOnlyWithValueId);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
  SetDlgItemId(cancel, kCancelId);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
  SetDlgItemId(ok, kOkId);
  ok->setDefault(true);

  auto* options = new QVBoxLayout(group);
  options->addWidget(all);
  options->addWidget(onlyWithValue);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(caption);
  layout->addWidget(items);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // Without a list the combo box stays empty, and OK can then return only the print option.
  if (params.Items) {
    FillItems(items, *params.Items);
  }
  all->setChecked(true);
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    params.OnlyWithValue = onlyWithValue->isChecked();
    // With nothing selected OptionID keeps the value the caller passed, which is 0 in a fresh
    // structure.
    if (items->currentIndex() >= 0) {
      params.OptionID = items->currentData().toInt();
    }
    dlg.EndDialog(kOkResult);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  dlg.adjustSize();
  // Centring follows adjustSize because it needs the final size of the dialog.
  CentreWindow(&dlg);
  return dlg.Execute() == kOkResult;
}

}  // namespace qb
