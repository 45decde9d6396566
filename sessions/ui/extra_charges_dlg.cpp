/*
 * Adds and removes extra charges for the children of one session on one day. FormShow loads
 * children, charge types and charges; the combo box then filters both lists through
 * SelectedChargeTypeID. sessionCharges_ is the local copy of the charges, and chargeRows_ is a
 * filtered, sorted view of it made of pointers, which the list's model and delegate read.
 * AddCharges and DeleteCharges call the server first, then update sessionCharges_ and rebuild both
 * lists. Rows must be dropped before the charges they point to.
 */
#include "sessions/ui/extra_charges_dlg.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>

#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "sessions/ui/charge_types_dlg.h"
#include "shell/app_exception.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kNoChildSelectedText = 222;
constexpr int kNoChildSelectedCaption = 33;
constexpr int kNoChargeTypeText = 209;
constexpr int kNoChargeTypeCaption = 208;
constexpr int kBadAmountText = 226;
constexpr int kBadAmountCaption = 225;
constexpr int kNoChargesText = 228;
constexpr int kNoChargesCaption = 227;
constexpr int kItemHeight = 16;

// Sets a flag for the length of a scope.
class TBusy {
 public:
  explicit TBusy(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag without restoring an earlier value, so callers test the flag before they make
  // a TBusy.
  ~TBusy() { flag_ = false; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  bool& flag_;
};

std::string MoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

}  // namespace

// The charges list box's rows: ChargeRows, drawn by TChargeRowDelegate.
class TChargeRowsModel : public QAbstractListModel {
 public:
  // Keeps a reference to the dialog's own vector, not a copy, so the model shows whatever that
  // vector holds at the time.
  TChargeRowsModel(QObject* parent, const std::vector<TChargeRow>& rows)
      : QAbstractListModel(parent), rows_(rows) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid() &&
        index.row() < static_cast<int>(rows_.size())) {
      return QString::fromStdString(rows_[static_cast<size_t>(index.row())].Name);
    }
    return {};
  }
  // Runs change between the begin and end notices, so the view discards its old indexes and
  // selection and asks for the rows afresh. Changing the vector outside Reset would leave the view
  // with a stale row count.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  const std::vector<TChargeRow>& rows_;
};

// Draws a charges row: the child's name in the left half, the charge type
// up to five sixths, the amount right-aligned in the rest.
class TChargeRowDelegate : public QStyledItemDelegate {
 public:
  TChargeRowDelegate(QObject* parent, const TExtraChargesDlg& dlg)
      : QStyledItemDelegate(parent), dlg_(dlg) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto& rows = dlg_.ChargeRows();
    if (index.row() >= static_cast<int>(rows.size())) {
      return;
    }
    const TChargeRow& row = rows[static_cast<size_t>(index.row())];
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QRect r = option.rect;
    // The columns are measured from the right edge, for rows that start at x 0. With a right edge
    // of 299 the dividers fall at 149 and 249, and the amount gets 40 pixels from 253, which
    // leaves a small margin at the right.
    const int w = r.right();
    painter->save();
    painter->fillRect(r, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    const int half = w / 2;
    painter->drawText(QRect(r.left() + 2, r.top(), half - r.left() - 2, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(row.Name));
    painter->drawLine(half, r.top(), half, r.bottom());
    const int sixths = 5 * w / 6;
    // Without loaded charge types the middle text and the second divider are left out. A charge
    // whose type isn't found gets an empty description.
    if (!dlg_.ChargeTypes().Empty()) {
      const TExtraCharge* type = dlg_.ChargeTypes().FindCharge(row.Charge->ChargeID);
      const QString desc = type ? QString::fromStdString(type->ChgDesc) : QString();
      painter->drawText(QRect(half + 4, r.top(), sixths - half - 4, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, desc);
      painter->drawLine(sixths, r.top(), sixths, r.bottom());
    }
    painter->drawText(QRect(sixths + 4, r.top(), w - 6 - sixths - 4, r.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QString::fromStdString(MoneyText(row.Charge->Amount)));
    painter->restore();
  }

 private:
  const TExtraChargesDlg& dlg_;
};

TExtraChargesDlg::TExtraChargesDlg(TVyDataModule& gateway, QWidget* owner, int32_t sessTypeID,
                                   int32_t sessionDate, int scaleNumerator)
    : QDialog(owner),
      gateway_(gateway),
      SessionDate(sessionDate),
      SessTypeID(sessTypeID),
      ScaleNumerator(scaleNumerator) {
  setObjectName(QStringLiteral("ExtraChargesDlg"));
  setWindowTitle(QStringLiteral("Extra Charges"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lbxChildren = new QListWidget(this);
  lbxChildren->setObjectName(QStringLiteral("lbxChildren"));
  lbxChildren->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting means that a child's row can differ from its place in Children, so each item carries
  // its child id and AddCharges reads that.
  lbxChildren->setSortingEnabled(true);
  cboChargeTypeID = new QComboBox(this);
  cboChargeTypeID->setObjectName(QStringLiteral("cboChargeTypeID"));
  edtAmount = new TTAEdit(this);
  edtAmount->setObjectName(QStringLiteral("edtAmount"));
  edtAmount->SetAlignment(TAlignment::taCenter);
  edtAmount->installEventFilter(this);
  auto makeButton = [this](const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of them.
    button->setAutoDefault(false);
    return button;
  };
  btnAdd = makeButton("btnAdd", ">");
  btnAddAll = makeButton("btnAddAll", ">>");
  btnDelete = makeButton("btnDelete", "<");
  btnDeleteAll = makeButton("btnDeleteAll", "<<");
  lbxCharges = new QListView(this);
  lbxCharges->setObjectName(QStringLiteral("lbxCharges"));
  lbxCharges->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbxCharges->setUniformItemSizes(true);
  lbxCharges->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_ = new TChargeRowsModel(this, chargeRows_);
  lbxCharges->setModel(model_);
  lbxCharges->setItemDelegate(new TChargeRowDelegate(this, *this));

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Add Charge"), this), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Extra Charges this Session"), this), 0, 2);
  layout->addWidget(lbxChildren, 1, 0, 6, 1);
  layout->addWidget(cboChargeTypeID, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("Amount"), this), 2, 1);
  layout->addWidget(edtAmount, 3, 1);
  auto* buttons = new QGridLayout();
  buttons->addWidget(btnAdd, 0, 0);
  buttons->addWidget(btnAddAll, 0, 1);
  buttons->addWidget(btnDelete, 1, 0);
  buttons->addWidget(btnDeleteAll, 1, 1);
  layout->addLayout(buttons, 4, 1);
  layout->addWidget(lbxCharges, 1, 2, 6, 1);
  layout->setColumnStretch(0, 2);
  layout->setColumnStretch(2, 3);
  resize(720, 360);

  // activated comes from the user's choice alone, so code that calls setCurrentIndex has to
  // refresh the lists itself.
  connect(cboChargeTypeID, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Guarded([this, index] { cboChargeTypeIDChange(index); }); });
  connect(edtAmount, &QLineEdit::editingFinished, this, [this] { edtAmountExit(); });
  const struct {
    QPushButton* button;
    bool add;
    bool all;
  } actions[] = {{btnAdd, true, false},
                 {btnAddAll, true, true},
                 {btnDelete, false, false},
                 {btnDeleteAll, false, true}};
  for (const auto& a : actions) {
    // One handler serves the four buttons. The table entry is captured by value because the table
    // is gone once the constructor ends.
    connect(a.button, &QPushButton::clicked, this, [this, a] {
      if (IsRepeatClick(a.button)) {
        return;
      }
      Guarded([this, a] { a.add ? AddCharges(a.all) : DeleteCharges(a.all); });
    });
  }
}

TExtraChargesDlg::~TExtraChargesDlg() = default;

std::string TExtraChargesDlg::ChildName(int32_t childID) const {
  const TChildListRec* rec = Children.FindByChildID(childID);
  // A charge may belong to a child that Children doesn't hold; for child 17 the row then reads
  // "(child 17)".
  return rec ? rec->Name : "(child " + std::to_string(childID) + ")";
}

void TExtraChargesDlg::FormShow() {
  setWindowTitle(QString::fromStdString("Extra Charges - [" + gateway_.GetSessionName(SessTypeID) +
                                        ", " + LongDateText(SessionDate) + "]"));
  // The loads come before the two refreshes: RefreshChildren looks in both Children and
  // sessionCharges_, and RefreshCharges takes its names from Children.
  Children.LoadSessionChildren(gateway_, SessionDate, SessTypeID);
  chargeTypes_.Load(gateway_);
  FillChargeTypes();
  cboChargeTypeID->setCurrentIndex(0);
  sessionCharges_.Load(gateway_, SessionDate, SessTypeID);
  RefreshChildren();
  RefreshCharges();
}

void TExtraChargesDlg::FillChargeTypes() {
  std::vector<TExtraCharge*> shown;
  for (TExtraCharge* type : chargeTypes_) {
    // Hidden types are left out of the combo box but stay in chargeTypes_, so existing charges of
    // such a type still show their description.
    if (!type->HideInList) {
      shown.push_back(type);
    }
  }
  std::sort(shown.begin(), shown.end(), [](const TExtraCharge* a, const TExtraCharge* b) {
    return CompareExtraChargesByLastUse(a, b) < 0;
  });
  cboChargeTypeID->clear();
  cboChargeTypeID->addItem(QStringLiteral("[Show All]"), 0);
  for (const TExtraCharge* type : shown) {
    cboChargeTypeID->addItem(QString::fromStdString(type->ChgDesc), type->ChargeTypeID);
  }
  cboChargeTypeID->addItem(QStringLiteral("[Charge Types ..]"), 0);
}

int32_t TExtraChargesDlg::SelectedChargeTypeID() const {
  const int index = cboChargeTypeID->currentIndex();
  // The first and last entries are commands, not types. With three shown types the combo box has 5
  // entries: indexes 1 to 3 are types, while 0, 4 and an empty selection (-1) give 0.
  if (index <= 0 || index >= cboChargeTypeID->count() - 1) {
    return 0;
  }
  return cboChargeTypeID->itemData(index).toInt();
}

void TExtraChargesDlg::SelectChargeType(int32_t chargeTypeID) {
  for (int i = 1; i < cboChargeTypeID->count() - 1; ++i) {
    if (cboChargeTypeID->itemData(i).toInt() == chargeTypeID) {
      cboChargeTypeID->setCurrentIndex(i);
      EnableAdding(true);
      return;
    }
  }
  // Reached when the type isn't offered, for instance because it was added and then hidden in the
  // charge types dialog. The Add buttons keep the state they had.
  cboChargeTypeID->setCurrentIndex(0);
}

void TExtraChargesDlg::EnableAdding(bool enabled) {
  btnAdd->setEnabled(enabled);
  btnAddAll->setEnabled(enabled);
}

// Looks a charge up by child and charge type through a temporary key whose amount is left at its
// default. Null means that the child has no such charge.
TSessionExtraCharge* TExtraChargesDlg::FindCharge(int32_t childID, int32_t chargeID) const {
  TSessionExtraCharge key{childID, chargeID, {}};
  int index = -1;
  return sessionCharges_.FindValue(&key, index) ? sessionCharges_[index] : nullptr;
}

void TExtraChargesDlg::RefreshChildren() {
  const int32_t type = SelectedChargeTypeID();
  lbxChildren->clear();
  for (const TChildListRec* rec : Children) {
    // With a type chosen, children who already have that charge are left out, so ">>" covers just
    // those without it. Type 0 lists them all.
    if (type != 0 && FindCharge(rec->ChildID, type)) {
      continue;
    }
    auto* item = new QListWidgetItem(QString::fromStdString(rec->Name));
    item->setData(Qt::UserRole, rec->ChildID);
    lbxChildren->addItem(item);
  }
}

void TExtraChargesDlg::RefreshCharges() {
  const int32_t type = SelectedChargeTypeID();
  std::vector<TChargeRow> rows;
  for (TSessionExtraCharge* charge : sessionCharges_) {
    if (type == 0 || charge->ChargeID == type) {
      rows.push_back({ChildName(charge->ChildID), charge});
    }
  }
  // Ignores case, and being stable keeps several charges of one child in the order of
  // sessionCharges_.
  std::stable_sort(rows.begin(), rows.end(), [](const TChargeRow& a, const TChargeRow& b) {
    return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name),
                                                  Qt::CaseInsensitive) < 0;
  });
  model_->Reset([this, &rows] { chargeRows_ = std::move(rows); });
}

void TExtraChargesDlg::cboChargeTypeIDChange(int index) {
  edtAmount->clear();
  if (index < cboChargeTypeID->count() - 1) {
    EnableAdding(SelectedChargeTypeID() != 0);
    edtAmount->setFocus();
  } else {
    // Adding stays off unless SelectChargeType finds the new type and turns it on again.
    EnableAdding(false);
    const int32_t added = ShowChargeTypesDlg(gateway_, ScaleNumerator);
    // Reloaded even when nothing was added, since the dialog can also hide, show and delete types.
    // The combo box keeps ids rather than pointers, so it isn't tied to the former records.
    chargeTypes_.Load(gateway_);
    FillChargeTypes();
    if (added != 0) {
      SelectChargeType(added);
    } else {
      cboChargeTypeID->setCurrentIndex(0);
    }
  }
  RefreshChildren();
  RefreshCharges();
}

void TExtraChargesDlg::edtAmountExit() {
  std::string text = edtAmount->text().toStdString();
  TrimPChar(text);
  if (text.empty()) {
    return;
  }
  Currency amount;
  if (TryParseMoney(text, amount)) {
    // AddCharges parses this field again, so the formatted text has to stay readable for
    // TryParseMoney.
    edtAmount->setText(QString::fromStdString(MoneyText(amount)));
  } else {
    MsgBoxIds(this, kBadAmountText, kBadAmountCaption, MB_OK | MB_ICONWARNING);
  }
}

bool TExtraChargesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtAmount && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter moves the focus on, and leaving the field runs edtAmountExit through editingFinished.
    // Returning true stops the key here, so the dialog doesn't act on it as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TExtraChargesDlg::AddCharges(bool all) {
  // The message boxes below run their own event loop, so another call could arrive before this one
  // has ended; it is dropped.
  if (AddBusy) {
    return;
  }
  TBusy busy(AddBusy);
  if (!all && lbxChildren->selectedItems().isEmpty()) {
    MsgBoxIds(this, kNoChildSelectedText, kNoChildSelectedCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t type = SelectedChargeTypeID();
  if (type == 0) {
    MsgBoxIds(this, kNoChargeTypeText, kNoChargeTypeCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  Currency amount;
  if (!TryParseMoney(edtAmount->text().toStdString(), amount)) {
    MsgBoxIds(this, kBadAmountText, kBadAmountCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  TWaitCursor wait;
  TIntegerList ids;
  for (int i = 0; i < lbxChildren->count(); ++i) {
    QListWidgetItem* item = lbxChildren->item(i);
    if (all || item->isSelected()) {
      ids.Add(item->data(Qt::UserRole).toInt());
    }
  }
  try {
    gateway_.AddSessionExtraCharges(SessionDate, SessTypeID, type, amount, ids);
    for (int i = 0; i < ids.Count(); ++i) {
      // Keeps one local charge per child and type: a child who has it already gets no second
      // record, and the local amount stays as it was.
      if (!FindCharge(ids[i], type)) {
        sessionCharges_.Add(
            std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{ids[i], type, amount}));
      }
    }
  } catch (const std::exception& e) {
    MessageBox(this, e.what(), "Error Adding Extra Charge", MB_OK | MB_ICONERROR);
  }
  RefreshCharges();
  RefreshChildren();
}

void TExtraChargesDlg::DeleteCharges(bool all) {
  if (DeleteBusy) {
    return;
  }
  TBusy busy(DeleteBusy);
  const QModelIndexList selected = lbxCharges->selectionModel()->selectedRows();
  if (!all && selected.isEmpty()) {
    MsgBoxIds(this, kNoChargesText, kNoChargesCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  TWaitCursor wait;
  // Collects the same objects that sessionCharges_ holds, not copies. List rows and chargeRows_
  // share one order, so the row number serves for both.
  TSessExtChgsList charges(false);
  for (size_t row = 0; row < chargeRows_.size(); ++row) {
    if (all || lbxCharges->selectionModel()->isRowSelected(static_cast<int>(row))) {
      charges.Add(chargeRows_[row].Charge);
    }
  }
  try {
    gateway_.DeleteSessionExtraCharges(SessionDate, SessTypeID, charges);
    model_->Reset([this, &charges] {
      // The rows point to charges in sessionCharges_, so they are emptied before those charges go,
      // and inside Reset so that the view can't draw a row whose charge is gone. RefreshCharges
      // fills them again.
      chargeRows_.clear();
      for (const TSessionExtraCharge* charge : charges) {
        // charge is the object being removed, so its ids are read before Remove and not
        // afterwards.
        sessionCharges_.Remove(FindCharge(charge->ChildID, charge->ChargeID));
      }
    });
  } catch (const std::exception& e) {
    MessageBox(this, e.what(), "Error Deleting Extra Charge", MB_OK | MB_ICONERROR);
  }
  RefreshCharges();
  RefreshChildren();
}

void ShowExtraChargesDlg(TVyDataModule& gateway, int scaleNumerator, int32_t sessTypeID,
                         int32_t sessionDate) {
  TExtraChargesDlg dlg(gateway, nullptr, sessTypeID, sessionDate, scaleNumerator);
  if (scaleNumerator != 10) {
    ScaleWidget(&dlg, scaleNumerator);
    // The scale is in tenths, so 15 gives rows of 16 * 15 / 10 = 24 pixels.
    dlg.lbxCharges->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }")
                                      .arg(MulDiv(kItemHeight, scaleNumerator, 10)));
  }
  // FormShow isn't a Qt event handler and has to be called here; without it both lists and the
  // combo box would stay empty.
  dlg.FormShow();
  dlg.exec();
}

}  // namespace qb
