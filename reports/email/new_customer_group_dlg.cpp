/*
 * Builds a dialog with one edit for a group name above OK and Cancel; the caller runs it and reads
 * the name from the public edit.
 */
#include "reports/email/new_customer_group_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/message_table.h"

namespace qb {

namespace {

constexpr int kCaptionText = 71704;
constexpr int kNameChars = 30;

}  // namespace

TNewCustomerGroupDlg::TNewCustomerGroupDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("NewCustomerGroupDlg"));
  setWindowTitle(QString::fromStdString(LoadStr(kCaptionText)));
  edtNewCustomerGroupName = new QLineEdit(this);
  edtNewCustomerGroupName->setObjectName(QStringLiteral("edtNewCustomerGroupName"));
  edtNewCustomerGroupName->setMaxLength(kNameChars);
  // Room for 34 average characters: the limit of 30 and 4 to spare.
  edtNewCustomerGroupName->setMinimumWidth(
      edtNewCustomerGroupName->fontMetrics().averageCharWidth() * (kNameChars + 4));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK accepts whatever the edit holds, so the caller has to deal with an empty name.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edtNewCustomerGroupName);
  layout->addWidget(buttons);
}

}  // namespace qb
