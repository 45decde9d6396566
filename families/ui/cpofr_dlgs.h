#pragma once
// The entitlement adjustment (CPOFR) dialogs of the customer page: the
// amount to pass back (template CPOFRAMOUNTDLG) and the approval whose
// CPOFRs are asked for ("Query CPOFRs").

#include <QDialog>
#include <QFont>
#include <cstdint>

#include "platform/rtl/currency.h"
#include "shell/controls/template_dialog.h"

class QComboBox;
class QLineEdit;

namespace qb {

class TMiniMask;
class TTAEdit;
class TVyDataModule;

// What the amount dialog shows and answers.
struct TCPOFRAmountRec {
  Currency CCBAllowed;
  Currency CCRAllowed;
  Currency Amount;
  int PointSize = 10;
  QFont Font;
};

class TCPOFRAmountDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kFrameId = 100;
  static constexpr int kCCBCaptionId = 101;
  static constexpr int kCCRCaptionId = 102;
  static constexpr int kCCBAllowedId = 103;
  static constexpr int kCCRAllowedId = 104;
  static constexpr int kAmountCaptionId = 105;
  static constexpr int kAmountId = 106;
  static constexpr int kOKId = 107;
  static constexpr int kCancelId = 108;

  TCPOFRAmountDlg(QWidget* owner, TCPOFRAmountRec& rec);

  // The masked text could not be read as money.
  bool Unreadable() const { return unreadable_; }

 private:
  void OKClick();

  TCPOFRAmountRec& rec_;
  TMiniMask* amount_;
  bool unreadable_ = false;
};

// True when the dialog ended with a valid amount, then in rec.Amount; an
// unreadable amount is reported and answers False.
bool ShowCPOFRAmountDlg(QWidget* owner, TCPOFRAmountRec& rec);

class TQueryCPOFRDlg : public QDialog {
  Q_OBJECT

 public:
  TQueryCPOFRDlg(QWidget* owner, TVyDataModule& gateway);

  QComboBox* cboApprovalID;
  TTAEdit* edtUpdatedSince;
  // The chosen approval; 0 and 0 until one is chosen.
  int32_t LocationID = 0;
  int32_t CareType = 0;

  void cboApprovalIDSelect();
};

}  // namespace qb
