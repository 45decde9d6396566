// The settings form's Receipting tab: the signature picture and the receipt
// options.
#include "shell/settings_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings_file.h"
#include "platform/ui/shell_open.h"
#include "shell/settings_controls.h"

namespace qb {

using namespace settings_controls;

// Builds the Receipting page and handles its buttons and ticks. A chosen signature picture is
// decoded, shown in the label and written to the settings folder at once. Payment details and the
// customer message exclude each other: ticking one unticks and disables the other, and unticking
// it enables the other again. Both handlers read the ticks from the widgets, so they need no
// separate state for the choice.
QWidget* TSettingsForm::BuildReceiptingTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* sig = new QGroupBox(QStringLiteral("Receipt Signature Graphic"), page);
  auto* sigLayout = new QHBoxLayout(sig);
  imgSignature_ = new QLabel(sig);
  imgSignature_->setObjectName(QStringLiteral("imgSignature"));
  imgSignature_->setEnabled(false);
  // Keeps the picture at its own size instead of stretching it to the label.
  imgSignature_->setScaledContents(false);
  imgSignature_->setToolTip(
      QStringLiteral("To arrange a receipt signature image\r\nplease call Tessaly Software."));
  // The href is a dummy; it is there to make the label send linkActivated.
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
  // Both buttons have the same group box as parent, so Qt lets one be ticked at a time without a
  // button group.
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
  chkUseBriefReceipt_ = Check(msg, "chkUseBriefReceipt", "Use brief receipt design");
  // clicked, not toggled: the setChecked calls inside the two handlers then cannot set off the
  // other handler.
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

void TSettingsForm::btnLoadSignatureClick() {
  QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                              QStringLiteral("Images (*.bmp *.png *.jpg *.jpeg)"));
  // An empty name means the dialog was cancelled; the present picture stays.
  if (file.isEmpty()) {
    return;
  }
  QPixmap picture(file);
  // A file Qt cannot decode gives a null pixmap. Leaving here keeps both the shown picture and
  // signature.bmp as they were.
  if (picture.isNull()) {
    return;
  }
  imgSignature_->setPixmap(picture);
  // The copy is written as BMP whatever the source was, so a chosen PNG or JPEG also ends up under
  // the one fixed name.
  picture.save(Q(SettingsFolder() + "/signature.bmp"), "BMP");
}

void TSettingsForm::lblInstructionsClick() {
  // Disconnected before the file is opened, so the link works once for each built page and later
  // clicks do nothing.
  disconnect(lblInstructions_, &QLabel::linkActivated, this, &TSettingsForm::lblInstructionsClick);
  ShellOpenFile(this, S(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/Receipt Signature Instructions.pdf")));
}

// With the message on, payment details is cleared and then disabled, so it cannot stay ticked
// where the user cannot reach it. Turning the message off enables it again but does not restore
// its earlier tick.
void TSettingsForm::chkShowReceiptMessageClick() {
  bool on = chkShowReceiptMessage_->isChecked();
  if (on) {
    chkShowPaymentDetails_->setChecked(false);
  }
  chkShowPaymentDetails_->setEnabled(!on);
}

// Mirror of chkShowReceiptMessageClick with the roles swapped; the two must change together to
// keep the options exclusive.
void TSettingsForm::chkShowPaymentDetailsClick() {
  bool on = chkShowPaymentDetails_->isChecked();
  if (on) {
    chkShowReceiptMessage_->setChecked(false);
  }
  chkShowReceiptMessage_->setEnabled(!on);
}

}  // namespace qb
