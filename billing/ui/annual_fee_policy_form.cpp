/*
 * Lists the rows of AnnualFeePolicy and adds new ones. Showing the form runs FormShow, which
 * refills the list from the server. btnAddClick hands an empty TAnnualFeePolicyRec to the small
 * dialog, which writes into it only what it could read and ends with OK regardless; the form then
 * checks the record, inserts the row and refills the list. The dialog shows no messages of its
 * own, so a value it could not read is recognised by the default left in the record.
 */
#include "billing/ui/annual_fee_policy_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "core/input_checks.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"

namespace qb {

namespace {

constexpr int kYearChars = 4;
constexpr int kAmountChars = 7;
constexpr int kDescriptionChars = 50;
constexpr int kFirstYear = 2014;
constexpr int kLastYear = 2050;

// FormShow reads the columns by position, so the table must have year, amount and description as
// its first three, in that order.
const char* const kPoliciesSql = "SELECT * FROM AnnualFeePolicy;";
// The places in VALUES have no quotes of their own: the amount goes in as a bare number and the
// description must arrive already quoted.
const char* const kInsertPolicySql =
    "INSERT INTO AnnualFeePolicy (FeeYear, Amount, Description) VALUES (%d, %s, %s);";

QLabel* AddLabel(QWidget* dlg, int id, const char* caption) {
  auto* label = new QLabel(QString::fromUtf8(caption), dlg);
  SetDlgItemId(label, id);
  return label;
}

}  // namespace

// Keeps a reference to rec, so the record must outlive the dialog.
TAnnualFeePolicyDlg::TAnnualFeePolicyDlg(QWidget* owner, TAnnualFeePolicyRec& rec)
    : TTemplateDialog(owner, QStringLiteral("Annual Fee Policy"), 10, kCancelId), rec_(rec) {
  setObjectName(QStringLiteral("ANNUALFEEPOLICYDLG"));
  QLabel* year = AddLabel(this, 101, "Year");
  edtYear_ = AddDlgEdit(this, kYearEditId, kYearChars);
  // Lets in digits or nothing. Together with the length test in OkClick this keeps std::stoi from
  // throwing, as it sees four digits, at most 9999.
  edtYear_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtYear_));
  QLabel* amount = AddLabel(this, 103, "Amount");
  edtAmount_ = AddDlgEdit(this, kAmountEditId, kAmountChars);
  QLabel* description = AddLabel(this, 105, "Description of Adjustment (to appear on invoice)");
  edtDescription_ = AddDlgEdit(this, kDescriptionEditId, kDescriptionChars);
  year->setBuddy(edtYear_);
  amount->setBuddy(edtAmount_);
  description->setBuddy(edtDescription_);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, kCancelId);
  // Qt makes buttons in a dialog autoDefault, by which Enter could press one; that is off here and
  // the edits get EnableDlgEnterKey instead.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetDlgItemId(ok, kOkId);
  ok->setAutoDefault(false);
  for (QLineEdit* edit : {edtYear_, edtAmount_, edtDescription_}) {
    EnableDlgEnterKey(edit);
  }

  auto* grid = new QGridLayout;
  grid->addWidget(year, 0, 0);
  grid->addWidget(edtYear_, 1, 0);
  grid->addWidget(amount, 0, 1);
  grid->addWidget(edtAmount_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(description);
  layout->addWidget(edtDescription_);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(kCancelId); });
}

// A field that does not read leaves its default: for a year typed as 24 the length is 2, Year
// stays 0 and btnAddClick refuses it.
void TAnnualFeePolicyDlg::OkClick() {
  const std::string year(Trim(edtYear_->text().toStdString()));
  if (year.size() == kYearChars) {
    rec_.Year = std::stoi(year);
  }
  const std::string amount = edtAmount_->text().toStdString();
  if (!amount.empty() && TryParseMoney(amount, rec_.Amount)) {
    rec_.AmountValid = true;
  }
  const std::string description(Trim(edtDescription_->text().toStdString()));
  if (!description.empty()) {
    rec_.Description = CutToChars(description, kDescriptionChars);
  }
  EndDialog(kOkId);
}

bool ShowAnnualFeePolicyDlg(QWidget* parent, TAnnualFeePolicyRec& rec) {
  TAnnualFeePolicyDlg dlg(parent, rec);
  return dlg.Execute() == TAnnualFeePolicyDlg::kOkId;
}

TAnnualFeePolicyForm::TAnnualFeePolicyForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("AnnualFeePolicyForm"));
  setWindowTitle(QStringLiteral("Annual Fee Policies"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  lvwPolicies = new QTreeWidget(this);
  lvwPolicies->setObjectName(QStringLiteral("lvwPolicies"));
  lvwPolicies->setRootIsDecorated(false);
  lvwPolicies->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwPolicies->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwPolicies->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwPolicies->setHeaderLabels(
      {QStringLiteral("Year"), QStringLiteral("Amount"),
       QStringLiteral("Description of Adjustment (to appear on invoice)")});
  lvwPolicies->header()->setSectionsClickable(false);
  lvwPolicies->header()->setSectionsMovable(false);
  lvwPolicies->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lvwPolicies->setColumnWidth(1, 60);
  lvwPolicies->setColumnWidth(2, 300);
  btnAdd = new QPushButton(QStringLiteral("Add"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnAdd);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvwPolicies);
  layout->addLayout(buttons);
  resize(440, 193);
  connect(btnAdd, &QPushButton::clicked, this, [this] { Guarded([this] { btnAddClick(); }); });
}

void TAnnualFeePolicyForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { FormShow(); });
}

void TAnnualFeePolicyForm::FormShow() {
  // Fetched before the list is cleared, so if the query throws, the old rows stay on view.
  const std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kPoliciesSql);
  lvwPolicies->clear();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // The item joins the tree through its constructor and belongs to it; clear() deletes it at the
    // next refill. A NULL description shows as blank.
    auto* item = new QTreeWidgetItem(
        lvwPolicies,
        {QString::number(rs->Fields()[0].AsInteger()),
         QString::fromStdString(
             CurrToStrF(rs->Fields()[1].AsCurrency(), TFloatFormat::ffCurrency, 2)),
         QString::fromStdString(rs->Fields()[2].IsNull() ? "" : rs->Fields()[2].AsString())});
    // The header's alignment does not reach the rows, so each item sets its own.
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// A fresh record for each click means nothing carries over from an earlier entry. A failed check
// ends the command, so the user has to open the dialog again and retype the values.
void TAnnualFeePolicyForm::btnAddClick() {
  TAnnualFeePolicyRec rec;
  if (!ShowAnnualFeePolicyDlg(this, rec)) {
    return;
  }
  // 2014 and 2050 themselves pass. A missing or short year left Year at 0 and is caught here too,
  // with 0 as the message text.
  if (rec.Year < kFirstYear || rec.Year > kLastYear) {
    MessageBox(this, std::to_string(rec.Year), "Invalid Year", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!rec.AmountValid) {
    MessageBox(this, "Invalid Amount Entered", "Invalid Amount", MB_OK | MB_ICONWARNING);
    return;
  }
  if (rec.Description.empty()) {
    MessageBox(this, "Must not be blank.", "Invalid Description", MB_OK | MB_ICONWARNING);
    return;
  }
  gateway_.ExecuteSQL(
      Format(kInsertPolicySql, rec.Year, CurrToStr(rec.Amount), QuotedStr(rec.Description)));
  // Reads the table again instead of appending the row, so the list also shows policies added
  // elsewhere since the last fill.
  FormShow();
}

}  // namespace qb
