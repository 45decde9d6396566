#pragma once
// The service's own details and choices. Values are copied as loaded so
// that closing writes only what changed; some actions write at once.

#include <QDialog>
#include <memory>
#include <string>

#include "platform/rtl/currency.h"
#include "sessions/locations.h"
#include "shell/controls/approvals_list.h"
#include "shell/mail/smtp_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace qb {

class TOrvMaskEdit;
class TVyDataModule;

class TSettingsForm : public QDialog {
  Q_OBJECT

 public:
  TSettingsForm(QWidget* owner, TVyDataModule& gateway, int fontScale);
  ~TSettingsForm() override;

  bool Loaded() const { return loaded_; }
  int FontScale() const { return fontScale_; }
  const TLocations* Locations() const { return locations_.get(); }
  const TApprovalsList& Approvals() const { return *approvals_; }

  void LoadSettings();
  // Each check shows its box; false refuses the close.
  bool FormCloseQuery();
  void FormClose();

  void FillLocationsList();
  void FillApprovalsList();
  // The last approval with exactly that identifier, or nullptr.
  TApproval* FindApprovalByID(const std::string& approvalId) const;

  // The folder chosen, or empty when cancelled.
  static std::string BrowseForFolder(QWidget* owner, const QString& title,
                                     const QString& initialFolder, bool allowNewFolder);

  void btnAddLocationClick();
  void btnEditLocationClick();
  void btnAddFundingClick();
  void btnEditFundingClick();
  void btnDeleteFundingClick();
  void btnEndApprClick();
  void btnTestCCMSClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  void reject() override;

 private:
  struct TUserDetails {
    std::string ServiceName, Address, Phone, ABN, BPAYBiller, AbbrevName, BSB, AccountNo;
    int DueWeek = 0, DueDay = 0, PaymentOptions = 0, State = 0;
    bool BPAYCreditCard = false, AutoCustRef = false, UseReceiptSignature = false;
    bool AbsorbPayments = false, OnlySubmitInvoicedAttRecs = false;
    std::string BPAYPrefix, BPAYStartNbr, EzidebitKey, ServiceEmail;
    int ReceiptSortField = 0;
    bool HasMinDebit = false, HasMaxDebit = false;
    Currency MinDebit, MaxDebit;
  };

  QWidget* BuildServiceTab();
  QWidget* BuildLocationsTab();
  QWidget* BuildFundingTab();
  QWidget* BuildInvoicingTab();
  QWidget* BuildReceiptingTab();
  QWidget* BuildSmtpTab();
  QWidget* BuildChildDocsTab();
  void ReadUserDetails();
  void FillControls();
  void FillSMTPControls();
  void SaveUserDetails();
  void SaveSmtp();
  // The field of the first SMTP check that fails, after its box; nullptr
  // when all pass.
  QWidget* FailedSmtpCheck();
  // Shows the tab that holds the field and puts the focus in it.
  void ShowField(QWidget* field);

  void chkEFTClick();
  void rgWeekDueClick();
  void chkAutoCustRefClick();
  void edtBPAYStartNbrEnter();
  void btnLoadSignatureClick();
  void lblInstructionsClick();
  void chkShowReceiptMessageClick();
  void chkShowPaymentDetailsClick();
  void chkUseSSLClick();
  void chkAuthenticateClick();
  void chkUseSMTPClick();
  void chkSMTPSendFromServerClick();
  void spbtnChildDocsFolderClick();
  // The approval of the selected row (the only one when there is one);
  // shows the box and gives nullptr otherwise.
  TApproval* ChosenApproval(int noneCaptionId);
  void ReloadLocations();

  TVyDataModule& gateway_;
  int fontScale_;
  bool loaded_ = false;
  bool loadTried_ = false;
  TUserDetails ud_;
  bool printInvoicesToPDF_ = false;
  std::string childDocsRoot_;
  bool parentReceiptMessage_ = false, showPaymentDetails_ = false, useBriefReceipt_ = false;
  bool useSMTP_ = false;
  TSMTPSettings smtp_;
  std::unique_ptr<TLocations> locations_;
  std::unique_ptr<TApprovalsList> approvals_;

  QTabWidget* tabs_ = nullptr;
  QLineEdit *edtServiceName_, *edtAddress_, *edtPhone_, *edtBPAYBiller_, *edtAbbrevName_,
      *edtServiceEmail_;
  QComboBox* cbxState_;
  TOrvMaskEdit* edtABN_;
  QTreeWidget *lvLocations_, *lvApprovals_;
  QCheckBox *chkCash_, *chkCheque_, *chkEFT_, *chkCard_;
  QLineEdit *edtBSB_, *edtAccountNo_, *edtBPAYPrefix_, *edtBPAYStartNbr_, *edtEzidebitKey_,
      *edtMinDebit_, *edtMaxDebit_;
  QLabel *lblBSB_, *lblAccountNo_;
  QCheckBox *chkAutoCustRef_, *chkBPAYCreditCard_, *chkPrintToPDF_;
  QComboBox *rgWeekDue_, *rgDayDue_;
  QLabel *imgSignature_, *lblInstructions_;
  QCheckBox *chkUseSignature_, *chkAbsorbPayments_, *chkCrossTab_;
  QRadioButton *rbSortReceiptNo_, *rbSortFamily_;
  QCheckBox *chkShowPaymentDetails_, *chkShowReceiptMessage_, *chkUseBriefReceipt_;
  QGroupBox *grpMailHost_, *grpSendFrom_;
  QLineEdit *edtSMTPHost_, *edtSMTPPort_, *edtSMTPUsername_, *edtSMTPPassword_, *edtSenderName_,
      *edtSenderAddress_;
  QCheckBox *chkUseSSL_, *chkAuthenticate_, *chkUseTLS_, *chkSendBCC_, *chkUseSMTP_,
      *chkSMTPSendFromServer_;
  QLabel* lblChildDocsFolder_;
};

// The main form's Settings command: scaled by n/10, shown modally.
void ShowSettingsForm(QWidget* owner, TVyDataModule& gateway, int scaleNum);

}  // namespace qb
