/*
 * Shows the charge types as rows with a tick and sends additions, deletions and ticks to the
 * server before changing the local records. types_ owns the records and each row keeps a raw
 * pointer to its own, which makes the order of removal matter. Item changes reach
 * lvwExtChgTypesChange only while changeAttached_ is true; filling the list, adding a row and
 * undoing a tick switch it off through TDetached. ShowChargeTypesDlg builds, scales, loads and
 * runs the dialog in that order.
 */
#include "sessions/ui/charge_types_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/ext_chg_type_dlg.h"

namespace qb {

namespace {

constexpr int kChgDescShown = 23;

// Runs f with the change handler detached, attaching it again however f
// ends.
class TDetached {
 public:
  explicit TDetached(bool& attached) : attached_(attached) { attached_ = false; }
  // Sets true rather than the earlier value, so a TDetached inside the scope of another would
  // attach the handler again too early.
  ~TDetached() { attached_ = true; }
  TDetached(const TDetached&) = delete;
  TDetached& operator=(const TDetached&) = delete;

 private:
  bool& attached_;
};

}  // namespace

TChargeTypesDlg::TChargeTypesDlg(TVyDataModule& gateway, QWidget* owner)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ChargeTypesDlg"));
  setWindowTitle(QStringLiteral("Charge Types"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblInfo = new QLabel(QStringLiteral("Select charge types to show in drop-down list."), this);
  lvwExtChgTypes = new QTreeWidget(this);
  lvwExtChgTypes->setObjectName(QStringLiteral("lvwExtChgTypes"));
  lvwExtChgTypes->setRootIsDecorated(false);
  lvwExtChgTypes->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwExtChgTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwExtChgTypes->setHeaderLabels({QStringLiteral("Charge Type"), QStringLiteral("Last Used")});
  lvwExtChgTypes->setColumnWidth(0, 180);
  lvwExtChgTypes->setColumnWidth(1, 80);
  lvwExtChgTypes->headerItem()->setTextAlignment(1, Qt::AlignRight);

  btnNewChargeType = new QPushButton(QStringLiteral("New Charge Type .."), this);
  btnNewChargeType->setObjectName(QStringLiteral("btnNewChargeType"));
  btnDelete = new QPushButton(QStringLiteral("Delete"), this);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  btnDone = new QPushButton(QStringLiteral("Done"), this);
  btnDone->setObjectName(QStringLiteral("btnDone"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addWidget(lvwExtChgTypes);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnNewChargeType);
  buttons->addWidget(btnDelete);
  buttons->addStretch();
  buttons->addWidget(btnDone);
  layout->addLayout(buttons);
  resize(320, 300);

  connect(btnNewChargeType, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnNewChargeTypeClick(); }); });
  connect(btnDelete, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnDeleteClick(); }); });
  connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
  connect(lvwExtChgTypes, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (changeAttached_) {
      Guarded([this, item] { lvwExtChgTypesChange(item); });
    }
  });
}

TExtraCharge* TChargeTypesDlg::TypeOf(const QTreeWidgetItem* item) {
  return static_cast<TExtraCharge*>(item->data(0, Qt::UserRole).value<void*>());
}

// The caller must put the item into the list, which then owns it. Until then it belongs to no
// list, so the calls here send no itemChanged. The tick is the reverse of HideInList: ticked means
// shown.
QTreeWidgetItem* TChargeTypesDlg::MakeItem(TExtraCharge* type) const {
  auto* item = new QTreeWidgetItem();
  item->setText(0, QString::fromStdString(CutToChars(type->ChgDesc, kChgDescShown)));
  item->setText(1, type->LastUse == 0 ? QStringLiteral("never")
                                      : QString::fromStdString(DayNoToText(type->LastUse)));
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(type)));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, type->HideInList ? Qt::Unchecked : Qt::Checked);
  return item;
}

void TChargeTypesDlg::LoadList() {
  types_.Load(gateway_);
  types_.SetCompare(CompareExtraChargesByLastUse);
  TDetached detached(changeAttached_);
  lvwExtChgTypes->setUpdatesEnabled(false);
  lvwExtChgTypes->clear();
  for (TExtraCharge* type : types_) {
    lvwExtChgTypes->addTopLevelItem(MakeItem(type));
  }
  lvwExtChgTypes->setUpdatesEnabled(true);
}

void TChargeTypesDlg::btnNewChargeTypeClick() {
  std::string buffer;
  if (ShowExtChgTypeDlg(this, buffer) <= 0) {
    return;
  }
  // The server gets the whole text and answers with the new id, while the local record keeps the
  // text cut to the shown length. If the call throws, no record or row has been added.
  NewChargeTypeID = gateway_.AddNewChargeType(buffer);
  auto type = std::make_unique<TExtraCharge>(
      TExtraCharge{NewChargeTypeID, CutToChars(buffer, kChgDescShown), 0, false});
  TExtraCharge* added = type.get();
  types_.Add(std::move(type));
  TDetached detached(changeAttached_);
  QTreeWidgetItem* item = MakeItem(added);
  // The new row goes to the top, wherever types_ keeps the record. Rows find their record by
  // pointer, not by position, so the two orders may differ.
  lvwExtChgTypes->insertTopLevelItem(0, item);
  lvwExtChgTypes->scrollToItem(item);
}

void TChargeTypesDlg::btnDeleteClick() {
  QTreeWidgetItem* item = lvwExtChgTypes->currentItem();
  // A row can be current without being selected, for instance after Ctrl+click takes the selection
  // off; nothing is deleted then.
  if (!item || !item->isSelected()) {
    return;
  }
  TExtraCharge* type = TypeOf(item);
  if (type->LastUse != 0) {
    MessageBox(this, "Can only delete unused charge types.", "Charge Type In Use",
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (MessageBox(this, type->ChgDesc, "Confirm Delete Charge Type", MB_YESNO | MB_ICONQUESTION) !=
      IDYES) {
    return;
  }
  const int32_t id = type->ChargeTypeID;
  gateway_.ExecuteSQL(Format("DELETE FROM ChargeTypes WHERE ((ChargeTypes.ChargeID)=%d);", id));
  // After adding types 41 and 42 and deleting 42, the dialog answers 0, not 41: the earlier
  // addition isn't remembered.
  if (NewChargeTypeID == id) {
    NewChargeTypeID = 0;
  }
  // The row goes first, while the record it points to still exists; type must not be used after
  // Remove.
  delete item;
  types_.Remove(type);
}

// A tick that now differs from the type's shown state is written at once;
// when the server refuses, the tick goes back to what the server holds.
void TChargeTypesDlg::lvwExtChgTypesChange(QTreeWidgetItem* item) {
  TExtraCharge* type = TypeOf(item);
  const bool checked = item->checkState(0) == Qt::Checked;
  // The flags have opposite senses, so unequal means that tick and record agree and nothing needs
  // writing, as when another property of the item changed. Ticking a hidden type makes both true,
  // so the method goes on and writes False.
  if (checked != type->HideInList) {
    return;
  }
  try {
    gateway_.ExecuteSQL(
        Format("UPDATE ChargeTypes SET HideInList = %s\r\nWHERE ((ChargeTypes.ChargeID)=%d);",
               checked ? "False" : "True", type->ChargeTypeID));
  } catch (...) {
    // HideInList hasn't changed yet, so it still gives the tick to go back to. The handler is
    // detached because setCheckState sends itemChanged again; the exception then passes on to
    // Guarded, which runs this method.
    TDetached detached(changeAttached_);
    item->setCheckState(0, type->HideInList ? Qt::Unchecked : Qt::Checked);
    throw;
  }
  type->HideInList = !checked;
}

int32_t ShowChargeTypesDlg(TVyDataModule& gateway, int scaleNumerator) {
  TChargeTypesDlg dlg(gateway, nullptr);
  if (scaleNumerator != 10) {
    ScaleWidget(&dlg, scaleNumerator);
  }
  dlg.LoadList();
  dlg.exec();
  // Read whichever way the dialog was closed, since an added type is already on the server by
  // then.
  return dlg.NewChargeTypeID;
}

}  // namespace qb
