/*
 * Builds four dialogs in code from a shared set of small helpers that create named widgets, lay
 * them out in a form and add the buttons. A caller sets the public input fields, runs the dialog
 * and then reads the widgets or the public result fields. The two dialogs that depend on such
 * inputs fill their widgets when they are shown, not in the constructor, so the inputs must be set
 * before exec. The update dialog also converts its dates to day numbers as the user leaves each
 * box.
 */
#include "families/ui/enrolment_dlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <utility>

#include "core/short_string_list.h"
#include "families/approval_choices.h"
#include "families/ui/approval_choice_list.h"
#include "platform/rtl/date_text.h"
#include "platform/ui/list_controls.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kEnrolmentIDLength = 15;
constexpr int kDateMaskLength = 10;
constexpr int kCRNMaskLength = 12;

// Called first in each constructor, because setWindowFlags hides a window that is already visible.
// The flags replace the default set, giving a dialog frame that can't be resized.
void BeFixedDialog(QDialog* dialog, const char* name, const char* caption) {
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(QString::fromLatin1(caption));
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

// Edit can be any widget type with a constructor that takes just the parent. The parent owns the
// result.
template <class Edit>
Edit* NewNamed(QWidget* parent, const char* name) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

TTAEdit* NewRightEdit(QWidget* parent, const char* name) {
  auto* edit = NewNamed<TTAEdit>(parent, name);
  edit->SetAlignment(TAlignment::taRightJustify);
  return edit;
}

QComboBox* NewChoiceList(QWidget* parent, const char* name) {
  auto* combo = NewNamed<QComboBox>(parent, name);
  combo->setEditable(false);
  return combo;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// OK (the default button) and Cancel (the Escape key), under the rows.
void AddOkCancel(QDialog* dialog, QFormLayout* form) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  // Enter presses the default button, so a dialog can be accepted from any of its line edits.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Accepting or rejecting hides the dialog without destroying it, so the caller can still read
  // the widgets after exec.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  form->addRow(buttons);
  // The layout holds the dialog at its size hint, so the window follows its rows and needs no
  // explicit size.
  form->setSizeConstraint(QLayout::SetFixedSize);
}

// The day number of a date text; 0 for an empty one when emptyIsZero,
// otherwise the standard conversion error.
int32_t DayOfText(const QString& text, bool emptyIsZero) {
  const std::string trimmed = text.trimmed().toStdString();
  if (trimmed.empty() && emptyIsZero) {
    return 0;
  }
  // An empty text gets here when emptyIsZero is false, and StrToDate then raises the error. The
  // cast keeps the whole day number.
  return static_cast<int32_t>(StrToDate(trimmed));
}

// The handler goes through Guarded because DayOfText can throw and Qt does not support exceptions
// leaving a slot. The context object ends the connection when the dialog is destroyed.
void OnExit(QLineEdit* edit, QObject* context, std::function<void()> handler) {
  QObject::connect(edit, &QLineEdit::editingFinished, context,
                   [handler = std::move(handler)] { Guarded(handler); });
}

}  // namespace

TQueryEnrolmentsDlg::TQueryEnrolmentsDlg(QWidget* owner, TVyDataModule& gateway) : QDialog(owner) {
  BeFixedDialog(this, "QueryEnrolmentsDlg", "Query Enrolments Criteria");
  cboApprovalID = NewChoiceList(this, "cboApprovalID");
  edtStartDateFrom = NewRightEdit(this, "edtStartDateFrom");
  edtStartDateTo = NewRightEdit(this, "edtStartDateTo");
  edtEndDateFrom = NewRightEdit(this, "edtEndDateFrom");
  edtEndDateTo = NewRightEdit(this, "edtEndDateTo");
  chkEndDateEmpty = NewCheck(this, "chkEndDateEmpty", "End Date Empty:");
  edtUpdatedSince = NewNamed<QLineEdit>(this, "edtUpdatedSince");
  edtEligibilityUpdated = NewNamed<QLineEdit>(this, "edtEligibilityUpdated");
  edtEnrolmentID = NewNamed<QLineEdit>(this, "edtEnrolmentID");
  edtEnrolmentID->setMaxLength(kEnrolmentIDLength);
  cboEnrolType = NewChoiceList(this, "cboEnrolType");
  // The row index is the value the caller sends, so the order matters: "(any)" is 0, "Formal" 1
  // and "AMEP/Other" 3. A new entry belongs at the index of its type number.
  cboEnrolType->addItems({"(any)", "Formal", "Informal", "AMEP/Other", "Service SCCB"});
  cboStatus = NewChoiceList(this, "cboStatus");
  // Here too the index is the value: "(any)" is 0, "Submitted" 1 and "Cancelled" 5.
  cboStatus->addItems({"(any)", "Submitted", "Active", "Suspended", "Exited", "Cancelled"});
  chkReturnPayments = NewCheck(this, "chkReturnPayments", "Return Payments");

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Approval Id:"), cboApprovalID);
  form->addRow(QStringLiteral("Start Date From:"), edtStartDateFrom);
  form->addRow(QStringLiteral("Start Date To:"), edtStartDateTo);
  form->addRow(QStringLiteral("End Date From:"), edtEndDateFrom);
  form->addRow(QStringLiteral("End Date To:"), edtEndDateTo);
  form->addRow(chkEndDateEmpty);
  form->addRow(QStringLiteral("Updated Since:"), edtUpdatedSince);
  form->addRow(QStringLiteral("Eligibility Updated Since:"), edtEligibilityUpdated);
  form->addRow(QStringLiteral("Enrolment Id:"), edtEnrolmentID);
  form->addRow(QStringLiteral("Enrolment Type:"), cboEnrolType);
  form->addRow(QStringLiteral("Status:"), cboStatus);
  form->addRow(chkReturnPayments);
  AddOkCancel(this, form);
  FillApprovalChoiceList(cboApprovalID, gateway);
}

TEnrolmentEndDateDlg::TEnrolmentEndDateDlg(QWidget* owner) : QDialog(owner) {
  BeFixedDialog(this, "EnrolmentEndDateDlg", "Enrolment End Date");
  edtEndDate = NewNamed<TOrvMaskEdit>(this, "edtEndDate");
  // In the usual edit-mask notation the two digits of day and month are optional and the four of
  // the year required. The 1 keeps the slashes in the text, so it can be converted as a date. The
  // mask shows 2+1+2+1+4 = 10 characters, which is kDateMaskLength.
  edtEndDate->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  edtEndDate->setMaxLength(kDateMaskLength);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Enter End Date for enrolment:"), edtEndDate);
  AddOkCancel(this, form);
}

TUpdateEnrolmentDlg::TUpdateEnrolmentDlg(QWidget* owner, TVyDataModule& gateway) : QDialog(owner) {
  BeFixedDialog(this, "UpdateEnrolmentDlg", "Update Enrolment Details");
  cboApprovalID = NewChoiceList(this, "cboApprovalID");
  edtEnrolmentId = NewNamed<QLineEdit>(this, "edtEnrolmentId");
  // The id is shown for reference; the caller keeps using its own copy.
  edtEnrolmentId->setReadOnly(true);
  edtStartDate = NewRightEdit(this, "edtStartDate");
  edtEndDate = NewRightEdit(this, "edtEndDate");
  chkClearEndDate = NewCheck(this, "chkClearEndDate", "Clear End Date");
  edtParentDOB = NewNamed<QLineEdit>(this, "edtParentDOB");
  edtChildDOB = NewNamed<QLineEdit>(this, "edtChildDOB");
  mskedtCustomerCRN = NewNamed<TOrvMaskEdit>(this, "mskedtCustomerCRN");
  edtChildCRN = NewNamed<TOrvMaskEdit>(this, "edtChildCRN");
  // Nine digits, two dashes and a letter make 12 characters, the value of kCRNMaskLength; the >
  // forces upper case and takes no position. The 0 in the mask leaves the dashes out of the text,
  // so 123-456-789A is read as 123456789A.
  for (TOrvMaskEdit* crn : {mskedtCustomerCRN, edtChildCRN}) {
    crn->SetEditMask(QStringLiteral("000-000-000>L;0;_"));
    crn->setMaxLength(kCRNMaskLength);
  }
  chkUpdateCRN = NewCheck(this, "chkUpdateCRN", "Update CRNs");

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QStringLiteral("EnrolmentId"), edtEnrolmentId);
  form->addRow(QStringLiteral("Start Date:"), edtStartDate);
  form->addRow(QStringLiteral("End Date:"), edtEndDate);
  form->addRow(chkClearEndDate);
  form->addRow(QStringLiteral("Parent Date of Birth:"), edtParentDOB);
  form->addRow(QStringLiteral("Child Date Of Birth:"), edtChildDOB);
  form->addRow(QStringLiteral("Parent CRN:"), mskedtCustomerCRN);
  form->addRow(QStringLiteral("Child CRN:"), edtChildCRN);
  form->addRow(chkUpdateCRN);
  AddOkCancel(this, form);
  FillApprovalChoiceList(cboApprovalID, gateway);

  // Each date box updates its result field when editing finishes, so the fields already hold day
  // numbers when OK is handled.
  OnExit(edtStartDate, this, [this] { edtStartDateExit(); });
  OnExit(edtEndDate, this, [this] { edtEndDateExit(); });
  OnExit(edtParentDOB, this, [this] { edtParentDOBExit(); });
  OnExit(edtChildDOB, this, [this] { edtChildDOBExit(); });
  // The clicked signal comes from the user and not from setChecked, so setting the box in code
  // would not clear the end date.
  connect(chkClearEndDate, &QCheckBox::clicked, this, [this] { chkClearEndDateClick(); });
}

// exec shows the dialog, which brings control here after the caller has set the input fields.
void TUpdateEnrolmentDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Copies the caller's values into the widgets. The approval is found by the same combined key of
// LocationID and CareType that its list rows carry.
void TUpdateEnrolmentDlg::FormShow() {
  SelectComboItemByObject(cboApprovalID, ApprovalKey(LocationID, CareType));
  edtEnrolmentId->setText(QString::fromStdString(EnrolmentID));
  const struct {
    QLineEdit* edit;
    int32_t day;
  } dates[] = {{edtStartDate, StartDate},
               {edtEndDate, InitialEndDate},
               {edtParentDOB, InitialParentDOB},
               {edtChildDOB, InitialChildDOB}};
  for (const auto& d : dates) {
    // Day 0 means no date, so the box is left as it is instead of showing the text of day zero.
    if (d.day != 0) {
      d.edit->setText(QString::fromStdString(DateToStr(d.day)));
    }
  }
  // Clears the results on showing, since setText does not emit editingFinished. A field left at 0
  // tells the caller that nothing was entered in that box.
  ParentDOB = ChildDOB = EndDate = NewStartDate = 0;
}

// An empty box gives 0, which the caller takes as no new start date. If the conversion throws, the
// assignment is skipped and the earlier value stays.
void TUpdateEnrolmentDlg::edtStartDateExit() {
  NewStartDate = DayOfText(edtStartDate->text(), true);
}

void TUpdateEnrolmentDlg::edtEndDateExit() {
  EndDate = DayOfText(edtEndDate->text(), true);
}

// Ticking drops both the stored day and the visible text, then locks the box so that no date can
// be typed against the tick. Unticking unlocks it but does not bring the old date back.
void TUpdateEnrolmentDlg::chkClearEndDateClick() {
  if (chkClearEndDate->isChecked()) {
    EndDate = 0;
    edtEndDate->clear();
  }
  edtEndDate->setEnabled(!chkClearEndDate->isChecked());
}

// Unlike the start and end dates, an empty birth date is passed on to the conversion and raises
// its error.
void TUpdateEnrolmentDlg::edtParentDOBExit() {
  ParentDOB = DayOfText(edtParentDOB->text(), false);
}

void TUpdateEnrolmentDlg::edtChildDOBExit() {
  ChildDOB = DayOfText(edtChildDOB->text(), false);
}

// The gateway is kept because the children can't be loaded yet: ParentID is set after
// construction.
TAMEPOtherEnrolmtDlg::TAMEPOtherEnrolmtDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  BeFixedDialog(this, "AMEPOtherEnrolmtDlg", "Add AMEP/Other Enrolment");
  cboApprovalID = NewChoiceList(this, "cboApprovalID");
  cboChild = NewChoiceList(this, "cboChild");
  edtStartDate = NewNamed<QLineEdit>(this, "edtStartDate");
  edtEndDate = NewNamed<QLineEdit>(this, "edtEndDate");
  edtChildDOB = NewNamed<QLineEdit>(this, "edtChildDOB");
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QStringLiteral("Child:"), cboChild);
  form->addRow(QStringLiteral("Start Date:"), edtStartDate);
  // The two optional dates share one row shape, an edit followed by a hint label. Their texts are
  // left unparsed for the caller.
  for (const auto& [label, edit] :
       {std::pair{"End Date:", edtEndDate}, std::pair{"Child DOB:", edtChildDOB}}) {
    auto* row = new QHBoxLayout();
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("(optional)"), this));
    form->addRow(QString::fromLatin1(label), row);
  }
  AddOkCancel(this, form);
  FillApprovalChoiceList(cboApprovalID, gateway);
}

void TAMEPOtherEnrolmtDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TAMEPOtherEnrolmtDlg::FormShow() {
  Guarded([this] {
    const std::unique_ptr<TShortStringList> children = LoadParentChildren(gateway_, ParentID);
    FillComboBox(cboChild, *children);
    // A combo box selects its first row when filled. Clearing that makes the user pick a child,
    // and lets the caller detect a missing choice by an index below 0.
    cboChild->setCurrentIndex(-1);
  });
}

}  // namespace qb
