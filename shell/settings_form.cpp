#include "shell/settings_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/input_checks.h"
#include "core/scrambler.h"
#include "core/settings_file.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/ui/shell_open.h"
#include "server/vy_data_module.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/options/service_options.h"

namespace qb {

namespace {

constexpr int kStoredOptionMax = 50;
constexpr int kChildDocsMax = 172;
const char* const kStates[] = {"ACT", "NSW", "VIC", "QLD", "SA", "WA", "TAS", "NT"};
const char* const kIncompleteSmtp = "Incomplete SMTP Settings";
const char* const kStartNbrText = "BPAY Starting Number must be 6 digits long.";
const char* const kStartNbrCaption = "BPAY Starting Number Invalid";

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}
std::string Trimmed(const QLineEdit* e) {
  return S(e->text().trimmed());
}

std::string TextField(Recordset& rs, const char* name, int width) {
  const Field& f = rs.Fields()[name];
  return f.IsNull() ? std::string() : CutToChars(f.AsString(), width);
}
int IntField(Recordset& rs, const char* name) {
  const Field& f = rs.Fields()[name];
  return f.IsNull() ? 0 : f.AsInteger();
}
bool BoolField(Recordset& rs, const char* name) {
  const Field& f = rs.Fields()[name];
  return !f.IsNull() && f.AsBoolean();
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) == 0;
}

// SQL wants "." whatever the user's locale.
std::string MoneySql(Currency amount) {
  int64_t raw = amount.Raw();
  std::string sign = raw < 0 ? "-" : "";
  uint64_t mag = raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  std::string text = sign + std::to_string(mag / Currency::kScale);
  uint64_t frac = mag % Currency::kScale;
  if (frac != 0) {
    std::string digits = std::to_string(frac + Currency::kScale).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

QString MoneyText(bool present, Currency amount) {
  return present ? Q(CurrToStrF(amount, TFloatFormat::ffCurrency, 2)) : QString();
}

QLineEdit* DigitsEdit(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  return e;
}

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(maxLength);
  return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

}  // namespace

TSettingsForm::TSettingsForm(QWidget* owner, TVyDataModule& gateway, int fontScale)
    : QDialog(owner),
      gateway_(gateway),
      fontScale_(fontScale),
      approvals_(std::make_unique<TApprovalsList>()) {
  setWindowTitle(QStringLiteral("Settings"));
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("document-properties"),
                                 style()->standardIcon(QStyle::SP_FileDialogInfoView)));
  if (fontScale != 10) {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * fontScale / 10.0);
    setFont(f);
  }
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildServiceTab(), QStringLiteral("Service Details"));
  tabs_->addTab(BuildLocationsTab(), QStringLiteral("Locations"));
  tabs_->addTab(BuildFundingTab(), QStringLiteral("Funding Approvals"));
  tabs_->addTab(BuildInvoicingTab(), QStringLiteral("Invoicing"));
  tabs_->addTab(BuildReceiptingTab(), QStringLiteral("Receipting"));
  tabs_->addTab(BuildSmtpTab(), QStringLiteral("SMTP"));
  tabs_->addTab(BuildChildDocsTab(), QStringLiteral("Child Documents"));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0) {
      edtServiceName_->setFocus();
    }
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
}

TSettingsForm::~TSettingsForm() = default;

QWidget* TSettingsForm::BuildServiceTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* note = new QLabel(
      QStringLiteral("This information appears on the invoice header, and on receipts."));
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);
  form->addRow(note);
  edtServiceName_ = Edit(page, "edtServiceName", 50);
  edtAddress_ = Edit(page, "edtAddress", 55);
  edtPhone_ = Edit(page, "edtPhone", 30);
  cbxState_ = new QComboBox(page);
  cbxState_->setObjectName(QStringLiteral("cbxState"));
  for (const char* s : kStates) {
    cbxState_->addItem(QLatin1String(s));
  }
  edtABN_ = new TOrvMaskEdit(page);
  edtABN_->setObjectName(QStringLiteral("edtABN"));
  edtABN_->SetEditMask(QStringLiteral("00 000 000 000;0;_"));
  edtBPAYBiller_ = DigitsEdit(page, 7);
  edtBPAYBiller_->setObjectName(QStringLiteral("edtBPAYBiller"));
  edtAbbrevName_ = Edit(page, "edtAbbrevName", 8);
  connect(edtAbbrevName_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) {
      int pos = edtAbbrevName_->cursorPosition();
      edtAbbrevName_->setText(t.toUpper());
      edtAbbrevName_->setCursorPosition(pos);
    }
  });
  edtServiceEmail_ = Edit(page, "edtServiceEmail", 50);
  for (QLineEdit* e : {edtServiceName_, edtAddress_, edtPhone_}) {
    connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  }
  form->addRow(QStringLiteral("Name of Service:"), edtServiceName_);
  form->addRow(QStringLiteral("Address:"), edtAddress_);
  form->addRow(QStringLiteral("Phone:"), edtPhone_);
  form->addRow(QStringLiteral("State:"), cbxState_);
  form->addRow(QStringLiteral("ABN:"), edtABN_);
  form->addRow(QStringLiteral("BPAY Biller Code\r\n(optional):"), edtBPAYBiller_);
  form->addRow(QStringLiteral("Service Abbreviation\r\n(Pelvoro/optional):"), edtAbbrevName_);
  form->addRow(QStringLiteral("Email Address:"), edtServiceEmail_);
  return page;
}

QWidget* TSettingsForm::BuildLocationsTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(new QLabel(
      QStringLiteral("Please edit the default location to give the location a meaningful name.")));
  lvLocations_ = new QTreeWidget(page);
  lvLocations_->setObjectName(QStringLiteral("lvLocations"));
  lvLocations_->setRootIsDecorated(false);
  lvLocations_->setHeaderLabels({QStringLiteral("Location"), QStringLiteral("Abbrev."),
                                 QStringLiteral("Post Code"), QStringLiteral("Location Type"),
                                 QStringLiteral("Reg Carer CRN")});
  v->addWidget(lvLocations_);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add"), page);
  add->setObjectName(QStringLiteral("btnAddLocation"));
  auto* edit = new QPushButton(QStringLiteral("Edit"), page);
  edit->setObjectName(QStringLiteral("btnEditLocation"));
  connect(add, &QPushButton::clicked, this, &TSettingsForm::btnAddLocationClick);
  connect(edit, &QPushButton::clicked, this, &TSettingsForm::btnEditLocationClick);
  buttons->addWidget(add);
  buttons->addWidget(edit);
  buttons->addStretch();
  v->addLayout(buttons);
  return page;
}

QWidget* TSettingsForm::BuildFundingTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(new QLabel(QStringLiteral("Approved Care details:")));
  lvApprovals_ = new QTreeWidget(page);
  lvApprovals_->setObjectName(QStringLiteral("lvApprovals"));
  lvApprovals_->setRootIsDecorated(false);
  lvApprovals_->setHeaderLabels({QStringLiteral("Site"), QStringLiteral("Care"),
                                 QStringLiteral("Approval ID"), QStringLiteral("Appr Date"),
                                 QStringLiteral("End Date"), QStringLiteral("Enrol Adv."),
                                 QStringLiteral("Places"), QStringLiteral("CCMS Logon")});
  v->addWidget(lvApprovals_);
  auto* buttons = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (TSettingsForm::*handler)();
  } defs[] = {{"btnAddFunding", "Add", &TSettingsForm::btnAddFundingClick},
              {"btnEditFunding", "Edit", &TSettingsForm::btnEditFundingClick},
              {"btnDeleteFunding", "Delete", &TSettingsForm::btnDeleteFundingClick},
              {"btnEndAppr", "End", &TSettingsForm::btnEndApprClick},
              {"btnTestCCMS", "Test", &TSettingsForm::btnTestCCMSClick}};
  for (const auto& d : defs) {
    auto* b = new QPushButton(QLatin1String(d.caption), page);
    b->setObjectName(QLatin1String(d.name));
    connect(b, &QPushButton::clicked, this, d.handler);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  v->addLayout(buttons);
  return page;
}

QWidget* TSettingsForm::BuildInvoicingTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* pay = new QGroupBox(QStringLiteral("Payment Options (shown on payment slip)"), page);
  auto* payLayout = new QGridLayout(pay);
  chkCash_ = Check(pay, "chkCash", "Cash");
  chkCheque_ = Check(pay, "chkCheque", "Cheque");
  chkEFT_ = Check(pay, "chkEFT", "EFT");
  chkCard_ = Check(pay, "chkCard", "Card");
  connect(chkEFT_, &QCheckBox::toggled, this, &TSettingsForm::chkEFTClick);
  edtBSB_ = DigitsEdit(pay, 6);
  edtBSB_->setObjectName(QStringLiteral("edtBSB"));
  edtAccountNo_ = DigitsEdit(pay, 9);
  edtAccountNo_->setObjectName(QStringLiteral("edtAccountNo"));
  lblBSB_ = new QLabel(QStringLiteral("BSB:"), pay);
  lblAccountNo_ = new QLabel(QStringLiteral("A/C No:"), pay);
  payLayout->addWidget(chkCash_, 0, 0);
  payLayout->addWidget(chkCheque_, 0, 1);
  payLayout->addWidget(chkEFT_, 0, 2);
  payLayout->addWidget(chkCard_, 0, 3);
  payLayout->addWidget(lblBSB_, 1, 0);
  payLayout->addWidget(edtBSB_, 1, 1);
  payLayout->addWidget(lblAccountNo_, 1, 2);
  payLayout->addWidget(edtAccountNo_, 1, 3);
  v->addWidget(pay);

  auto* auto_ = new QGroupBox(QStringLiteral("Automatic Customer ID"), page);
  auto* autoLayout = new QVBoxLayout(auto_);
  chkAutoCustRef_ = Check(auto_, "chkAutoCustRef", "Automatically generate Customer IDs ?");
  connect(chkAutoCustRef_, &QCheckBox::clicked, this, &TSettingsForm::chkAutoCustRefClick);
  autoLayout->addWidget(chkAutoCustRef_);
  v->addWidget(auto_);

  auto* bpay = new QGroupBox(QStringLiteral("BPAY Customer Reference Options"), page);
  auto* bpayLayout = new QFormLayout(bpay);
  edtBPAYPrefix_ = DigitsEdit(bpay, 4);
  edtBPAYPrefix_->setObjectName(QStringLiteral("edtBPAYPrefix"));
  edtBPAYStartNbr_ = DigitsEdit(bpay, 6);
  edtBPAYStartNbr_->setObjectName(QStringLiteral("edtBPAYStartNbr"));
  edtBPAYStartNbr_->setText(QStringLiteral("000000"));
  for (QLineEdit* e : {edtBPAYPrefix_, edtBPAYStartNbr_}) {
    e->setAlignment(Qt::AlignCenter);
    e->installEventFilter(this);
  }
  chkBPAYCreditCard_ = Check(bpay, "chkBPAYCreditCard", "Accept BPAY payments by credit card");
  bpayLayout->addRow(QStringLiteral("Cost Centre Prefix (optional):"), edtBPAYPrefix_);
  bpayLayout->addRow(QStringLiteral("Start Customer CRNs from:"), edtBPAYStartNbr_);
  bpayLayout->addRow(chkBPAYCreditCard_);
  v->addWidget(bpay);

  auto* due = new QGroupBox(QStringLiteral("Show due date on invoices"), page);
  auto* dueLayout = new QFormLayout(due);
  rgWeekDue_ = new QComboBox(due);
  rgWeekDue_->setObjectName(QStringLiteral("rgWeekDue"));
  rgWeekDue_->addItems({QStringLiteral("None"), QStringLiteral("1st"), QStringLiteral("2nd"),
                        QStringLiteral("3rd"), QStringLiteral("4th")});
  rgDayDue_ = new QComboBox(due);
  rgDayDue_->setObjectName(QStringLiteral("rgDayDue"));
  rgDayDue_->addItems({QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                       QStringLiteral("Thu"), QStringLiteral("Fri")});
  connect(rgWeekDue_, &QComboBox::currentIndexChanged, this, &TSettingsForm::rgWeekDueClick);
  dueLayout->addRow(QStringLiteral("Week Due"), rgWeekDue_);
  dueLayout->addRow(QStringLiteral("Day Due"), rgDayDue_);
  rgDayDue_->setEnabled(false);
  v->addWidget(due);

  auto* ezi = new QGroupBox(QStringLiteral("Ezidebit Digital Key"), page);
  auto* eziLayout = new QFormLayout(ezi);
  edtEzidebitKey_ = Edit(ezi, "edtEzidebitKey", 36);
  edtEzidebitKey_->setEchoMode(QLineEdit::Password);
  edtMinDebit_ = Edit(ezi, "edtMinDebit", 32767);
  edtMaxDebit_ = Edit(ezi, "edtMaxDebit", 32767);
  eziLayout->addRow(edtEzidebitKey_);
  eziLayout->addRow(QStringLiteral("Min Debit:"), edtMinDebit_);
  eziLayout->addRow(QStringLiteral("Max Debit:"), edtMaxDebit_);
  v->addWidget(ezi);

  chkPrintToPDF_ = Check(page, "chkPrintToPDF", "Print invoices to PDF file");
  v->addWidget(chkPrintToPDF_);
  chkEFTClick();
  return page;
}

QWidget* TSettingsForm::BuildReceiptingTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* sig = new QGroupBox(QStringLiteral("Receipt Signature Graphic"), page);
  auto* sigLayout = new QHBoxLayout(sig);
  imgSignature_ = new QLabel(sig);
  imgSignature_->setObjectName(QStringLiteral("imgSignature"));
  imgSignature_->setEnabled(false);
  imgSignature_->setScaledContents(false);
  imgSignature_->setToolTip(
      QStringLiteral("To arrange a receipt signature image\r\nplease call Tessaly Software."));
  lblInstructions_ = new QLabel(QStringLiteral("<a href=\"#\">Instructions</a>"), sig);
  lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
  connect(lblInstructions_, &QLabel::linkActivated, this, &TSettingsForm::lblInstructionsClick);
  auto* load = new QPushButton(QStringLiteral("Load .."), sig);
  load->setObjectName(QStringLiteral("btnLoadSignature"));
  connect(load, &QPushButton::clicked, this, &TSettingsForm::btnLoadSignatureClick);
  sigLayout->addWidget(imgSignature_, 1);
  sigLayout->addWidget(lblInstructions_);
  sigLayout->addWidget(load);
  v->addWidget(sig);
  chkUseSignature_ = Check(page, "chkUseSignature", "Use signature image on receipts");
  v->addWidget(chkUseSignature_);

  auto* sort = new QGroupBox(QStringLiteral("Sort printed Receipts batch on:"), page);
  auto* sortLayout = new QHBoxLayout(sort);
  rbSortReceiptNo_ = new QRadioButton(QStringLiteral("Receipt Number"), sort);
  rbSortReceiptNo_->setObjectName(QStringLiteral("rbSortReceiptNo"));
  rbSortFamily_ = new QRadioButton(QStringLiteral("Family Name"), sort);
  rbSortFamily_->setObjectName(QStringLiteral("rbSortFamily"));
  sortLayout->addWidget(rbSortReceiptNo_);
  sortLayout->addWidget(rbSortFamily_);
  v->addWidget(sort);

  auto* wait = new QGroupBox(QStringLiteral("Wait for allocation"), page);
  chkAbsorbPayments_ =
      Check(wait, "chkAbsorbPayments",
            "Hold back issuing receipt for payment until payment amount is fully allocated");
  (new QVBoxLayout(wait))->addWidget(chkAbsorbPayments_);
  v->addWidget(wait);
  auto* charges = new QGroupBox(QStringLiteral("New Charges"), page);
  chkCrossTab_ =
      Check(charges, "chkCrossTab", "Cross-tabulate new charges on invoice into daily amounts");
  (new QVBoxLayout(charges))->addWidget(chkCrossTab_);
  v->addWidget(charges);

  auto* msg = new QGroupBox(QStringLiteral("Receipt Message"), page);
  auto* msgLayout = new QVBoxLayout(msg);
  chkShowPaymentDetails_ = Check(msg, "chkShowPaymentDetails", "Show payment details on receipts");
  chkShowReceiptMessage_ = Check(msg, "chkShowReceiptMessage", "Show customer message on receipts");
  chkUseBriefReceipt_ = Check(msg, "chkUseBriefReceipt", "Use brief receipt");
  connect(chkShowPaymentDetails_, &QCheckBox::clicked, this,
          &TSettingsForm::chkShowPaymentDetailsClick);
  connect(chkShowReceiptMessage_, &QCheckBox::clicked, this,
          &TSettingsForm::chkShowReceiptMessageClick);
  msgLayout->addWidget(chkShowPaymentDetails_);
  msgLayout->addWidget(chkShowReceiptMessage_);
  msgLayout->addWidget(chkUseBriefReceipt_);
  v->addWidget(msg);
  return page;
}

QWidget* TSettingsForm::BuildSmtpTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  grpMailHost_ = new QGroupBox(QStringLiteral("Mail Host Configuration"), page);
  auto* host = new QFormLayout(grpMailHost_);
  edtSMTPHost_ = Edit(grpMailHost_, "edtSMTPHost", kStoredOptionMax);
  edtSMTPPort_ = Edit(grpMailHost_, "edtSMTPPort", 5);
  chkUseSSL_ = Check(grpMailHost_, "chkUseSSL", "Use SSL");
  connect(chkUseSSL_, &QCheckBox::clicked, this, &TSettingsForm::chkUseSSLClick);
  edtSMTPUsername_ = Edit(grpMailHost_, "edtSMTPUsername", kStoredOptionMax);
  edtSMTPPassword_ = Edit(grpMailHost_, "edtSMTPPassword", kStoredOptionMax);
  edtSMTPPassword_->setEchoMode(QLineEdit::Password);
  chkAuthenticate_ = Check(grpMailHost_, "chkAuthenticate", "Authentication Required");
  connect(chkAuthenticate_, &QCheckBox::clicked, this, &TSettingsForm::chkAuthenticateClick);
  chkUseTLS_ = Check(grpMailHost_, "chkUseTLS", "Use TLS");
  host->addRow(QStringLiteral("SMTP Host:"), edtSMTPHost_);
  host->addRow(QStringLiteral("SMTP Port:"), edtSMTPPort_);
  host->addRow(chkUseSSL_);
  host->addRow(chkAuthenticate_);
  host->addRow(QStringLiteral("Mail Login Name:"), edtSMTPUsername_);
  host->addRow(QStringLiteral("Mail Login Password:"), edtSMTPPassword_);
  host->addRow(chkUseTLS_);
  v->addWidget(grpMailHost_);

  grpSendFrom_ = new QGroupBox(QStringLiteral("Send From"), page);
  auto* from = new QFormLayout(grpSendFrom_);
  edtSenderName_ = Edit(grpSendFrom_, "edtSenderName", kStoredOptionMax);
  edtSenderAddress_ = Edit(grpSendFrom_, "edtSenderAddress", kStoredOptionMax);
  chkSendBCC_ = Check(grpSendFrom_, "chkSendBCC", "Send BCC");
  from->addRow(QStringLiteral("Display Name:"), edtSenderName_);
  from->addRow(QStringLiteral("Sender Email:"), edtSenderAddress_);
  from->addRow(chkSendBCC_);
  v->addWidget(grpSendFrom_);

  chkUseSMTP_ = Check(page, "chkUseSMTP", "Use SMTP");
  connect(chkUseSMTP_, &QCheckBox::clicked, this, &TSettingsForm::chkUseSMTPClick);
  chkSMTPSendFromServer_ = Check(page, "chkSMTPSendFromServer", "Send emails from server");
  connect(chkSMTPSendFromServer_, &QCheckBox::clicked, this,
          &TSettingsForm::chkSMTPSendFromServerClick);
  v->addWidget(chkUseSMTP_);
  v->addWidget(chkSMTPSendFromServer_);
  edtSMTPPort_->setText(QStringLiteral("25"));
  chkAuthenticateClick();
  return page;
}

QWidget* TSettingsForm::BuildChildDocsTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(new QLabel(QStringLiteral("Parent folder for Child Documents")));
  auto* row = new QHBoxLayout;
  auto* button = new QPushButton(QStringLiteral("..."), page);
  button->setObjectName(QStringLiteral("spbtnChildDocsFolder"));
  connect(button, &QPushButton::clicked, this, &TSettingsForm::spbtnChildDocsFolderClick);
  lblChildDocsFolder_ = new QLabel(QStringLiteral("< not set >"), page);
  lblChildDocsFolder_->setObjectName(QStringLiteral("lblChildDocsFolder"));
  row->addWidget(button);
  row->addWidget(lblChildDocsFolder_, 1);
  v->addLayout(row);
  v->addStretch();
  return page;
}

void TSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && !loaded_ && !property("loadTried").toBool()) {
    setProperty("loadTried", true);
    LoadSettings();
  }
}

void TSettingsForm::LoadSettings() {
  std::unique_ptr<Recordset> rs;
  try {
    rs = gateway_.GetRecordset("SELECT * FROM [User Details];");
    Recordset& r = *rs;
    ud_.ServiceName = TextField(r, "ServiceName", 63);
    ud_.Address = TextField(r, "Address", 63);
    ud_.Phone = TextField(r, "Phone", 31);
    ud_.ABN = TextField(r, "ABN", 12);
    ud_.BPAYBiller = TextField(r, "BPAYBiller", 8);
    ud_.AbbrevName = TextField(r, "AbbrevName", 10);
    ud_.BSB = TextField(r, "BSB", 8);
    ud_.AccountNo = TextField(r, "AccountNo", 12);
    ud_.DueWeek = IntField(r, "DueWeek") & 0xFF;
    ud_.DueDay = IntField(r, "DueDay") & 0xFF;
    ud_.PaymentOptions = IntField(r, "PaymentOptions") & 0xFF;
    ud_.BPAYCreditCard = BoolField(r, "BPAYCreditCard");
    ud_.BPAYPrefix = TextField(r, "BPAYPrefix", 4);
    ud_.BPAYStartNbr = TextField(r, "BPAYStartNbr", 6);
    ud_.AutoCustRef = BoolField(r, "AutoCustRef");
    ud_.State = IntField(r, "State") & 0xFF;
    ud_.UseReceiptSignature = BoolField(r, "UseReceiptSignature");
    ud_.ReceiptSortField = static_cast<int16_t>(IntField(r, "ReceiptSortField"));
    ud_.AbsorbPayments = BoolField(r, "AbsorbPayments");
    ud_.EzidebitKey = TextField(r, "EzidebitKey", 36);
    const Field& minDebit = r.Fields()["MinDebit"];
    ud_.HasMinDebit = !minDebit.IsNull();
    ud_.MinDebit = ud_.HasMinDebit ? minDebit.AsCurrency() : Currency();
    const Field& maxDebit = r.Fields()["MaxDebit"];
    ud_.HasMaxDebit = !maxDebit.IsNull();
    ud_.MaxDebit = ud_.HasMaxDebit ? maxDebit.AsCurrency() : Currency();
    ud_.ServiceEmail = TextField(r, "ServiceEmail", 50);
    ud_.OnlySubmitInvoicedAttRecs = BoolField(r, "OnlySubmitInvoicedAttRecs");

    printInvoicesToPDF_ = ReadSettingInteger("Settings", "PrintInvoicesToPDF", 0) == 1;
    childDocsRoot_ = CutToChars(ReadSettingString("Settings", "ChildDocsRoot", ""), kChildDocsMax);

    auto flags = GetTrueServiceBooleanOptions(gateway_);
    parentReceiptMessage_ = flags->IndexOf("ParentReceiptMessage") >= 0;
    showPaymentDetails_ = flags->IndexOf("ShowPaymentDetails") >= 0;
    useBriefReceipt_ = flags->IndexOf("UseBriefReceipt") >= 0;
    useSMTP_ = flags->IndexOf("UseSMTP") >= 0;
    if (useSMTP_) {
      LoadSMTPSettings(GatewayRecordsetSource(gateway_), smtp_);
    }
    locations_ = LoadLocations(gateway_);
    approvals_->Clear();
    approvals_->Load(false, [this](const std::string& sql) { return gateway_.GetRecordset(sql); });
    FillControls();
    rs->Close();
    loaded_ = true;
  } catch (const std::exception& e) {
    MessageBox(this, e.what(), "Communication Error", MB_ICONERROR);
  }
}

void TSettingsForm::FillControls() {
  edtServiceName_->setText(Q(ud_.ServiceName));
  edtAddress_->setText(Q(ud_.Address));
  edtPhone_->setText(Q(ud_.Phone));
  cbxState_->setCurrentIndex(ud_.State >= 1 && ud_.State <= 8 ? ud_.State - 1 : -1);
  edtABN_->SetText(Q(ud_.ABN));
  edtBPAYBiller_->setText(Q(ud_.BPAYBiller));
  edtAbbrevName_->setText(Q(ud_.AbbrevName));
  edtServiceEmail_->setText(Q(ud_.ServiceEmail));
  FillLocationsList();
  FillApprovalsList();

  chkCash_->setChecked(ud_.PaymentOptions & 1);
  chkCheque_->setChecked(ud_.PaymentOptions & 2);
  chkEFT_->setChecked(ud_.PaymentOptions & 4);
  chkCard_->setChecked(ud_.PaymentOptions & 8);
  edtBSB_->setText(Q(ud_.BSB));
  edtAccountNo_->setText(Q(ud_.AccountNo));
  chkAutoCustRef_->setChecked(ud_.AutoCustRef);
  edtBPAYPrefix_->setText(Q(ud_.BPAYPrefix));
  edtBPAYStartNbr_->setText(Q(ud_.BPAYStartNbr));
  edtBPAYPrefix_->setReadOnly(ud_.AutoCustRef);
  edtBPAYStartNbr_->setReadOnly(ud_.AutoCustRef);
  chkBPAYCreditCard_->setChecked(ud_.BPAYCreditCard);
  rgWeekDue_->setCurrentIndex(ud_.DueWeek <= 4 ? ud_.DueWeek : -1);
  rgDayDue_->setCurrentIndex(ud_.DueDay >= 2 && ud_.DueDay <= 6 ? ud_.DueDay - 2 : -1);
  rgDayDue_->setEnabled(ud_.DueWeek != 0);
  edtEzidebitKey_->setText(Q(ud_.EzidebitKey));
  edtMinDebit_->setText(MoneyText(ud_.HasMinDebit, ud_.MinDebit));
  edtMaxDebit_->setText(MoneyText(ud_.HasMaxDebit, ud_.MaxDebit));
  chkPrintToPDF_->setChecked(printInvoicesToPDF_);

  QString signature = Q(SettingsFolder() + "/signature.bmp");
  if (QFileInfo::exists(signature)) {
    imgSignature_->setPixmap(QPixmap(signature));
  }
  chkUseSignature_->setChecked(ud_.UseReceiptSignature);
  rbSortReceiptNo_->setChecked(ud_.ReceiptSortField == 1);
  rbSortFamily_->setChecked(ud_.ReceiptSortField == 2);
  chkAbsorbPayments_->setChecked(ud_.AbsorbPayments);
  chkCrossTab_->setChecked(ud_.OnlySubmitInvoicedAttRecs);
  chkShowReceiptMessage_->setChecked(parentReceiptMessage_);
  chkShowPaymentDetails_->setChecked(showPaymentDetails_);
  chkUseBriefReceipt_->setChecked(useBriefReceipt_);
  if (parentReceiptMessage_) {
    chkShowPaymentDetails_->setChecked(false);
    chkShowPaymentDetails_->setEnabled(false);
  } else if (showPaymentDetails_) {
    chkShowReceiptMessage_->setChecked(false);
    chkShowReceiptMessage_->setEnabled(false);
  }
  chkUseSMTP_->setChecked(useSMTP_);
  if (useSMTP_) {
    FillSMTPControls();
  }
  grpMailHost_->setEnabled(useSMTP_);
  grpSendFrom_->setEnabled(useSMTP_);
  lblChildDocsFolder_->setText(childDocsRoot_.empty() ? QStringLiteral("< not set >")
                                                      : Q(childDocsRoot_));
}

void TSettingsForm::FillSMTPControls() {
  edtSMTPHost_->setText(Q(smtp_.SMTPHost));
  edtSMTPPort_->setText(QString::number(smtp_.SMTPPort));
  chkUseSSL_->setChecked(smtp_.SMTPUseSSL);
  chkUseTLS_->setChecked(smtp_.SMTPUseTLS);
  chkAuthenticate_->setChecked(smtp_.SMTPAuthLogin);
  if (smtp_.SMTPAuthLogin) {
    edtSMTPUsername_->setText(Q(smtp_.SMTPUsername));
    edtSMTPPassword_->setText(Q(smtp_.SMTPPassword));
  }
  edtSMTPUsername_->setEnabled(smtp_.SMTPAuthLogin);
  edtSMTPPassword_->setEnabled(smtp_.SMTPAuthLogin);
  edtSenderName_->setText(Q(smtp_.SMTPSenderName));
  edtSenderAddress_->setText(Q(smtp_.SMTPSenderAddress));
  chkSendBCC_->setChecked(smtp_.SMTPSendBCC);
  chkSMTPSendFromServer_->setChecked(smtp_.SMTPSendFromServer);
}

void TSettingsForm::chkEFTClick() {
  bool on = chkEFT_->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{edtBSB_, edtAccountNo_, lblBSB_, lblAccountNo_}) {
    w->setEnabled(on);
  }
}

void TSettingsForm::rgWeekDueClick() {
  rgDayDue_->setEnabled(rgWeekDue_->currentIndex() != 0);
}

void TSettingsForm::chkAutoCustRefClick() {
  std::string startNbr = Trimmed(edtBPAYStartNbr_);
  if (!SameIgnoringCase(startNbr, ud_.BPAYStartNbr)) {
    if (startNbr.size() < 6) {
      MessageBox(this, kStartNbrText, kStartNbrCaption, MB_ICONWARNING);
      edtBPAYStartNbr_->setText(Q(ud_.BPAYStartNbr));
      return;
    }
    gateway_.ExecuteSQL("UPDATE [User Details] SET BPAYStartNbr = " + QuotedStrOrNull(startNbr) +
                        ";");
    ud_.BPAYStartNbr = startNbr;
  }
  std::string prefix = Trimmed(edtBPAYPrefix_);
  if (!SameIgnoringCase(prefix, ud_.BPAYPrefix)) {
    gateway_.ExecuteSQL("UPDATE [User Details] SET BPAYPrefix = " + QuotedStrOrNull(prefix) + ";");
    ud_.BPAYPrefix = prefix;
  }
  bool on = chkAutoCustRef_->isChecked();
  if (on) {
    gateway_.SetCustRefsMakeNew();
  } else {
    gateway_.SetCustRefs();
  }
  edtBPAYPrefix_->setReadOnly(on);
  edtBPAYStartNbr_->setReadOnly(on);
}

void TSettingsForm::edtBPAYStartNbrEnter() {
  if (chkAutoCustRef_->isChecked()) {
    MessageBox(this,
               "You cannot change BPAY customer reference number settings\r\nwhile \"Automatically "
               "generate Customer IDs\" is ticked.\r\n\r\nUntick the above checkbox (this resets "
               "current Customer IDs if any)\r\nthen re-tick the Customer IDs checkbox after you "
               "have finished to\r\ngenerate BPAY CRNs based on the new settings.",
               "BPAY CRN Settings Locked", MB_ICONWARNING);
  }
}

void TSettingsForm::btnLoadSignatureClick() {
  QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                              QStringLiteral("Images (*.bmp *.png *.jpg *.jpeg)"));
  if (file.isEmpty()) {
    return;
  }
  QPixmap picture(file);
  if (picture.isNull()) {
    return;
  }
  imgSignature_->setPixmap(picture);
  picture.save(Q(SettingsFolder() + "/signature.bmp"), "BMP");
}

void TSettingsForm::lblInstructionsClick() {
  disconnect(lblInstructions_, &QLabel::linkActivated, this, &TSettingsForm::lblInstructionsClick);
  ShellOpenFile(this, S(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/Receipt Signature Instructions.pdf")));
}

void TSettingsForm::chkShowReceiptMessageClick() {
  bool on = chkShowReceiptMessage_->isChecked();
  if (on) {
    chkShowPaymentDetails_->setChecked(false);
  }
  chkShowPaymentDetails_->setEnabled(!on);
}

void TSettingsForm::chkShowPaymentDetailsClick() {
  bool on = chkShowPaymentDetails_->isChecked();
  if (on) {
    chkShowReceiptMessage_->setChecked(false);
  }
  chkShowReceiptMessage_->setEnabled(!on);
}

void TSettingsForm::chkUseSSLClick() {
  QString port = edtSMTPPort_->text().trimmed();
  if (chkUseSSL_->isChecked() && port == QLatin1String("25")) {
    edtSMTPPort_->setText(QStringLiteral("465"));
  } else if (!chkUseSSL_->isChecked() && port == QLatin1String("465")) {
    edtSMTPPort_->setText(QStringLiteral("25"));
  }
}

void TSettingsForm::chkAuthenticateClick() {
  bool on = chkAuthenticate_->isChecked();
  edtSMTPUsername_->setEnabled(on);
  edtSMTPPassword_->setEnabled(on);
}

void TSettingsForm::chkUseSMTPClick() {
  bool on = chkUseSMTP_->isChecked();
  grpMailHost_->setEnabled(on);
  grpSendFrom_->setEnabled(on);
  if (on) {
    LoadSMTPSettings(GatewayRecordsetSource(gateway_), smtp_);
    FillSMTPControls();
  }
}

void TSettingsForm::chkSMTPSendFromServerClick() {
  if (chkSMTPSendFromServer_->isChecked()) {
    MessageBox(this,
               "This setting should only be used if sending emails via the Server\r\nhas been "
               "PRE-ARRANGED with Tessaly Software.\r\n\r\nIf you are not hosted by us, or if you "
               "have not arranged for\r\nemails to be sent from the Server, UNTICK this checkbox.",
               "Needs to be Pre-Arranged", MB_ICONWARNING);
  }
}

std::string TSettingsForm::BrowseForFolder(QWidget* owner, const QString& title,
                                           const QString& initialFolder, bool allowNewFolder) {
  QFileDialog dialog(owner, title, initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // A read-only browser has no new-folder button.
  dialog.setOption(QFileDialog::ReadOnly, !allowNewFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return S(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TSettingsForm::spbtnChildDocsFolderClick() {
  std::string folder = BrowseForFolder(
      this, QStringLiteral("Select Parent Folder for Child Documents"), Q(childDocsRoot_), false);
  if (folder.empty()) {
    return;
  }
  if (Q(folder).size() <= kChildDocsMax) {
    WriteSettingString("Settings", "ChildDocsRoot", folder, "");
    childDocsRoot_ = folder;
    lblChildDocsFolder_->setText(Q(folder));
  } else {
    MessageBox(this,
               "The folder selected is too many sub-folders deep to be stored.\r\nChoose a folder "
               "that is higher up the nested sub-folders tree.",
               "Document Path Too Long", MB_ICONWARNING);
  }
}

bool TSettingsForm::FormCloseQuery() {
  bool canClose = true;
  if (edtBPAYStartNbr_->text().size() < 6) {
    MessageBox(this, kStartNbrText, kStartNbrCaption, MB_ICONWARNING);
    canClose = false;
  }
  if (!chkUseSMTP_->isChecked()) {
    return canClose;
  }
  auto missing = [this](const char* field, bool needed) {
    std::string text =
        needed ? std::string("%s field is needed when \"Authentication Required\" is ticked.")
               : std::string("%s field is required when \"Use SMTP\" is ticked.");
    text.replace(text.find("%s"), 2, field);
    MessageBox(this, text, kIncompleteSmtp, MB_ICONWARNING);
    return false;
  };
  bool portOk = false;
  edtSMTPPort_->text().trimmed().toInt(&portOk);
  if (Trimmed(edtSMTPHost_).empty()) {
    return missing("SMTP Host", false);
  }
  if (!portOk) {
    return missing("SMTP Port", false);
  }
  if (Trimmed(edtSenderName_).empty()) {
    return missing("Display Name", false);
  }
  if (Trimmed(edtSenderAddress_).empty()) {
    return missing("Sender Email", false);
  }
  if (chkAuthenticate_->isChecked()) {
    if (Trimmed(edtSMTPUsername_).empty()) {
      return missing("Mail Login Name", true);
    }
    if (Trimmed(edtSMTPPassword_).empty()) {
      return missing("Mail Login Password", true);
    }
  }
  // A scrambled password cut to the option's width could never be read back.
  std::string password = Trimmed(edtSMTPPassword_);
  if (password != smtp_.SMTPPassword &&
      static_cast<int>(ScrambleText(password).size()) > kStoredOptionMax) {
    MessageBox(this,
               "The Mail Login Password is too long to be stored.\r\nPlease choose a shorter "
               "password.",
               "Insufficient Field Length", MB_ICONERROR);
    return false;
  }
  return canClose;
}

void TSettingsForm::SaveUserDetails() {
  if (S(edtServiceName_->text()) != ud_.ServiceName) {
    gateway_.SetServiceName(S(edtServiceName_->text()));
  }
  std::vector<std::string> items;
  auto text = [&](const char* column, const std::string& now, const std::string& was,
                  bool ignoreCase) {
    if (ignoreCase ? !SameIgnoringCase(now, was) : now != was) {
      items.push_back(std::string(column) + " = " + QuotedStrOrNull(now));
    }
  };
  auto number = [&](const char* column, int now, int was) {
    if (now != was) {
      items.push_back(std::string(column) + " = " + std::to_string(now));
    }
  };
  auto boolean = [&](const char* column, bool now, bool was) {
    if (now != was) {
      items.push_back(std::string(column) + " = " + BooleanText(now));
    }
  };
  auto money = [&](const char* column, const QLineEdit* edit, bool had, Currency was) {
    std::string typed = Trimmed(edit);
    Currency amount;
    if (typed.empty()) {
      if (had) {
        items.push_back(std::string(column) + " = Null");
      }
    } else if (TryParseMoney(typed, amount) && (!had || amount != was)) {
      items.push_back(std::string(column) + " = " + MoneySql(amount));
    }
  };
  text("Address", S(edtAddress_->text()), ud_.Address, false);
  text("Phone", S(edtPhone_->text()), ud_.Phone, false);
  text("ABN", S(edtABN_->Text().remove(QLatin1Char(' '))), ud_.ABN, false);
  text("BPAYBiller", S(edtBPAYBiller_->text()), ud_.BPAYBiller, false);
  text("AbbrevName", Trimmed(edtAbbrevName_), ud_.AbbrevName, false);
  text("BSB", S(edtBSB_->text()), ud_.BSB, false);
  text("AccountNo", S(edtAccountNo_->text()), ud_.AccountNo, false);
  number("DueWeek", rgWeekDue_->currentIndex(), ud_.DueWeek);
  number("DueDay", rgDayDue_->currentIndex() + 2, ud_.DueDay);
  boolean("BPAYCreditCard", chkBPAYCreditCard_->isChecked(), ud_.BPAYCreditCard);
  text("BPAYPrefix", S(edtBPAYPrefix_->text()), ud_.BPAYPrefix, true);
  text("BPAYStartNbr", S(edtBPAYStartNbr_->text()), ud_.BPAYStartNbr, true);
  text("EzidebitKey", S(edtEzidebitKey_->text()), ud_.EzidebitKey, true);
  money("MinDebit", edtMinDebit_, ud_.HasMinDebit, ud_.MinDebit);
  money("MaxDebit", edtMaxDebit_, ud_.HasMaxDebit, ud_.MaxDebit);
  boolean("AutoCustRef", chkAutoCustRef_->isChecked(), ud_.AutoCustRef);
  number("PaymentOptions",
         (chkCash_->isChecked() ? 1 : 0) + (chkCheque_->isChecked() ? 2 : 0) +
             (chkEFT_->isChecked() ? 4 : 0) + (chkCard_->isChecked() ? 8 : 0),
         ud_.PaymentOptions);
  number("State", cbxState_->currentIndex() + 1, ud_.State);
  boolean("UseReceiptSignature", chkUseSignature_->isChecked(), ud_.UseReceiptSignature);
  number("ReceiptSortField",
         rbSortFamily_->isChecked()      ? 2
         : rbSortReceiptNo_->isChecked() ? 1
                                         : 0,
         ud_.ReceiptSortField);
  boolean("AbsorbPayments", chkAbsorbPayments_->isChecked(), ud_.AbsorbPayments);
  boolean("OnlySubmitInvoicedAttRecs", chkCrossTab_->isChecked(), ud_.OnlySubmitInvoicedAttRecs);
  text("ServiceEmail", S(edtServiceEmail_->text()), ud_.ServiceEmail, true);
  if (!items.empty()) {
    gateway_.ExecuteSQL("UPDATE [User Details] SET " + StringsToCommaText(items) + ";");
  }
}

void TSettingsForm::SaveSmtp() {
  if (!chkUseSMTP_->isChecked()) {
    if (useSMTP_) {
      SetServiceBooleanOption(gateway_, "UseSMTP", false);
    }
    return;
  }
  if (!useSMTP_) {
    SetServiceBooleanOption(gateway_, "UseSMTP", true);
  }
  auto str = [&](const char* name, const std::string& now, const std::string& was) {
    if (now != was) {
      SetServiceStringOption(gateway_, name, now);
    }
  };
  auto flag = [&](const char* name, bool now, bool was) {
    if (now != was) {
      SetServiceBooleanOption(gateway_, name, now);
    }
  };
  str("SMTPHost", CutToChars(Trimmed(edtSMTPHost_), kStoredOptionMax), smtp_.SMTPHost);
  bool ok = false;
  int port = edtSMTPPort_->text().trimmed().toInt(&ok);
  if (!ok) {
    port = 25;
  }
  if (port != smtp_.SMTPPort) {
    SetServiceStringOption(gateway_, "SMTPPort", std::to_string(port));
  }
  flag("SMTPAuthLogin", chkAuthenticate_->isChecked(), smtp_.SMTPAuthLogin);
  str("SMTPUsername", Trimmed(edtSMTPUsername_), smtp_.SMTPUsername);
  std::string password = Trimmed(edtSMTPPassword_);
  if (password != smtp_.SMTPPassword) {
    SetServiceStringOption(gateway_, "SMTPPassword", ScrambleText(password));
  }
  flag("SMTPUseSSL", chkUseSSL_->isChecked(), smtp_.SMTPUseSSL);
  str("SMTPSenderName", Trimmed(edtSenderName_), smtp_.SMTPSenderName);
  str("SMTPSenderAddress", Trimmed(edtSenderAddress_), smtp_.SMTPSenderAddress);
  flag("SMTPSendBCC", chkSendBCC_->isChecked(), smtp_.SMTPSendBCC);
  flag("SMTPUseTLS", chkUseTLS_->isChecked(), smtp_.SMTPUseTLS);
  flag("SMTPSendFromServer", chkSMTPSendFromServer_->isChecked(), smtp_.SMTPSendFromServer);
}

void TSettingsForm::FormClose() {
  if (!loaded_) {
    return;
  }
  SaveUserDetails();
  if (chkPrintToPDF_->isChecked() != printInvoicesToPDF_) {
    WriteSettingBool("Settings", "PrintInvoicesToPDF", chkPrintToPDF_->isChecked(), false);
  }
  locations_.reset();
  const struct {
    const char* name;
    QCheckBox* box;
    bool was;
  } options[] = {{"ParentReceiptMessage", chkShowReceiptMessage_, parentReceiptMessage_},
                 {"ShowPaymentDetails", chkShowPaymentDetails_, showPaymentDetails_},
                 {"UseBriefReceipt", chkUseBriefReceipt_, useBriefReceipt_}};
  for (const auto& o : options) {
    if (o.box->isChecked() != o.was) {
      SetServiceBooleanOption(gateway_, o.name, o.box->isChecked());
    }
  }
  SaveSmtp();
  loaded_ = false;
}

void TSettingsForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  QDialog::done(QDialog::Rejected);
}

void TSettingsForm::reject() {
  close();
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn &&
      (watched == edtBPAYPrefix_ || watched == edtBPAYStartNbr_)) {
    edtBPAYStartNbrEnter();
  }
  return QDialog::eventFilter(watched, event);
}

void ShowSettingsForm(QWidget* owner, TVyDataModule& gateway, int scaleNum) {
  TSettingsForm form(owner, gateway, scaleNum);
  form.exec();
}

}  // namespace qb
