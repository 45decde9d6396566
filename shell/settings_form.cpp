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
#include "shell/settings_controls.h"

namespace qb {

using namespace settings_controls;

namespace {

constexpr int kChildDocsMax = 172;
const char* const kStates[] = {"ACT", "NSW", "VIC", "QLD", "SA", "WA", "TAS", "NT"};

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

QString MoneyText(bool present, Currency amount) {
  return present ? Q(CurrToStrF(amount, TFloatFormat::ffCurrency, 2)) : QString();
}

// The user entering a box, by mouse or keyboard; not the window being
// activated again or the program moving the focus.
bool IsUserEntry(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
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
  // Every tab shows whole: the form is as wide as its tabs.
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  tabs_->addTab(BuildServiceTab(), QStringLiteral("Service Details"));
  tabs_->addTab(BuildLocationsTab(), QStringLiteral("Locations"));
  tabs_->addTab(BuildFundingTab(), QStringLiteral("Funding Approvals"));
  tabs_->addTab(BuildInvoicingTab(), QStringLiteral("Invoicing"));
  tabs_->addTab(BuildReceiptingTab(), QStringLiteral("Receipting"));
  tabs_->addTab(BuildSmtpTab(), QStringLiteral("SMTP Direct"));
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
  if (event->spontaneous() || loadTried_) {
    return;
  }
  loadTried_ = true;
  LoadSettings();
  if (!loaded_) {
    // Nothing to show and nothing to save: the form does not stay open.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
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
  // The first check that fails brings the user to its field.
  QWidget* concerned = nullptr;
  if (edtBPAYStartNbr_->text().size() < 6) {
    MessageBox(this, kStartNbrText, kStartNbrCaption, MB_ICONWARNING);
    concerned = edtBPAYStartNbr_;
  }
  if (chkUseSMTP_->isChecked()) {
    if (QWidget* smtpField = FailedSmtpCheck(); smtpField && !concerned) {
      concerned = smtpField;
    }
  }
  if (concerned) {
    ShowField(concerned);
  }
  return concerned == nullptr;
}

void TSettingsForm::ShowField(QWidget* field) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->widget(i)->isAncestorOf(field)) {
      tabs_->setCurrentIndex(i);
      break;
    }
  }
  field->setFocus(Qt::OtherFocusReason);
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
      items.push_back(std::string(column) + " = " + CurrToStr(amount));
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
      (watched == edtBPAYPrefix_ || watched == edtBPAYStartNbr_) &&
      IsUserEntry(static_cast<QFocusEvent*>(event)->reason())) {
    edtBPAYStartNbrEnter();
  }
  return QDialog::eventFilter(watched, event);
}

void ShowSettingsForm(QWidget* owner, TVyDataModule& gateway, int scaleNum) {
  TSettingsForm form(owner, gateway, scaleNum);
  form.exec();
}

}  // namespace qb
