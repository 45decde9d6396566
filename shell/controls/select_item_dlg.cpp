/*
 * Shows a list of items in a modal dialog and returns the chosen one, either as its row or as the
 * object value stored with it. The constructor fills the list, applies the preselection and only
 * then connects the signals; OkClick turns the selection into the dialog's result. The dialog
 * keeps a reference to the caller's parameters, which must outlive it.
 */
#include "shell/controls/select_item_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

// The limit counts UTF-16 units after decoding, not the bytes of the std::string.
QString Cut(const std::string& text, int maxChars) {
  return QString::fromStdString(text).left(maxChars);
}

}  // namespace

TSelectItemDlg::TSelectItemDlg(QWidget* owner, const TSelectItemParams& params)
    : TTemplateDialog(owner, QStringLiteral("Select Item"), 10, params.CancelResult),
      params_(params) {
  setObjectName(QStringLiteral("SELECTITEMDLG"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  SetDlgItemId(list_, 101);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(ok_, 1);
  ok_->setEnabled(false);
  ok_->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, 2);
  layout->addWidget(buttons);

  if (!params.Caption.empty()) {
    setWindowTitle(Cut(params.Caption, 80));
  }
  if (!params.OkText.empty()) {
    ok_->setText(Cut(params.OkText, 8));
  }
  // With object values the row is unknown until the loop finds it: Initial 20 among objects 10,
  // 20, 30 selects row 1. If several items share the value, the last one wins.
  int preselect = params.UseObjects ? -1 : params.Initial;
  for (size_t i = 0; i < params.Items.size(); ++i) {
    const TSelectItem& item = params.Items[i];
    auto* entry = new QListWidgetItem(Cut(item.Text, kMaxItemText), list_);
    if (params.UseObjects) {
      entry->setData(Qt::UserRole, item.Object);
      if (item.Object == params.Initial) {
        preselect = static_cast<int>(i);
      }
    }
  }
  // An Initial outside the list selects nothing and leaves OK disabled. OK is enabled by hand here
  // because the selection signal is not connected yet.
  if (preselect >= 0 && preselect < list_->count()) {
    list_->setCurrentRow(preselect);
    ok_->setEnabled(true);
  }
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ok_->setEnabled(true); });
  connect(ok_, &QPushButton::clicked, this, &TSelectItemDlg::OkClick);
  connect(cancel, &QPushButton::clicked, this, &TSelectItemDlg::reject);
}

void TSelectItemDlg::OkClick() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // OK stays enabled once any selection change has occurred, so an empty selection is tested here
  // and keeps the dialog open.
  if (selected.isEmpty()) {
    return;
  }
  QListWidgetItem* entry = selected.front();
  EndDialog(params_.UseObjects ? entry->data(Qt::UserRole).toInt() : list_->row(entry));
}

// Both the dialog and its reference to params end within this call, so the caller's object lives
// long enough.
int ShowSelectItemDlg(QWidget* owner, TSelectItemParams& params) {
  TSelectItemDlg dlg(owner, params);
  return dlg.Execute();
}

}  // namespace qb
