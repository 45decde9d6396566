/*
 * Edits one invoice note per family. A background worker fills parents_ while the list shows no
 * rows; its completion gives the model the row count and ends the wait cursor. After that each
 * pick in the list box first saves the memo for the family in current_, then makes the new family
 * current and loads its note. Closing the dialog goes through the same save.
 */
#include "billing/ui/customer_invoice_messages_form.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/preview/background_worker.h"

namespace qb {

namespace {

constexpr int kItemHeight = 16;
constexpr int kTextIndent = 2;

// The memo shows line feeds; the note is stored with CR LF line ends.
std::string MemoToNote(const QString& text) {
  std::string note;
  // The loop runs over UTF-8 bytes, where a line feed byte is never part of a longer character.
  // "a\nb" becomes "a\r\nb".
  for (char c : text.toStdString()) {
    note += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return note;
}

// The reverse of MemoToNote, applied when a stored note is put in the memo.
QString NoteToMemo(const std::string& note) {
  QString text = QString::fromStdString(note);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

// The list box's data: the first rowCount families of the list, their
// names, in bold when they have a note.
class TInvMsgParentsModel : public QAbstractListModel {
 public:
  // The list is referred to, not copied, so a HasNote changed by the form is seen at the next
  // paint.
  TInvMsgParentsModel(const TInvMsgParentsList& parents, QObject* parent)
      : QAbstractListModel(parent), parents_(parents) {}

  // Rows exist for the view only from this call on. Until then count_ is 0 and the view asks for
  // no item, so the worker can fill the list undisturbed.
  void SetCount(int count) {
    beginResetModel();
    count_ = count;
    endResetModel();
  }
  void ItemHeight(int height) {
    height_ = height;
    Redraw();
  }
  void Redraw() {
    // With no rows the last index would be -1, which is no valid index to report.
    if (count_ > 0) {
      Q_EMIT dataChanged(index(0), index(count_ - 1));
    }
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= count_) {
      return {};
    }
    const TInvMsgParent* item = parents_[index.row()];
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(item->Name);
      case Qt::FontRole: {
        QFont font;
        font.setBold(item->HasNote);
        return font;
      }
      case Qt::SizeHintRole:
        return QSize(0, height_);
      default:
        return {};
    }
  }

 private:
  const TInvMsgParentsList& parents_;
  int count_ = 0;
  int height_ = kItemHeight;
};

void TInvMsgCustomerList::mousePressEvent(QMouseEvent* event) {
  // Set before the base class runs, because its press handling may move the current row and so
  // call currentChanged, which must stay silent during a click.
  mouseDown_ = true;
  QListView::mousePressEvent(event);
}

void TInvMsgCustomerList::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  const bool wasDown = mouseDown_;
  mouseDown_ = false;
  // The row under the pointer at release counts: press on row 2, release on row 5, and row 5 is
  // picked. A release beside the rows picks nothing.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (wasDown && index.isValid()) {
    Q_EMIT Picked(index.row());
  }
}

void TInvMsgCustomerList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // While the button is down the release does the picking; without this test one click on another
  // row would pick twice, and each pick saves and reloads a note.
  if (!mouseDown_ && current.isValid()) {
    Q_EMIT Picked(current.row());
  }
}

TCustomerInvoiceMessagesForm::TCustomerInvoiceMessagesForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("CustomerInvoiceMessagesForm"));
  setWindowTitle(QStringLiteral("Customer Invoice Messages (Individualised)"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon::fromTheme(QStringLiteral("accessories-text-editor")));

  model_ = new TInvMsgParentsModel(parents_, this);
  lbxCustomers = new TInvMsgCustomerList(this);
  lbxCustomers->setObjectName(QStringLiteral("lbxCustomers"));
  lbxCustomers->setModel(model_);
  lbxCustomers->setUniformItemSizes(true);
  lbxCustomers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbxCustomers->setStyleSheet(
      QStringLiteral("QListView::item { padding-left: %1px; }").arg(kTextIndent));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  auto* customerLabel = new QLabel(QStringLiteral("Select Customer:"), this);
  customerLabel->setBuddy(lbxCustomers);
  auto* memoLabel = new QLabel(QStringLiteral("Customer's Invoice Message"), this);
  memoLabel->setBuddy(Memo1);

  auto* left = new QVBoxLayout;
  left->addWidget(customerLabel);
  left->addWidget(lbxCustomers, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(memoLabel);
  right->addWidget(Memo1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 2);
  layout->addLayout(right, 3);
  resize(726, 233);

  connect(lbxCustomers, &TInvMsgCustomerList::Picked, this,
          [this](int row) { Guarded([this, row] { lbxCustomersClick(row); }); });

  bgwGetParents = new TBackgroundWorker(this);
  bgwGetParents->setObjectName(QStringLiteral("bgwGetParents"));
  bgwGetParents->OnWork = [this](TBackgroundWorker&) { LoadInvMsgParents(gateway_, parents_); };
  bgwGetParents->OnWorkComplete = [this](TBackgroundWorker&, bool) { bgwGetParentsWorkComplete(); };
  // The override cursor holds for the whole application, so waitCursor_ records that this form
  // still owes its removal.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;
  bgwGetParents->Start();
}

TCustomerInvoiceMessagesForm::~TCustomerInvoiceMessagesForm() {
  // The load fills this form's list: it ends before the list goes.
  bgwGetParents->OnWorkComplete = nullptr;
  bgwGetParents->Abandon();
  // Needed when the form goes before the load has completed; otherwise the cursor is already back
  // and this does nothing.
  RestoreCursor();
}

void TCustomerInvoiceMessagesForm::SetScale(int numerator) {
  if (numerator == 10) {
    return;
  }
  ScaleWidget(this, numerator);
  // The height is worked out from the base 16, not from the last height: numerator 15 gives 16 *
  // 15 / 10 = 24.
  model_->ItemHeight(MulDiv(kItemHeight, numerator, 10));
}

void TCustomerInvoiceMessagesForm::bgwGetParentsWorkComplete() {
  model_->SetCount(parents_.Count());
  RestoreCursor();
}

void TCustomerInvoiceMessagesForm::RestoreCursor() {
  // Qt keeps override cursors on a stack, so a second restore would take away one set elsewhere.
  // The flag allows the completion and the destructor both to call this.
  if (waitCursor_) {
    waitCursor_ = false;
    QApplication::restoreOverrideCursor();
  }
}

// Replaces the stored note by deleting the old one and inserting the memo's text. With no family
// shown the memo is just emptied.
void TCustomerInvoiceMessagesForm::SaveCurrentNote() {
  if (!current_) {
    Memo1->clear();
    return;
  }
  if (current_->HasNote) {
    DeleteInvoiceNote(gateway_, current_->ParentID);
    // Cleared between the two calls so that the flag matches what is stored even if the insert
    // does not succeed.
    current_->HasNote = false;
  }
  if (InsertInvoiceNote(gateway_, current_->ParentID, MemoToNote(Memo1->toPlainText()))) {
    current_->HasNote = true;
  }
  Memo1->clear();
  model_->Redraw();
}

void TCustomerInvoiceMessagesForm::lbxCustomersClick(int row) {
  // Must come before current_ changes, or the text would be stored under the newly picked family.
  // It also empties the memo, so a family without a note starts blank.
  SaveCurrentNote();
  if (row < 0 || row >= parents_.Count()) {
    return;
  }
  current_ = parents_[row];
  if (current_->HasNote) {
    Memo1->setPlainText(NoteToMemo(ReadInvoiceNote(gateway_, current_->ParentID)));
  }
}

// Esc and the close box arrive here as well, through reject, so the note is saved however the
// dialog is closed.
void TCustomerInvoiceMessagesForm::done(int result) {
  Guarded([this] { SaveCurrentNote(); });
  QDialog::done(result);
}

}  // namespace qb
