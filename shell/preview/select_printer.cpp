#include "shell/preview/select_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/msgbox/message_box.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

bool AllDigits(const QString& text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

}  // namespace

TfrmSelectPrinter::TfrmSelectPrinter(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmSelectPrinter"));
  setWindowTitle(QStringLiteral("Select the printer"));
  setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  auto* layout = new QVBoxLayout(this);

  auto* printerRow = new QHBoxLayout;
  auto* label1 = Named(new QLabel(QStringLiteral("&Printer"), this), "Label1");
  cbPrinters = Named(new QComboBox(this), "cbPrinters");
  label1->setBuddy(cbPrinters);
  BitBtn3 = Named(new QPushButton(QStringLiteral("&Default"), this), "BitBtn3");
  printerRow->addWidget(label1);
  printerRow->addWidget(cbPrinters, 1);
  printerRow->addWidget(BitBtn3);
  layout->addLayout(printerRow);
  StatusLbl = Named(new QLabel(this), "StatusLbl");
  layout->addWidget(StatusLbl);

  auto* range = Named(new QGroupBox(QStringLiteral("Print Range"), this), "GroupBox1");
  auto* rangeLayout = new QVBoxLayout(range);
  AllPagesRb = Named(new QRadioButton(QStringLiteral("&All pages"), range), "AllPagesRb");
  AllPagesRb->setChecked(true);
  auto* rangeRow = new QHBoxLayout;
  RangeRb = Named(new QRadioButton(QStringLiteral("Pages"), range), "RangeRb");
  FromEdt = Named(new QLineEdit(range), "FromEdt");
  ToEdt = Named(new QLineEdit(range), "ToEdt");
  FromEdt->setEnabled(false);
  ToEdt->setEnabled(false);
  auto* fromLbl = new QLabel(QStringLiteral("&from:"), range);
  fromLbl->setBuddy(FromEdt);
  auto* toLbl = new QLabel(QStringLiteral("&to:"), range);
  toLbl->setBuddy(ToEdt);
  rangeRow->addWidget(RangeRb);
  rangeRow->addWidget(fromLbl);
  rangeRow->addWidget(FromEdt);
  rangeRow->addWidget(toLbl);
  rangeRow->addWidget(ToEdt);
  rbCurrentPage = Named(new QRadioButton(QStringLiteral("Current page"), range), "rbCurrentPage");
  rangeLayout->addWidget(AllPagesRb);
  rangeLayout->addLayout(rangeRow);
  rangeLayout->addWidget(rbCurrentPage);
  layout->addWidget(range);

  auto* copies = Named(new QGroupBox(QStringLiteral("Copies"), this), "GroupBox2");
  auto* copiesLayout = new QFormLayout(copies);
  CopiesSe = Named(new QSpinBox(copies), "CopiesSe");
  CopiesSe->setRange(1, 99);
  CopiesSe->setValue(1);
  copiesLayout->addRow(QStringLiteral("Number of &copies:"), CopiesSe);
  layout->addWidget(copies);

  auto* buttons = new QDialogButtonBox(this);
  BitBtn1 = Named(buttons->addButton(QDialogButtonBox::Ok), "BitBtn1");
  BitBtn2 = Named(buttons->addButton(QDialogButtonBox::Cancel), "BitBtn2");
  BitBtn1->setDefault(true);
  layout->addWidget(buttons);

  connect(cbPrinters, &QComboBox::activated, this, [this] { cbPrintersChange(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(AllPagesRb, &QRadioButton::clicked, this, [this] { AllPagesRbClick(); });
  connect(RangeRb, &QRadioButton::clicked, this, [this] { AllPagesRbClick(); });
  connect(FromEdt, &QLineEdit::textChanged, this, [this] { FromEdtChange(FromEdt); });
  connect(ToEdt, &QLineEdit::textChanged, this, [this] { FromEdtChange(ToEdt); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (BitBtn1Click())
      accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelectPrinter::~TfrmSelectPrinter() = default;

void TfrmSelectPrinter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TfrmSelectPrinter::FormShow() {
  StatusLbl->setText(QStringLiteral("Please wait..."));
  Printers = QPrinterInfo::availablePrinterNames();
  if (Copies <= 0)
    Copies = 1;
  CopiesSe->setValue(Copies);
  cbPrinters->clear();
  cbPrinters->addItems(Printers);
  cbPrinters->setCurrentIndex(PrinterIndex >= 0 && PrinterIndex < cbPrinters->count() ? PrinterIndex
                                                                                      : -1);
  const int pageCount = PagePrinter ? PagePrinter->PageCount() : 0;
  AllPagesRb->setText(QStringLiteral("All %1 pages").arg(pageCount));
  FromEdt->setText(QStringLiteral("1"));
  ToEdt->setText(QString::number(pageCount));
  QApplication::processEvents();
  cbPrintersChange();
}

void TfrmSelectPrinter::cbPrintersChange() {
  if (!PagePrinter)
    return;
  const int oldIndex = PagePrinter->PrinterIndex();
  PagePrinter->SetPrinterIndex(cbPrinters->currentIndex());
  const int oldCopies = PagePrinter->Copies();
  PagePrinter->SetCopies(2);
  StatusLbl->setText(PagePrinter->Copies() < 2
                         ? QStringLiteral("Printer does not supports multiple copies")
                         : QStringLiteral("Printer supports multiple copies"));
  PagePrinter->SetCopies(oldCopies);
  PagePrinter->SetPrinterIndex(oldIndex);
}

void TfrmSelectPrinter::BitBtn3Click() {
  cbPrinters->setCurrentIndex(
      static_cast<int>(Printers.indexOf(QPrinterInfo::defaultPrinterName())));
  cbPrintersChange();
}

void TfrmSelectPrinter::AllPagesRbClick() {
  FromEdt->setEnabled(RangeRb->isChecked());
  ToEdt->setEnabled(FromEdt->isEnabled());
}

void TfrmSelectPrinter::FromEdtChange(QLineEdit* edit) {
  if (!AllDigits(edit->text()))
    edit->clear();
}

bool TfrmSelectPrinter::BitBtn1Click() {
  FromPage = 0;
  ToPage = 0;
  Copies = CopiesSe->value();
  try {
    if (RangeRb->isChecked()) {
      const int from = StrToInt(FromEdt->text().toStdString());
      const int to = StrToInt(ToEdt->text().toStdString());
      FromPage = from;
      ToPage = to;
    } else if (rbCurrentPage->isChecked()) {
      FromPage = CurrentPage;
      ToPage = CurrentPage;
    }
  } catch (const Exception& e) {
    MessageBox(this, e.what(), QApplication::applicationDisplayName().toStdString(),
               MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

}  // namespace qb
