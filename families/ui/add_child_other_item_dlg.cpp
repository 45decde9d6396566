/*
 * Builds the dialog in code and runs its one background search. Focus reaching the value box goes
 * through eventFilter to edtItemValueEnter, which takes the trimmed item name and starts the
 * worker; the worker's two callbacks then read the values and hand them to the box as suggestions.
 * itemName_ and values_ carry the data between those steps without a lock, so the name is written
 * only while no search is running and the values are taken only when the work is complete.
 */
#include "families/ui/add_child_other_item_dlg.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "families/child_other_items.h"
#include "platform/rtl/trim.h"
#include "platform/ui/wait_cursor.h"
#include "shell/app_exception.h"
#include "shell/controls/ac_edit.h"
#include "shell/preview/background_worker.h"

namespace qb {

namespace {

TACEdit* ItemEdit(QWidget* owner, const QString& name) {
  auto* edit = new TACEdit(owner);
  edit->setObjectName(name);
  edit->setMaxLength(kOtherItemTextMax);
  return edit;
}

}  // namespace

TAddChildOtherItemDlg::TAddChildOtherItemDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("TAddChildOtherItemDlg"));
  setWindowTitle(QStringLiteral("Add Other Child Item"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  edtItemName = ItemEdit(this, QStringLiteral("edtItemName"));
  edtItemValue = ItemEdit(this, QStringLiteral("edtItemValue"));
  auto* lblName = new QLabel(QStringLiteral("Item Name"), this);
  lblName->setBuddy(edtItemName);
  auto* lblValue = new QLabel(QStringLiteral("Item Value (this child)"), this);
  lblValue->setBuddy(edtItemValue);
  lblHint = new QLabel(QStringLiteral("(use down-arrow key to see previous items)"), this);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  bgwItemValue = new TBackgroundWorker(this);
  bgwItemValue->setObjectName(QStringLiteral("bgwItemValue"));
  bgwItemValue->OnWork = [this](TBackgroundWorker& worker) { bgwItemValueWork(worker); };
  bgwItemValue->OnWorkComplete = [this](TBackgroundWorker& worker, bool cancelled) {
    bgwItemValueWorkComplete(worker, cancelled);
  };

  auto* fields = new QGridLayout;
  fields->addWidget(lblName, 0, 0);
  fields->addWidget(edtItemName, 1, 0);
  fields->addWidget(lblValue, 2, 0);
  fields->addWidget(edtItemValue, 3, 0);
  fields->addWidget(lblHint, 4, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Only the value box is watched; its focus events reach eventFilter before the box handles them.
  edtItemValue->installEventFilter(this);
}

TAddChildOtherItemDlg::~TAddChildOtherItemDlg() {
  // The worker is a child object, deleted by the base class after itemName_ and values_ are gone.
  // Its callbacks reach both through this, so it is abandoned while they still exist.
  bgwItemValue->Abandon();
}

bool TAddChildOtherItemDlg::eventFilter(QObject* watched, QEvent* event) {
  // Entering the box once until it is left: not again as the dialog becomes
  // active, nor for a second focus notice without leaving it in between.
  if (watched == edtItemValue && event->type() == QEvent::FocusOut) {
    // Tabbing in searches once. Switching to another window and back clears the flag here, but the
    // return has the active-window reason and starts nothing; tabbing out and in again searches
    // anew.
    entered_ = false;
  } else if (watched == edtItemValue && event->type() == QEvent::FocusIn && !entered_ &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    entered_ = true;
    Guarded([this] { edtItemValueEnter(); });
  }
  return QDialog::eventFilter(watched, event);
}

void TAddChildOtherItemDlg::edtItemValueEnter() {
  TWaitCursor wait;
  const std::string name(Trim(edtItemName->text().toStdString()));
  // Cleared before the name is looked at, so suggestions for an earlier name do not stay when the
  // name is now empty or the new search finds nothing.
  edtItemValue->SetACStrings({});
  if (name.empty()) {
    return;
  }
  // A search still running keeps its name; Start refuses the second one.
  if (!bgwItemValue->IsRunning()) {
    itemName_ = name;
  }
  bgwItemValue->Start();
}

void TAddChildOtherItemDlg::bgwItemValueWork(TBackgroundWorker&) {
  // Made before the read: if the read throws, values_ holds an empty list, which counts as nothing
  // found.
  values_ = std::make_unique<std::vector<std::string>>();
  *values_ = LoadOtherItemValues(gateway_, itemName_);
}

void TAddChildOtherItemDlg::bgwItemValueWorkComplete(TBackgroundWorker&, bool) {
  // Moving the result out leaves values_ null for the next search. A null or empty result leaves
  // the box with the cleared list that edtItemValueEnter gave it.
  std::unique_ptr<std::vector<std::string>> values = std::move(values_);
  if (values && !values->empty()) {
    QStringList strings;
    for (const std::string& value : *values) {
      strings << QString::fromStdString(value);
    }
    edtItemValue->SetACStrings(strings);
  }
}

}  // namespace qb
