/*
 * Collects one adjustment and the families it is for. The constructor builds the controls, loads
 * the descriptions at once and starts a thread for the family names; when that ends, NamesDone
 * takes over the names or the error text and posts a message, on which event fills the list or
 * shows the error. Auto Select resets the ticks from a query on customer criteria. Add checks the
 * amount and description and accepts; the caller then reads Amount, Description and TickedParents.
 */
#include "billing/ui/bulk_adjmts_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/input_checks.h"
#include "core/text_helpers.h"
#include "families/adjmt_descrips.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// Posted by NamesDone and told apart in event, so the two numbers must differ.
constexpr unsigned WM_FILLLIST = WM_USER + 110;
constexpr unsigned WM_SHOWERROR = WM_USER + 111;
constexpr int kDescriptionChars = 50;
// The criteria text replaces %s as it stands, so it has to be a whole condition. A row comes back
// per matching child, so a family with two such children appears twice.
const char* const kCriteriaSql = "SELECT Child.ParentID FROM Child WHERE %s;";

// A static inside the function is built at its first use, so the hook can be set during program
// start-up whatever the order of initialisation.
TSelectCustomerCriteria& CriteriaHook() {
  static TSelectCustomerCriteria hook;
  return hook;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // Buttons in a QDialog are auto-default unless told otherwise; with this off, Enter in the
  // amount field does not press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Call this before the form is built: the constructor looks at the hook once to enable Auto
// Select, and a form already open keeps its button as it was.
void SetSelectCustomerCriteria(TSelectCustomerCriteria select) {
  CriteriaHook() = std::move(select);
}

TBulkAdjmtsForm::TBulkAdjmtsForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("BulkAdjmtsForm"));
  setWindowTitle(QStringLiteral("Add Adjustment (Multiple Customers)"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  cboDescription = new QComboBox(this);
  cboDescription->setObjectName(QStringLiteral("cboDescription"));
  cboDescription->setEditable(true);
  // Text typed by the user stays in the edit part and does not become a new entry of the drop-down
  // list.
  cboDescription->setInsertPolicy(QComboBox::NoInsert);
  edtAmount = new QLineEdit(this);
  edtAmount->setObjectName(QStringLiteral("edtAmount"));
  edtAmount->setAlignment(Qt::AlignRight);
  btnAddAdjmt = MakeButton(this, "btnAddAdjmt", "Add");
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setHeaderLabels({QStringLiteral("Family Name")});
  btnAutoSelect = MakeButton(this, "btnAutoSelect", "Auto Select ..");
  btnAutoSelect->setEnabled(static_cast<bool>(CriteriaHook()));
  btnCancel = MakeButton(this, "btnCancel", "Cancel");

  auto* description = new QLabel(QStringLiteral("Description:"), this);
  description->setBuddy(cboDescription);
  auto* amount = new QLabel(QStringLiteral("Amount:"), this);
  amount->setBuddy(edtAmount);
  auto* top = new QHBoxLayout;
  top->addWidget(description);
  top->addWidget(cboDescription, 1);
  top->addWidget(amount);
  top->addWidget(edtAmount);
  top->addWidget(btnAddAdjmt);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnAutoSelect);
  bottom->addStretch();
  bottom->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ListView1, 1);
  layout->addLayout(bottom);
  resize(442, 446);

  connect(btnAddAdjmt, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAddAdjmtClick(); }); });
  connect(btnAutoSelect, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAutoSelectClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  TAdjmtDescripsList descriptions;
  LoadAdjmtDescriptions(gateway_, descriptions);
  for (const TAdjmtDescrip* item : descriptions) {
    cboDescription->addItem(QString::fromStdString(item->Description));
  }
  // Adding the first item to an empty combo box selects it; -1 undoes that, so the description
  // starts blank and has to be chosen or typed.
  cboDescription->setCurrentIndex(-1);
  namesThread_ = std::make_unique<TAccountNamesThread>(gateway_);
  // The option and the connection come before start, so the thread sees the first and its end
  // cannot be missed. With the form as context, NamesDone runs on the form's own thread.
  namesThread_->ActiveOnly = true;
  connect(namesThread_.get(), &QThread::finished, this, [this] { NamesDone(); });
  namesThread_->start();
}

TBulkAdjmtsForm::~TBulkAdjmtsForm() {
  // The load's completion is this form's; it is not run once the form goes.
  if (namesThread_) {
    namesThread_->disconnect(this);
    // A QThread must not be destroyed while it runs. After NamesDone the pointer is null and there
    // is nothing to wait for.
    namesThread_->wait();
  }
}

void TBulkAdjmtsForm::NamesDone() {
  // Moving the thread into a local empties the member, so the destructor no longer handles it, and
  // the thread object is deleted on whichever return is taken.
  const std::unique_ptr<TAccountNamesThread> thread = std::move(namesThread_);
  if (!thread) {
    return;
  }
  // The finished signal is sent just before the thread has really ended, so this short wait must
  // come before the object is deleted.
  thread->wait();
  if (thread->Failed()) {
    // The posted message carries no text; LastError holds it until event shows the box.
    LastError = thread->ErrorText();
    PostMessage(WindowHandle(this), WM_SHOWERROR);
    return;
  }
  AccountNames = thread->TakeNames();
  AccountNames->SetCompare(&TAccountNamesList::CompareByName);
  PostMessage(WindowHandle(this), WM_FILLLIST);
}

bool TBulkAdjmtsForm::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    if (message->Msg() == WM_FILLLIST) {
      FillList();
    } else if (message->Msg() == WM_SHOWERROR) {
      MessageBox(this, LastError, "Error", MB_OK | MB_ICONERROR);
    }
    // Any such posted message counts as handled here, whatever its number; other events go on to
    // QDialog.
    return true;
  }
  return QDialog::event(event);
}

void TBulkAdjmtsForm::FillList() {
  ListView1->clear();
  if (!AccountNames) {
    return;
  }
  for (const TAccountName* name : *AccountNames) {
    auto* item = new QTreeWidgetItem(ListView1, {QString::fromStdString(name->Name)});
    // The ParentID travels with the row, so Auto Select and TickedParents work from the rows alone
    // and need not match them to AccountNames by position.
    item->setData(0, Qt::UserRole, name->ParentID);
    // A tree item shows a check box only once it has a check state.
    item->setCheckState(0, Qt::Unchecked);
  }
}

// Ticks made by hand do not survive unless the criteria match them too. If rows 4, 7 and 9 are
// listed and the query gives 9, 4, 9, then 4 and 9 end ticked and 7 unticked. Cancelling the
// criteria leaves the ticks alone.
void TBulkAdjmtsForm::btnAutoSelectClick() {
  const TSelectCustomerCriteria& select = CriteriaHook();
  if (!select) {
    return;
  }
  const std::optional<std::string> criteria = select(this);
  if (!criteria) {
    return;
  }
  std::vector<int32_t> chosen;
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kCriteriaSql, *criteria));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    chosen.push_back(rs->Fields()[0].AsInteger());
  }
  // Both unique, which drops only neighbouring duplicates, and the binary search below need sorted
  // values.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    const bool tick =
        std::binary_search(chosen.begin(), chosen.end(), item->data(0, Qt::UserRole).toInt());
    const Qt::CheckState state = tick ? Qt::Checked : Qt::Unchecked;
    if (item->checkState(0) != state) {
      item->setCheckState(0, state);
    }
  }
}

// A failed check leaves the form open for correction. Amount is set before the description is
// checked, so the two fields belong together only once the dialog is accepted.
void TBulkAdjmtsForm::btnAddAdjmtClick() {
  if (!TryParseMoney(edtAmount->text().toStdString(), Amount)) {
    MessageBox(this, "Unable to interpret amount entered.", "Invalid Amount",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Trimming comes before the cut, so a description of blanks counts as empty and leading blanks
  // use up none of the 50 characters.
  Description =
      CutToChars(std::string(Trim(cboDescription->currentText().toStdString())), kDescriptionChars);
  if (Description.empty()) {
    MessageBox(this, "A description of the adjustment must be entered.", "No Reason Entered",
               MB_OK | MB_ICONWARNING);
    return;
  }
  accept();
}

// Empty when nothing is ticked, which includes the time before the names have arrived; Add does
// not require a tick.
std::vector<int32_t> TBulkAdjmtsForm::TickedParents() const {
  std::vector<int32_t> ticked;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) {
      ticked.push_back(item->data(0, Qt::UserRole).toInt());
    }
  }
  return ticked;
}

}  // namespace qb
