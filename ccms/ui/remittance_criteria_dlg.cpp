/*
 * Builds a modal form of optional query fields and leaves the reading of them to the caller. The
 * first show fills the approval list from the database; after that the widgets themselves hold the
 * state. OK and Cancel only end the dialog with a result, so the caller reads the public widgets
 * once exec has returned and before the dialog is destroyed.
 */
#include "ccms/ui/remittance_criteria_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "ccms/recordset_rows.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// FormShow reads these fields by position: 0 the location, 1 the care type, 2 the approval id. A
// change of order here must be made there too.
constexpr char kApprovalsSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.CCBApprovalId\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.CareType)<>0));";

// Three letters for every care type, so that the approval id starts at the
// sixth character of an item; a care type without a code reads "UNK".
const char* CareTypeCode(int32_t careType) {
  // The index is the care type itself, so slot 0 only fills the gap below 1. Type 2 gives "BSC",
  // while 0, 6 or a negative number gives "UNK".
  static const char* const kCodes[] = {"UNK", "ASC", "BSC", "VAC", "LDC", "OCC"};
  return careType >= 1 && careType <= 5 ? kCodes[careType] : "UNK";
}

// Typed letters become capitals.
class TUpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    // QLineEdit takes over the text as the validator leaves it, so changing the argument changes
    // what is shown. The length stays the same for ordinary letters and the cursor position is
    // left alone.
    input = input.toUpper();
    // No text is refused; the validator is used only for its rewriting.
    return Acceptable;
  }
};

QLineEdit* NewUpperCaseEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  // The edit is the validator's parent and frees it.
  edit->setValidator(new TUpperCaseValidator(edit));
  return edit;
}

TTAEdit* NewDateEdit(QWidget* parent, const char* name) {
  auto* edit = new TTAEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetAlignment(TAlignment::taRightJustify);
  return edit;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

TRemittanceCriteriaDlg::TRemittanceCriteriaDlg(TVyDataModule& gateway)
    : QDialog(nullptr), gateway_(gateway) {
  setObjectName(QStringLiteral("RemittanceCriteriaDlg"));
  setWindowTitle(QStringLiteral("Enter Remittance Criteria"));
  cboApprovalID = new QComboBox(this);
  cboApprovalID->setObjectName(QStringLiteral("cboApprovalID"));
  edtDatePaidFrom = NewDateEdit(this, "edtDatePaidFrom");
  edtDatePaidTo = NewDateEdit(this, "edtDatePaidTo");
  edtUpdatedSince = new QLineEdit(this);
  edtUpdatedSince->setObjectName(QStringLiteral("edtUpdatedSince"));
  // The caller cuts these four texts to the same lengths, 30 and 15, so a limit raised here alone
  // would lose the extra characters there.
  edtClearingNumber = NewUpperCaseEdit(this, "edtClearingNumber", 30);
  edtLineItemId = NewUpperCaseEdit(this, "edtLineItemId", 15);
  edtEnrolmentId = NewUpperCaseEdit(this, "edtEnrolmentId", 15);
  edtAttendanceId = NewUpperCaseEdit(this, "edtAttendanceId", 15);
  chkBlankDatePaid = NewCheckBox(this, "chkBlankDatePaid", "Blank Date Paid");
  chkQueryCCMS = NewCheckBox(this, "chkQueryCCMS", "Query CCMS for matching payments");
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* form = new QFormLayout();
  form->addRow(QStringLiteral("CCB Approval Id:"), cboApprovalID);
  form->addRow(QStringLiteral("Date Paid From:"), edtDatePaidFrom);
  form->addRow(QStringLiteral("Date Paid To:"), edtDatePaidTo);
  form->addRow(QString(), chkBlankDatePaid);
  form->addRow(QStringLiteral("Updated Since:"), edtUpdatedSince);
  form->addRow(QStringLiteral("Clearing Number:"), edtClearingNumber);
  form->addRow(QStringLiteral("Line Item Id:"), edtLineItemId);
  form->addRow(QStringLiteral("Enrolment Id"), edtEnrolmentId);
  form->addRow(QStringLiteral("Attendance Id"), edtAttendanceId);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QStringLiteral("(All fields are optional)"), this));
  outer->addLayout(form);
  outer->addWidget(chkQueryCCMS);
  outer->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked signal comes from the user's click and not from setChecked, so code that sets the
  // box must call chkBlankDatePaidClick itself to bring the date fields in line.
  connect(chkBlankDatePaid, &QCheckBox::clicked, this,
          &TRemittanceCriteriaDlg::chkBlankDatePaidClick);
}

void TRemittanceCriteriaDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events come again each time the dialog is shown. Filling the list only once keeps an
  // approval already chosen from being cleared.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TRemittanceCriteriaDlg::FormShow() {
  cboApprovalID->clear();
  ForEachRow(gateway_, kApprovalsSql, [this](Fields& f) {
    const int32_t careType = f[1].AsInteger();
    // An approval without an id is still listed, with nothing after the code and colon.
    const std::string id = f[2].IsNull() ? std::string() : f[2].AsString();
    // Code, colon and space make five characters, and the caller drops exactly these to get the id
    // back. The item's data packs location and care type into one number: location 3 with care
    // type 2 gives 3 * 256 + 2 = 770.
    cboApprovalID->addItem(QString::fromLatin1(CareTypeCode(careType)) + QStringLiteral(": ") +
                               QString::fromStdString(id),
                           f[0].AsInteger() * 256 + careType);
  });
  // A combo box selects its first item as soon as one is added. Index -1 undoes this, and the
  // caller takes it to mean that no approval was chosen.
  cboApprovalID->setCurrentIndex(-1);
}

void TRemittanceCriteriaDlg::chkBlankDatePaidClick() {
  const bool blank = chkBlankDatePaid->isChecked();
  if (blank) {
    // The caller reads the date fields even when they are disabled, so they are emptied here to
    // keep an old range out of the criteria. Unticking the box enables them again but does not
    // bring the dates back.
    edtDatePaidFrom->clear();
    edtDatePaidTo->clear();
  }
  edtDatePaidFrom->setEnabled(!blank);
  edtDatePaidTo->setEnabled(!blank);
}

}  // namespace qb
