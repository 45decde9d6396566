#include "shell/about_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "core/version_text.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

const char* const kWebSite = "https://quillaby.example/";

QLabel* AddRow(QFormLayout* form, QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(caption, label);
  return label;
}

}  // namespace

const std::vector<TSupportContact>& SupportContacts() {
  // States: 1 NSW, 2 VIC, 3 QLD, 4 SA, 5 WA, 6 TAS, 7 NT, 8 ACT.
  static const std::vector<TSupportContact> contacts = {
      {"Help desk (all states): 1300 555 017", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Eastern states office: (02) 5550 1140", {1, 2, 3, 6, 8}},
      {"Western and central office: (08) 5550 2260", {4, 5, 7}},
  };
  return contacts;
}

TAboutBox::TAboutBox(TVyDataModule& gateway, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Quillaby"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  Label1->setFont(big);
  layout->addWidget(Label1);
  auto* form = new QFormLayout();
  layout->addLayout(form);
  lblVersion = AddRow(form, this, "lblVersion", QStringLiteral("Version:"));
  lblServerVersion = AddRow(form, this, "lblServerVersion", QStringLiteral("Server version:"));
  lblDataID = AddRow(form, this, "lblDataID", QStringLiteral("Data ID:"));
  lblComputerID = AddRow(form, this, "lblComputerID", QStringLiteral("Computer ID:"));
  lblTransferRate = AddRow(form, this, "lblTransferRate", QStringLiteral("Transfer rate:"));
  lblFontSize = AddRow(form, this, "lblFontSize", QStringLiteral("Font size:"));
  lblFontSize->setText(QStringLiteral("10"));
  Label6 = new QLabel(this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromUtf8(kWebSite)));
  Label6->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(Label6, &QLabel::linkActivated, this,
          [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  layout->addWidget(Label6);
  lbxPhoneNos = new QListWidget(this);
  lbxPhoneNos->setObjectName(QStringLiteral("lbxPhoneNos"));
  layout->addWidget(lbxPhoneNos);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  lblVersion->setText(QString::fromStdString(
      GetFileVersionText(QCoreApplication::applicationFilePath().toStdString())));
  lblComputerID->setText(QString::fromStdString(gateway.ComputerID()));
  Label1->setText(Label1->text() + QStringLiteral("   (Indy)"));
  lblServerVersion->setText(QString::fromStdString(gateway.GetServerVersion()));
  lblDataID->setText(QString::fromStdString(gateway.DataID()));
  char rate[32];
  std::snprintf(rate, sizeof rate, "%6.1f KB/s", static_cast<double>(gateway.TransferRate()));
  lblTransferRate->setText(QString::fromUtf8(rate));
  int state = gateway.GetAusState();
  if (state == 0)
    state = 3;
  for (const TSupportContact& contact : SupportContacts()) {
    if (std::find(contact.States.begin(), contact.States.end(), state) != contact.States.end())
      lbxPhoneNos->addItem(QString::fromStdString(contact.Text));
  }
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (ScaleNum != 10)
    lblFontSize->setText(QString::number(ScaleNum));
}

}  // namespace qb
