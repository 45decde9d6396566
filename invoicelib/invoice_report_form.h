#pragma once
// The invoice and statement: one A4 page group per invoice row with the
// service's letterhead, the family's address, the amounts box, the account
// history since the previous invoice, the estimated fees of the coming
// weeks, the batch message with the year's absences, the customer note and
// a payment slip. Everything beyond its invoice rows the form asks for
// itself through the six loaders while the report is prepared. The six
// layout classes derive from it and change the slip.

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/short_string_list.h"
#include "invoicelib/invoice_lists.h"
#include "invoicelib/invoice_report.h"
#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"
#include "server/inv_hist_list.h"
#include "sessions/locations.h"

namespace qb {

class Recordset;

// Payment options of [User Details], bit values.
inline constexpr uint8_t kPayCash = 1;
inline constexpr uint8_t kPayCheque = 2;
inline constexpr uint8_t kPayEFT = 4;
inline constexpr uint8_t kPayCard = 8;

// "ABN: " and the number with a blank before its 3rd, 7th and 11th
// characters.
std::string ABNText(const std::string& abn);
// The dueWeek-th due weekday (dueDay 2 Monday .. 6 Friday) after the issue
// day, an issue on the due weekday itself not counting.
int32_t InvoiceDueDate(int32_t issueDay, int dueWeek, int dueDay);

class TInvoiceReportForm : public QObject, public TQuickRep {
 public:
  explicit TInvoiceReportForm(QObject* owner);
  ~TInvoiceReportForm() override;

  std::string ClassName() const override { return "TInvoiceReportForm"; }

  TDataSet ADODataSet1;

  TLocationsLoader LocationsLoader = nullptr;
  TRecordsetLoader RecordsetLoader = nullptr;
  TInvoiceMessageLoader InvoiceMessageLoader = nullptr;
  TChildrenLoader ChildrenLoader = nullptr;
  TFundingUsedLoader FundingUsedLoader = nullptr;
  THistoryLoader HistoryLoader = nullptr;

  // The data set takes the decoded rows of the SQL text.
  void LoadRecordset(const char* sql);

 protected:
  virtual void QuickRep1BeforePrint(bool& printReport);
  virtual void InvoiceFooterBeforePrint(bool& printBand);

  // Places the slip's four tick boxes and their captions (positions 1-4).
  void PlaceTickBox(int position, double left, double top);
  // Continues the packing of the tick boxes after cash and cheque: the
  // class's third method (when accepted) and card take the next positions,
  // relabelled where the Part's rule says; positions not taken are hidden.
  void PackTickBoxes(bool thirdAccepted, const char* thirdCaption);
  // Whether EFT is accepted with bank details to print.
  bool HasDirectCredit() const;
  // The "extended" look: "New Charges" in place of "Estimated Fees".
  void ApplyExtendedLook();

  TQRLabel* Label(TQRCustomBand* band, const std::string& name, const std::string& caption,
                  double leftMm, double topMm, double widthMm, double size = 8, bool bold = false);
  TQRShape* Line(TQRCustomBand* band, const std::string& name, double leftMm, double topMm,
                 double widthMm);

  TQRGroup* grphdrInvoice = nullptr;
  TQRCustomBand* InvoiceFooter = nullptr;
  TQRLabel* lblEstFeesLabel = nullptr;
  TQRLabel* lblEstFeesHeading = nullptr;
  TQRLabel* lblEstFeesNote = nullptr;
  TQRLabel* lblPleasePay = nullptr;
  TQRLabel* lblEstFeesTotal = nullptr;
  TQRLabel* lblBPAYCustRefLabel = nullptr;
  TQRLabel* lblBPAYCustRef = nullptr;
  TQRLabel* lblEFTPaymtInstructions = nullptr;
  TQRLabel* lblTickCaptions[4] = {};
  TQRCheckBox* chkTickBoxes[4] = {};

  uint8_t DueWeek = 0;
  uint8_t DueDay = 0;
  std::string InvoiceMessage;
  std::unique_ptr<TLocations> Locations;
  std::unique_ptr<TShortStringList> ApprovalIds;
  std::string FamilyName, AccountName, BPAYCustRef;
  double IssueDT = 0;
  int32_t DebitDate = 0;
  int32_t DebitDateCloseDate = 0;
  Currency CloseBal;
  std::unique_ptr<TShortStringList> Children;
  std::unique_ptr<TShortStringList> SessTypeAbbrevs;
  std::unique_ptr<TShortStringList> ChargeDescs;
  std::string CustomerNote;
  bool RegisteredCareOnly = false;
  bool UseDirectDebit = false;
  bool UseCreditCard = false;
  std::unique_ptr<TEstFeesRowsList> EstFeeRows;
  std::unique_ptr<TWeekFeeTotalsList> WeekTotals;
  int32_t CloseDate = 0;
  int32_t MessageCloseDate = 0;
  Currency EstFees;
  std::string BSB, AccountNo, BPAYBiller;
  uint8_t PaymentOptions = 0;
  int32_t SlipPositions = 0;
  std::unique_ptr<TChildEnrolIDList> EnrolmentIds;
  std::unique_ptr<TInvHistList> History;

 private:
  void BuildLetterhead();
  void BuildDetail();
  void BuildAccountHistory();
  void BuildEstimatedFees();
  void BuildMessageAndNote();
  void BuildSlip();

  // Runs the SQL text through the recordset loader.
  std::unique_ptr<Recordset> Query(const std::string& sql);
  std::string LoadedText(char* text);
  std::string ChildName(int32_t childID) const;

  void grphdrInvoiceBeforePrint(bool& printBand);
  void DetailBand1BeforePrint(bool& printBand);
  void LoadInvoiceHistory(int32_t invoiceNo);
  void LoadEstimatedFees(int32_t invoiceNo);
  void subdtlAcctHistBeforePrint();
  void ftrAcctHistBeforePrint();
  void subdtlEstFeeRowBeforePrint();
  void ftrWeekEstFeesBeforePrint();
  void ftrEstFeesBeforePrint();
  void subdtlInvMsgBeforePrint(bool& printBand);
  void ChildBand1BeforePrint(bool& printBand);

  TQRDataSetSource source_;
  std::array<std::string, 4> designCaptions_;
  int32_t InvoiceNo_ = 0;
  // Counters of the history and estimated-fee sections.
  int HistCount = 0, HistIndex = 0;
  int WeekCount = 0, WeekIndex = 0;
  int RowsInWeek = 0, RowInWeek = 0, RowIndex = 0;
  int32_t LastChildShown = 0;
};

}  // namespace qb
