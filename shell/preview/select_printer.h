#pragma once
// The printer selection dialog of the report preview: the printer, all
// pages, a page range or the current page, and the number of copies.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qb {

class TQRPrinter;

class TfrmSelectPrinter : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelectPrinter(QWidget* owner = nullptr);
  ~TfrmSelectPrinter() override;

  // Set by the caller before showing; PagePrinter is not owned.
  TQRPrinter* PagePrinter = nullptr;
  int PrinterIndex = -1;
  int CurrentPage = 0;
  // In: the initial copies (0 or less counts as 1). Out: the chosen copies.
  int Copies = 1;
  // Out: the page range; FromPage 0 prints every page.
  int FromPage = 0;
  int ToPage = 0;

  QComboBox* cbPrinters;
  QLabel* StatusLbl;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QRadioButton* AllPagesRb;
  QRadioButton* RangeRb;
  QRadioButton* rbCurrentPage;
  QLineEdit* FromEdt;
  QLineEdit* ToEdt;
  QSpinBox* CopiesSe;

  void FormShow();
  void cbPrintersChange();
  void BitBtn3Click();
  void AllPagesRbClick();
  void FromEdtChange(QLineEdit* edit);
  // False when a page number does not convert; its message has been shown
  // and the dialog stays open.
  bool BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The system's printer names, read when the dialog is shown.
  QStringList Printers;
  bool shown_ = false;
};

}  // namespace qb
