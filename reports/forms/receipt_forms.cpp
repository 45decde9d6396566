/*
 * Builds two printed receipt layouts, a full one with weekly charges and a brief one, on a common
 * base. The base constructor sets up the receipts dataset, the page heading and the payment
 * details; the derived constructors add a footer band and place the shared signature, issue date
 * and message parts in it. At the start of a run the base loads the service details and options.
 * As a receipt prints, the bands read the dataset's current row, so the handlers that use it
 * depend on that row still being the receipt in hand.
 */
#include "reports/forms/receipt_forms.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// The part after the semicolon formats negative amounts, with the minus before the dollar sign.
constexpr const char* kMoneyMask = "$#,##0.00;-$#,##0.00";
constexpr const char* kFooterMask = "$#,##0.00";
constexpr const char* kServiceSql =
    "SELECT ServiceName, Address, Phone, ABN, UseReceiptSignature\r\nFROM [User Details];";
constexpr const char* kCarerSql =
    "SELECT Funding.CCBApprovalId FROM Funding\r\nWHERE ((Funding.CareType)=0);";
// The %d takes the ParentID of the current receipt; FillMessageMemo fills it in.
constexpr const char* kNoteSql =
    "SELECT InvoiceNote FROM InvoiceNotes\r\nWHERE ((InvoiceNotes.ParentID)=%d);";
constexpr size_t kABNLength = 11;
constexpr int kMinutesPerHour = 60;
constexpr double kLine = 18;

// Indexed directly by CareType, so the order matters: 0 is REG and 5 is OCC. CalcChargeFields
// checks the range before it uses this table.
const char* const kCareCodes[] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};

// Null counts as 0, which ReceiptFooterTexts treats as no week.
int32_t IntOrZero(const TField& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

std::string MoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

// Goes from day number to long time to date-time, because FormatDateTime needs the last. The short
// form, such as 5/03/24, suits the narrow week columns.
std::string ShortWeekText(int32_t dayNo) {
  return FormatDateTime("d/mm/yy", LongTimeToDateTime(DayNoToLongTime(dayNo)));
}

TQRDBText* AddMoneyText(TQRCustomBand* band, const std::string& name, TQRDataSource* source,
                        const std::string& field, double left, double top, double width,
                        const char* mask = kMoneyMask, bool bold = false) {
  TQRDBText* text = AddFormDBText(band, name, source, field, left, top, width, 10, bold);
  text->Mask = mask;
  text->Alignment = TQRAlignment::taRightJustify;
  return text;
}

}  // namespace

// Groups eleven characters as 2, 3, 3 and 3, so "12345678901" becomes "12 345 678 901". A text of
// another length, including one that already has spaces, comes back unchanged.
std::string FormatABN(const std::string& abn) {
  if (abn.size() != kABNLength) {
    return abn;
  }
  return abn.substr(0, 2) + " " + abn.substr(2, 3) + " " + abn.substr(5, 3) + " " +
         abn.substr(8, 3);
}

// Chooses the footer wording from day numbers, where 0 means that there is no such week. It reads
// no dataset, so both receipt layouts get the same wording from the same values.
TReceiptFooterTexts ReceiptFooterTexts(int32_t recptUpToWeek, int32_t unpaidUpToWeek,
                                       int32_t invoicedUpTo, Currency estFees, Currency total) {
  const int32_t w = recptUpToWeek;
  // The later of the paid and unpaid weeks. Paid up to 100 with unpaid weeks up to 107 gives 107;
  // with nothing unpaid (0) it stays at 100.
  const int32_t u = std::max(w, unpaidUpToWeek);
  const int32_t i = invoicedUpTo;
  TReceiptFooterTexts texts;
  texts.WeekLabel = w == 0 ? "n/a" : DayNoToText(w);
  // The date is added when invoicing reaches at least week u and there are estimated fees. With u
  // = 107, an i of 107 or 121 qualifies and 100 doesn't.
  texts.FutureLabel =
      i >= u && estFees > Currency() ? "Future charges up to " + DayNoToText(i) : "Future charges";
  const bool credit = total < Currency();
  // With no week known, the label carries no date. With u = 107 and i = 121 the total reaches into
  // invoiced weeks, so it is called an estimate as at 121. With i = 107 or less it is dated 107.
  // In that last case u is at least 1, so DayNoToText gets a real day.
  if (i < 1 && u < 1) {
    texts.TotalLabel = credit ? "Amount in credit" : "Amount due";
  } else if (i >= 1 && u < i) {
    texts.TotalLabel = "Estimated debt as at w/e " + DayNoToText(i);
  } else {
    texts.TotalLabel = (credit ? "Credit up to w/e " : "Debt up to w/e ") + DayNoToText(u);
  }
  return texts;
}

// Builds what both layouts share. A derived constructor must also call AddFooterPicture and
// AddMessageMemo, because QuickRep1BeforePrint and FillMessageMemo use the picture and the memo
// without testing for them.
TReceiptFormBase::TReceiptFormBase(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  for (const char* field :
       {"ReceiptNo",    "ParentID",       "IssueDT",        "Amount",        "Printed",
        "Cancelled",    "ReceiptTo",      "PrevCashBal",    "PrevIssueDT",   "RecptUpTo",
        "RecptFrom",    "PaymtDate",      "TotPaymts",      "TotAdjmts",     "TotRounding",
        "CloseCashBal", "FirsUnpaidWeek", "LastUnpaidWeek", "UnpaidWeeks",   "MAddress1",
        "MAddress2",    "DatePaid",       "Details",        "RecptFromWeek", "RecptUpToWeek",
        "InvoicedUpTo", "EstFees",        "UnpaidUpToWeek"}) {
    adodsReceipts.AddDataField(field);
  }
  // These two have no column in the recordset; CalcFields works them out for the row.
  adodsReceipts.AddCalcField("AmountDue", DataType::Currency);
  adodsReceipts.AddCalcField("TotalDue", DataType::Currency);
  adodsReceipts.OnCalcFields = [this](TDataSet& d) { CalcFields(d); };

  TQuickRep& rep = *QuickRep1;
  rep.DataSet = &receiptsSource_;
  width_ = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };

  // The group breaks when ReceiptNo changes, and ForceNewPage then starts the next receipt on a
  // new page.
  TQRGroup* group = rep.AddGroup("ReceiptGroup", 110, "adodsReceipts.ReceiptNo");
  group->ForceNewPage = true;
  serviceLabel_ = AddFormLabel(group, "qrlblService", "", 0, 0, width_ - 230, 12, true);
  AddFormLabel(group, "qrlblReceipt", "RECEIPT", width_ - 220, 0, 220, 18, true)->Alignment =
      TQRAlignment::taRightJustify;
  abnLabel_ = AddFormLabel(group, "qrlblABN", "", width_ - 220, 34, 220);
  abnLabel_->Alignment = TQRAlignment::taRightJustify;
  TQRDBText* number = AddFormDBText(group, "qrdbReceiptNo", &receiptsSource_, "ReceiptNo",
                                    width_ - 220, 56, 220, 12, true);
  number->Mask = "000000";
  number->Alignment = TQRAlignment::taRightJustify;

  detail_ = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 70);
  AddFormLabel(detail_, "qrlblReceivedFrom", "Received From:", 0, 4, 120, 10, true);
  AddFormDBText(detail_, "qrdbReceiptTo", &receiptsSource_, "ReceiptTo", 125, 4, 320);
  AddFormDBText(detail_, "qrdbAddress1", &receiptsSource_, "MAddress1", 125, 4 + kLine, 320);
  AddFormDBText(detail_, "qrdbAddress2", &receiptsSource_, "MAddress2", 125, 4 + 2 * kLine, 320);
  AddFormLabel(detail_, "qrlblDatePaidCaption", "Date Paid", width_ - 240, 4, 100, 10, true);
  TQRDBText* datePaid =
      AddFormDBText(detail_, "qrdbDatePaid", &receiptsSource_, "DatePaid", width_ - 135, 4, 135);
  datePaid->Alignment = TQRAlignment::taRightJustify;
  // DatePaid holds a day number, so the handler replaces the bound text with a readable date.
  datePaid->OnPrint = [this](TQRDBText&, std::string& value) {
    value = DayNoToText(IntOrZero(adodsReceipts.FieldByName("DatePaid")));
  };
  AddFormLabel(detail_, "qrlblAmountCaption", "Amount", width_ - 240, 4 + kLine, 100, 10, true);
  AddMoneyText(detail_, "qrdbTotPaymts", &receiptsSource_, "TotPaymts", width_ - 135, 4 + kLine,
               135);

  TQRChildBand* carer = detail_->AddChildBand("CarerBand", 24);
  AddFormLabel(carer, "qrlblCarer", "Carer Reference Number:", 0, 3, 180, 10, true);
  carerNumber_ = AddFormLabel(carer, "qrlblCarerNumber", "", 185, 3, 200);
  // CarerFound is set once at the start of the run, so this band appears on all the receipts of a
  // run or on none.
  carer->BeforePrint = [this](TQRCustomBand&, bool& printBand) { printBand = CarerFound; };
}

TReceiptFormBase::~TReceiptFormBase() = default;

void TReceiptFormBase::CloseDataSets() {
  adodsReceipts.Close();
}

// Creates an empty picture; QuickRep1BeforePrint decides whether to load an image. Stretch fits a
// bitmap of another size into the 200 by 50 area.
void TReceiptFormBase::AddFooterPicture(TQRCustomBand* footer, double top) {
  signature_ = footer->Add<TQRImage>("qrimgSignature", 60, top, 200, 50);
  signature_->Stretch = true;
}

void TReceiptFormBase::AddSignedAndIssued(TQRCustomBand* footer, double top) {
  AddFormLabel(footer, "qrlblSigned", "Signed:", 0, top, 60);
  AddFormLabel(footer, "qrlblIssued", "Date of issue:", 330, top, 100);
  TQRDBText* issued =
      AddFormDBText(footer, "qrdbIssueDT", &receiptsSource_, "IssueDT", 435, top, 200);
  // Prints the date part of the issue time, and nothing when it is null.
  issued->OnPrint = [this](TQRDBText&, std::string& value) {
    const TField& issue = adodsReceipts.FieldByName("IssueDT");
    value = issue.IsNull() ? std::string() : FormatDateTime("d/mm/yyyy", issue.AsDateTime());
  };
}

// Starts one line high and grows with its wrapped text. FillMessageMemo supplies the lines for the
// current receipt.
void TReceiptFormBase::AddMessageMemo(TQRCustomBand* footer, double top) {
  memo_ = footer->Add<TQRMemo>("qrmemoMessage", 0, top, width_, kLine);
  memo_->AutoStretch = true;
  memo_->WordWrap = true;
}

// Runs at the start of a report run and loads what is the same for all its receipts: service
// heading, ABN, signature, carer number and the two message options. The inner blocks release each
// recordset as soon as its values have been copied.
void TReceiptFormBase::QuickRep1BeforePrint() {
  {
    std::unique_ptr<Recordset> rs = GetReportRecordset(gateway_, kServiceSql);
    Fields& f = rs->Fields();
    std::string service;
    std::string abn;
    bool hasABN = false;
    // Cleared first, so that a query without rows doesn't leave the setting of an earlier run in
    // force.
    useSignature_ = false;
    if (!rs->Eof()) {
      service = f["ServiceName"].AsString();
      // A null address or phone is left out entirely, so no blank line appears in the heading.
      for (const char* line : {"Address", "Phone"}) {
        if (!f[line].IsNull()) {
          service += "\r\n" + f[line].AsString();
        }
      }
      hasABN = !f["ABN"].IsNull();
      abn = hasABN ? f["ABN"].AsString() : std::string();
      useSignature_ = !f["UseReceiptSignature"].IsNull() && f["UseReceiptSignature"].AsBoolean();
    }
    serviceLabel_->Caption = service;
    // Disabling the label also hides the "ABN: " prefix, which the next line sets in either case.
    abnLabel_->Enabled = hasABN;
    abnLabel_->Caption = "ABN: " + FormatABN(abn);
  }
  // Emptied before the test below. Otherwise a signature loaded in an earlier run would still
  // print after the option was turned off or the file removed.
  signature_->Picture = QImage();
  // The picture is looked for as signature.bmp in the folder of the settings file.
  const std::string signatureFile = QFileInfo(QString::fromStdString(SettingsFileName()))
                                        .dir()
                                        .filePath("signature.bmp")
                                        .toStdString();
  if (useSignature_ && QFileInfo::exists(QString::fromStdString(signatureFile))) {
    signature_->LoadFromFile(signatureFile);
  }
  {
    std::unique_ptr<Recordset> rs = GetReportRecordset(gateway_, kCarerSql);
    Fields& f = rs->Fields();
    // Eof is tested before the field is read, so an empty result counts as no carer number, just
    // as a null value does.
    CarerFound = !rs->Eof() && !f["CCBApprovalId"].IsNull();
    carerNumber_->Caption = CarerFound ? f["CCBApprovalId"].AsString() : std::string();
  }
  ParentReceiptMessage = GetServiceBooleanOption(gateway_, "ParentReceiptMessage");
  ShowPaymentDetails = GetServiceBooleanOption(gateway_, "ShowPaymentDetails");
}

// Derives the two totals for a row. Unpaid charges of 120 less 20 of unallocated cash give an
// AmountDue of 100, and estimated fees of 50 bring TotalDue to 150. A negative result means that
// the parent is in credit.
void TReceiptFormBase::CalcFields(TDataSet& d) {
  // Null amounts count as zero, so one missing column doesn't upset the sum.
  auto money = [&d](const char* name) {
    const TField& field = d.FieldByName(name);
    return field.IsNull() ? Currency() : field.AsCurrency();
  };
  const Currency amountDue = money("UnpaidWeeks") - money("CloseCashBal");
  d.FieldByName("AmountDue").SetValue(Variant(amountDue));
  d.FieldByName("TotalDue").SetValue(Variant(amountDue + money("EstFees")));
}

// Takes the weeks and fees from the current receipt row, so it must be called while that receipt
// is printing. Callers pass the row's TotalDue, whose sign chooses between the credit and debt
// wording.
TReceiptFooterTexts TReceiptFormBase::FooterTexts(Currency total) const {
  const TField& estFees = adodsReceipts.FieldByName("EstFees");
  return ReceiptFooterTexts(IntOrZero(adodsReceipts.FieldByName("RecptUpToWeek")),
                            IntOrZero(adodsReceipts.FieldByName("UnpaidUpToWeek")),
                            IntOrZero(adodsReceipts.FieldByName("InvoicedUpTo")),
                            estFees.IsNull() ? Currency() : estFees.AsCurrency(), total);
}

// The note to the parent takes precedence: with both options on, the payment details aren't shown,
// even when the note is empty. With both off the memo is left as it is.
void TReceiptFormBase::FillMessageMemo() {
  if (ParentReceiptMessage) {
    std::unique_ptr<Recordset> rs = GetReportRecordset(
        gateway_, Format(kNoteSql, adodsReceipts.FieldByName("ParentID").AsInteger()));
    const std::string note = rs->Eof() || rs->Fields()["InvoiceNote"].IsNull()
                                 ? std::string()
                                 : rs->Fields()["InvoiceNote"].AsString();
    // An empty note assigns an empty list, which clears the text left by the receipt before.
    memo_->Lines = note.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"---- Note to parent ----", note};
  } else if (ShowPaymentDetails) {
    const TField& details = adodsReceipts.FieldByName("Details");
    const std::string text = details.IsNull() ? std::string() : details.AsString();
    memo_->Lines = text.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"---- Payment details ----", text};
  }
}

// Adds the weekly charges, their totals and the reconciliation footer to the base layout. The
// order in which the bands are added matters: the footer comes after the charges, whose loading
// starts from the detail band.
TReceiptReportForm::TReceiptReportForm(TVyDataModule& gateway) : TReceiptFormBase(gateway) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Receipt";
  for (const char* field : {"ParentID", "FirstName", "LastName", "WeekEnd", "ChildID", "CareType",
                            "TotalFee", "CCB", "JFA", "NetFee", "CCR", "ChgStdHrs"}) {
    adodsWklyChgs.AddDataField(field);
  }
  adodsWklyChgs.AddCalcField("ChildName", DataType::VarWChar, 128);
  adodsWklyChgs.AddCalcField("ChgHours", DataType::Integer);
  adodsWklyChgs.AddCalcField("ChgMins", DataType::Integer);
  adodsWklyChgs.AddCalcField("WeekFrom", DataType::VarWChar, 10);
  adodsWklyChgs.AddCalcField("WeekTo", DataType::VarWChar, 10);
  adodsWklyChgs.AddCalcField("CareText", DataType::VarWChar, 10);
  adodsWklyChgs.OnCalcFields = [this](TDataSet& d) { CalcChargeFields(d); };

  // The charges are fetched when the receipt's own band is about to print, so they are in place
  // before the charges band below asks for rows.
  detail_->BeforePrint = [this](TQRCustomBand&, bool&) { LoadWeeklyCharges(); };

  TQRSubDetail* charges = rep.AddSubDetail("WklyChgsBand", kLine + 2);
  charges->DataSet = &chargesSource_;
  TQRCustomBand* header = charges->AddHeaderBand("WklyChgsHeader", 62);
  AddFormLabel(header, "qrlblCarePaidFor", "Care paid for:", 0, 4, 200, 10, true);
  struct Column {
    const char* name;
    const char* caption;
    const char* subCaption;
    const char* field;
    double left;
    double width;
    bool money;
  };
  const Column columns[] = {
      {"Child", "Child", "", "ChildName", 0, 165, false},
      {"WeekFrom", "Week of care", "from", "WeekFrom", 170, 62, false},
      {"WeekTo", "", "to", "WeekTo", 234, 62, false},
      {"Care", "Care", "", "CareText", 300, 40, false},
      {"Hours", "Hours care", "(hrs)", "ChgHours", 342, 40, false},
      {"Mins", "", "(mins)", "ChgMins", 384, 40, false},
      {"TotalFee", "Gross Fee", "", "TotalFee", 428, 62, true},
      {"CCB", "CCB", "", "CCB", 494, 56, true},
      {"JFA", "JFA", "", "JFA", 554, 50, true},
      {"NetFee", "Net Fee", "", "NetFee", 608, 56, true},
      {"CCR", "CCR", "", "CCR", 668, width_ - 668, true},
  };
  // One entry creates three controls: a heading, a smaller second line under it, and the value
  // cell in the charges band.
  for (const Column& c : columns) {
    const std::string name = c.name;
    TQRLabel* caption =
        AddFormLabel(header, "qrlblHead" + name, c.caption, c.left, 24, c.width, 10, true);
    TQRLabel* sub =
        AddFormLabel(header, "qrlblSub" + name, c.subCaption, c.left, 24 + kLine, c.width, 8);
    TQRDBText* value =
        c.money
            ? AddMoneyText(charges, "qrdb" + name, &chargesSource_, c.field, c.left, 1, c.width)
            : AddFormDBText(charges, "qrdb" + name, &chargesSource_, c.field, c.left, 1, c.width);
    // Pads the minutes to two digits, so 5 prints as 05 beside the hours.
    if (name == "Mins") {
      value->Mask = "00";
    }
    if (c.money) {
      caption->Alignment = sub->Alignment = TQRAlignment::taRightJustify;
    }
  }
  // Adds the row to the running totals as it is about to print. Totals is in the order of this
  // field list, which must match the order of the total labels in the footer.
  charges->BeforePrint = [this](TQRCustomBand&, bool&) {
    int n = 0;
    for (const char* field : {"TotalFee", "CCB", "JFA", "NetFee", "CCR"}) {
      const TField& value = adodsWklyChgs.FieldByName(field);
      Totals[n++] += value.IsNull() ? Currency() : value.AsCurrency();
    }
  };
  TQRCustomBand* totals = charges->AddFooterBand("WklyChgsFooter", 26);
  AddFormLabel(totals, "qrlblTotals", "Totals:", 342, 4, 80, 10, true);
  // The lefts of the five money columns above; move them together, or the totals no longer stand
  // under their columns.
  const double totalLefts[] = {428, 494, 554, 608, 668};
  // The print handler runs long after this constructor has returned, so it shares ownership of the
  // vector instead of referring to a local one.
  auto totalLabels = std::make_shared<std::vector<TQRLabel*>>();
  for (int n = 0; n < 5; ++n) {
    const double left = totalLefts[n];
    // A total ends 4 units before the next column, as in 494 - 4 - 428 = 62 for the first; the
    // last runs to the right edge.
    TQRLabel* label = AddFormLabel(totals, "qrlblTotal" + std::to_string(n + 1), "", left, 4,
                                   (n == 4 ? width_ : totalLefts[n + 1] - 4) - left, 10, true);
    label->Alignment = TQRAlignment::taRightJustify;
    totalLabels->push_back(label);
  }
  // Runs after the receipt's charge rows, when Totals holds their sums.
  totals->BeforePrint = [this, totalLabels](TQRCustomBand&, bool&) {
    for (size_t n = 0; n < totalLabels->size(); ++n) {
      (*totalLabels)[n]->Caption = MoneyText(Totals[n]);
    }
  };

  // The receipt footer prints once after each receipt's charges, while the
  // receipt is the current row.
  TQRSubDetail* footer = rep.AddSubDetail("ReceiptFooter", 330);
  AddFormLabel(footer, "qrlblReconciliation", "Reconciliation of care paid for:", 0, 8, 300, 10,
               true);
  AddFormLabel(footer, "qrlblPaidUpTo", "Paid up to week ended:", 0, 30, 160);
  TQRLabel* week = AddFormLabel(footer, "qrlblWeek", "", 165, 30, 120);
  struct Step {
    const char* name;
    const char* caption;
    const char* field;
  };
  // The captions read across as one sum: 10 unallocated before, plus a payment of 100, less 90 of
  // care paid for, leaves 20. The figures come from the receipt's own fields and aren't
  // recalculated here.
  const Step steps[] = {{"PrevCashBal", "Previously\r\nunallocated", "PrevCashBal"},
                        {"TotPaymts", "+ this payment", "TotPaymts"},
                        {"TotAdjmts", "- adjustments", "TotAdjmts"},
                        {"TotRounding", "- rounding", "TotRounding"},
                        {"Amount", "- care paid for", "Amount"},
                        {"CloseCashBal", "= Currently\r\nunallocated", "CloseCashBal"}};
  // Six equal columns across the page, with a gap of 6 units after each.
  const double step = width_ / 6;
  for (int n = 0; n < 6; ++n) {
    const std::string name = steps[n].name;
    TQRLabel* caption =
        AddFormLabel(footer, "qrlblStep" + name, steps[n].caption, n * step, 56, step - 6);
    caption->Alignment = TQRAlignment::taRightJustify;
    AddMoneyText(footer, "qrdbStep" + name, &receiptsSource_, steps[n].field, n * step, 94,
                 step - 6, kFooterMask);
  }
  AddFormLabel(footer, "qrlblUnpaid", "Unpaid\r\ncharges:", 0, 124, 100);
  AddMoneyText(footer, "qrdbUnpaidWeeks", &receiptsSource_, "UnpaidWeeks", 105, 124, 100);
  AddFormLabel(footer, "qrlblDebt", "Debt as at\r\ntime of issue:", 240, 124, 110);
  AddMoneyText(footer, "qrdbAmountDue", &receiptsSource_, "AmountDue", 355, 124, 100);
  TQRLabel* future = AddFormLabel(footer, "qrlblFuture", "", 0, 166, 230);
  AddMoneyText(footer, "qrdbEstFees", &receiptsSource_, "EstFees", 235, 166, 100);
  TQRLabel* totalLabel = AddFormLabel(footer, "qrlblTotalLabel", "", 360, 166, 230, 10, true);
  TQRLabel* totalAmount =
      AddFormLabel(footer, "qrlblTotalAmount", "", 595, 166, width_ - 595, 10, true);
  totalAmount->Alignment = TQRAlignment::taRightJustify;
  AddFooterPicture(footer, 200);
  AddSignedAndIssued(footer, 230);
  AddMessageMemo(footer, 262);
  // TotalDue was set by CalcFields, so the total can be read straight from the row. The same value
  // goes to the wording and to the amount, which keeps the two consistent.
  footer->BeforePrint = [this, week, future, totalLabel, totalAmount](TQRCustomBand&, bool&) {
    const Currency total = adodsReceipts.FieldByName("TotalDue").AsCurrency();
    const TReceiptFooterTexts texts = FooterTexts(total);
    week->Caption = texts.WeekLabel;
    future->Caption = texts.FutureLabel;
    totalLabel->Caption = texts.TotalLabel;
    totalAmount->Caption = MoneyText(total);
    FillMessageMemo();
  };
}

TReceiptReportForm::~TReceiptReportForm() = default;

void TReceiptReportForm::CloseDataSets() {
  adodsWklyChgs.Close();
  TReceiptFormBase::CloseDataSets();
}

// Prepares the charges of the receipt about to print. Totals must be zeroed here, or they would
// also include the receipts printed before it.
void TReceiptReportForm::LoadWeeklyCharges() {
  for (Currency& total : Totals) {
    total = Currency();
  }
  adodsWklyChgs.Close();
  const auto value = [this](const char* name) {
    return IntOrZero(adodsReceipts.FieldByName(name));
  };
  // The current receipt's parent and its from and up-to values select the weeks that it covers.
  std::unique_ptr<Recordset> charges =
      gateway_.GetReceiptWklyChgs(value("ParentID"), value("RecptFrom"), value("RecptFromWeek"),
                                  value("RecptUpTo"), value("RecptUpToWeek"));
  // The dataset works on a clone, because the fetched recordset is released when this method
  // returns.
  adodsWklyChgs.SetRecordset(CloneReportRecordset(*charges));
  // Keeps a week's rows together, then a child's, then orders them by care type.
  adodsWklyChgs.SetSort("WeekEnd, ChildID, CareType");
}

// Fills the display fields of one charge row from its stored columns.
void TReceiptReportForm::CalcChargeFields(TDataSet& d) {
  d.FieldByName("ChildName")
      .SetValue(Variant(d.FieldByName("FirstName").AsString() + " " +
                        d.FieldByName("LastName").AsString()));
  const TField& hours = d.FieldByName("ChgStdHrs");
  // The hours are a decimal number: 7.75 splits into 7 whole hours and 0.75 * 60 = 45 minutes.
  const double stdHours = hours.AsFloat();
  const double whole = std::floor(stdHours);
  d.FieldByName("ChgHours").SetValue(Variant(static_cast<int32_t>(whole)));
  d.FieldByName("ChgMins").SetValue(
      Variant(static_cast<int32_t>(std::lround((stdHours - whole) * kMinutesPerHour))));
  // A week is seven days with both ends counted, so one ending on day 107 starts on day 101.
  const int32_t weekEnd = IntOrZero(d.FieldByName("WeekEnd"));
  d.FieldByName("WeekFrom").SetValue(Variant(ShortWeekText(weekEnd - 6)));
  d.FieldByName("WeekTo").SetValue(Variant(ShortWeekText(weekEnd)));
  const TField& care = d.FieldByName("CareType");
  std::string careText;
  if (!care.IsNull()) {
    const int32_t type = care.AsInteger();
    // A code outside the table prints as its number, so 7 shows as "7"; a null care type stays
    // blank.
    careText = type >= 0 && type <= 5 ? kCareCodes[type] : std::to_string(type);
  }
  d.FieldByName("CareText").SetValue(Variant(careText));
}

// The brief layout has no charges band, so it loads no weekly charges and shows just the balances
// from the receipt row.
TBriefReceiptForm::TBriefReceiptForm(TVyDataModule& gateway) : TReceiptFormBase(gateway) {
  QuickRep1->ReportTitle = "Receipt";
  TQRSubDetail* footer = QuickRep1->AddSubDetail("ReceiptFooter", 200);
  AddFooterPicture(footer, 70);
  AddFormLabel(footer, "qrlblPaidUpTo", "Paid up to charge date:", 0, 8, 170);
  TQRLabel* week = AddFormLabel(footer, "qrlblWeek", "", 175, 8, 120);
  AddFormLabel(footer, "qrlblOwing", "Amount owing at time of issue:", 0, 30, 220);
  AddMoneyText(footer, "qrdbAmountDue", &receiptsSource_, "AmountDue", 225, 30, 100);
  AddSignedAndIssued(footer, 100);
  AddMessageMemo(footer, 126);
  TQRLabel* future = AddFormLabel(footer, "qrlblFuture", "", 0, 150, 230);
  AddMoneyText(footer, "qrdbEstFees", &receiptsSource_, "EstFees", 235, 150, 100);
  TQRLabel* totalLabel = AddFormLabel(footer, "qrlblTotalLabel", "", 0, 172, 230, 10, true);
  // Bound directly to the calculated field, unlike the full layout, which formats its total into a
  // label.
  AddMoneyText(footer, "qrdbTotalDue", &receiptsSource_, "TotalDue", 235, 172, 100, kMoneyMask,
               true);
  // Refreshes the wording and the message for the current receipt; the amounts come from their
  // bound fields.
  footer->BeforePrint = [this, week, future, totalLabel](TQRCustomBand&, bool&) {
    const TReceiptFooterTexts texts =
        FooterTexts(adodsReceipts.FieldByName("TotalDue").AsCurrency());
    week->Caption = texts.WeekLabel;
    future->Caption = texts.FutureLabel;
    totalLabel->Caption = texts.TotalLabel;
    FillMessageMemo();
  };
}

TBriefReceiptForm::~TBriefReceiptForm() = default;

}  // namespace qb
