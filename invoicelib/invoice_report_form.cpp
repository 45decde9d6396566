/*
 * Lays out an invoice as report bands and fills them while it prints. The constructor builds the
 * bands once; QuickRep1BeforePrint then loads what all invoices share, the group header reads one
 * invoice, and the detail band loads its family, history and estimated fees. The history and fee
 * sub-details walk those lists with member counters, one step per OnNeedData call, and their
 * BeforePrint handlers read the entry just stepped to. Handlers find labels by name and share
 * members, so this order must hold: the detail band uses the group header's amounts and dates.
 */
#include "invoicelib/invoice_report_form.h"

#include <cstdlib>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/windows_1252.h"
#include "invoicelib/recordset_lines.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"

namespace qb {

namespace {

using namespace InvHistList;

// The second section is for negative amounts and puts the minus before the dollar sign, as in
// -$12.50.
constexpr const char* kMoneyMask = "$#,##0.00;-$#,##0.00";
constexpr uint32_t kShade = 0xFFD9D9D9u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr const char* kPaymentCodes[] = {"CASH", "CHEQ", "CARD", "EFTP",
                                         "BPAY", "DDBT", "DCRD", "BANK"};

// The account history's columns (mm): description, sessions, absences,
// hours, fee, CCB hours, percentage, CCB, JFA, CCR, net, balance.
struct HistColumn {
  const char* head;
  const char* label;
  double left;
  double width;
  bool right;
};
// Each left edge is the one before plus its width, ending at 174 + 16 = 190 mm.
// subdtlAcctHistBeforePrint takes the edges of entries 1 and 3 as description widths, so keep Sess
// and Hrs at those places when columns change.
constexpr HistColumn kHistColumns[] = {
    {"Description", "lblDesc", 0, 56, false}, {"Sess", "lblSess", 56, 7, true},
    {"Abs", "lblAbs", 63, 6, true},           {"Hrs", "lblHrs", 69, 9, true},
    {"Fee", "lblFee", 78, 14, true},          {"CCB Hrs", "lblCCBHrs", 92, 12, true},
    {"Percentage", "lblPct", 104, 18, true},  {"CCB", "lblCCB", 122, 13, true},
    {"JFA", "lblJFA", 135, 11, true},         {"CCR", "lblCCR", 146, 12, true},
    {"Net", "lblNet", 158, 16, true},         {"Balance", "lblBalance", 174, 16, true},
};
// Five day columns of 15 mm from 100 end at 175, where the Total column starts.
constexpr double kDayLeft = 100;
constexpr double kDayWidth = 15;
constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};

// Null reads as empty text or 0.
std::string Str(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

int32_t Int(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

std::string Money(Currency value) {
  return CurrToStrF(value, TFloatFormat::ffCurrency, 2);
}

std::string DayText(const char* pattern, int32_t day) {
  return FormatDateTime(pattern, static_cast<double>(day));
}

// Methods count from 1: 1 gives CASH and 8 gives BANK. A number outside 1 to 8 gives empty text
// instead of reading past the table.
std::string PaymentCode(int32_t method) {
  return method >= 1 && method <= 8 ? kPaymentCodes[method - 1] : std::string();
}

// "%.5g"-like general format with 5 significant digits.
std::string General5(double value) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 5, 0);
}

// A text in an RTF body: Windows-1252 bytes, specials escaped.
std::string RtfEscaped(const std::string& utf8) {
  std::string out;
  for (unsigned char c : Utf8ToWin1252(utf8)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += Format("\\'%.2x", static_cast<int>(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Each position counts the spaces already put in: 12345678901 becomes 12 345678901, then 12 345
// 678901, then 12 345 678 901. A position past the end of a shorter text is skipped.
std::string ABNText(const std::string& abn) {
  std::string text = abn;
  for (size_t at : {2u, 6u, 10u}) {
    if (at <= text.size()) {
      text.insert(at, " ");
    }
  }
  return "ABN: " + text;
}

// dueDay counts from Sunday as 1, while the weekday counts from Monday as 1, hence the dueDay - 1.
// If the day still lies ahead in the issue week, that week counts as the first. Issued on a
// Wednesday (3) with dueWeek 1, dueDay 6 gives d = 2 and the Friday two days later; dueDay 4 gives
// d = 0 and the Wednesday seven days later.
int32_t InvoiceDueDate(int32_t issueDay, int dueWeek, int dueDay) {
  const int w = WeekdayOfDayNo(issueDay);
  const int d = (dueDay - 1) - w;
  return issueDay + d + 7 * (d > 0 ? dueWeek - 1 : dueWeek);
}

TInvoiceReportForm::TInvoiceReportForm(QObject* owner)
    : QObject(owner), TQuickRep("QuickRep1"), ADODataSet1("ADODataSet1"), source_(ADODataSet1) {
  ReportTitle = "Invoice";
  PrintIfEmpty = true;
  Options.FirstPageHeader = true;
  Options.LastPageFooter = true;
  DataSet = &source_;
  // The lambda calls a virtual method, so a derived layout's override runs when the report is
  // prepared.
  TQuickRep::BeforePrint = [this](TQuickRep&, bool& printReport) {
    QuickRep1BeforePrint(printReport);
  };
  // BuildLetterhead must come first: it creates InvoiceFooter, which BuildMessageAndNote links to
  // and BuildSlip fills. The order of the calls is also the order in which the sub-details are
  // added to the report.
  BuildLetterhead();
  BuildDetail();
  BuildAccountHistory();
  BuildEstimatedFees();
  BuildMessageAndNote();
  BuildSlip();
}

TInvoiceReportForm::~TInvoiceReportForm() {
  ADODataSet1.Close();
}

// Positions are in millimetres and the height follows the font, half a millimetre per point, so 8
// points give 4 mm. The handlers look labels up by this name, so it must be unique in the report.
TQRLabel* TInvoiceReportForm::Label(TQRCustomBand* band, const std::string& name,
                                    const std::string& caption, double leftMm, double topMm,
                                    double widthMm, double size, bool bold) {
  auto* label = band->Add<TQRLabel>(name, Mm(leftMm), Mm(topMm), Mm(widthMm), Mm(size * 0.5));
  label->Caption = caption;
  // The label keeps the width given, which centred and right-aligned texts need to line up in
  // their columns.
  label->AutoSize = false;
  label->Font.Size = size;
  label->Font.Bold = bold;
  return label;
}

TQRShape* TInvoiceReportForm::Line(TQRCustomBand* band, const std::string& name, double leftMm,
                                   double topMm, double widthMm) {
  auto* line = band->Add<TQRShape>(name, Mm(leftMm), Mm(topMm), Mm(widthMm), 1);
  line->Shape = TQRShapeType::qrsHorLine;
  return line;
}

void TInvoiceReportForm::BuildLetterhead() {
  // A change of InvoiceNo starts a new group and with it a new page, so the records must be sorted
  // to keep those of one invoice together.
  grphdrInvoice = AddGroup("grphdrInvoice", Mm(30), "ADODataSet1.InvoiceNo");
  grphdrInvoice->ForceNewPage = true;
  InvoiceFooter = grphdrInvoice->AddFooterBand("InvoiceFooter", Mm(44));
  grphdrInvoice->BeforePrint = [this](TQRCustomBand&, bool& p) { grphdrInvoiceBeforePrint(p); };
  TQRCustomBand* b = grphdrInvoice;
  Label(b, "lblServiceName", "", 0, 0, 125, 14, true);
  Label(b, "lblInvoiceStatement", "INVOICE/STATEMENT", 130, 0, 60, 12, true)->Alignment =
      TQRAlignment::taRightJustify;
  Label(b, "lblAddress", "", 0, 8, 125);
  Label(b, "lblPhoneCaption", "Phone:", 0, 13, 12);
  Label(b, "lblPhone", "", 12, 13, 50);
  Label(b, "lblEmailCaption", "Email:", 64, 13, 12);
  Label(b, "lblEmail", "", 76, 13, 54);
  Label(b, "lblABN", "", 0, 18, 70);
  Label(b, "lblInvoiceNoCaption", "Invoice No:", 130, 8, 25);
  Label(b, "lblInvoiceNo", "", 155, 8, 35)->Alignment = TQRAlignment::taRightJustify;
  Label(b, "lblIssueDate", "", 130, 13, 60)->Alignment = TQRAlignment::taRightJustify;
  Label(b, "lblApprovalIDsLabel", "Approval IDs:", 0, 23, 25);
  Label(b, "lblApprovalIDs", "", 25, 23, 165);
}

void TInvoiceReportForm::BuildDetail() {
  TQRBand* b = AddBand(TQRBandType::rbDetail, "DetailBand1", Mm(34));
  b->BeforePrint = [this](TQRCustomBand&, bool& p) { DetailBand1BeforePrint(p); };
  b->Add<TQRShape>("shpToBox", 0, 0, Mm(90), Mm(22));
  Label(b, "lblTo", "To:", 1, 1, 8);
  Label(b, "lblAccountName", "", 10, 2, 78, 9, true);
  Label(b, "lblHAddress1", "", 10, 8, 78, 9);
  Label(b, "lblHAddress2", "", 10, 14, 78, 9);
  // The two tables and the loop go by the same index: each caption sits above its value, in four
  // boxes of 22.5 mm from 100 to 190.
  const char* captions[][2] = {{"lblCloseDateLabel", "Period Ending"},
                               {"lblPastDueLabel", "Current Due"},
                               {"lblEstFeesLabel", "Estimated Fees"},
                               {"lblPleasePayLabel", "Please Pay"}};
  const char* values[] = {"lblCloseDate", "lblPastDue", "lblEstFees", "lblPayAmt"};
  for (int i = 0; i < 4; ++i) {
    const double left = 100 + 22.5 * i;
    TQRLabel* caption = Label(b, captions[i][0], captions[i][1], left, 0, 22.5, 8, true);
    caption->Alignment = TQRAlignment::taCenter;
    caption->Color = kShade;
    caption->Frame.All(true);
    TQRLabel* value = Label(b, values[i], "", left, 5, 22.5, 9);
    value->Alignment = TQRAlignment::taCenter;
    value->Frame.All(true);
  }
  // Kept as a member because ApplyExtendedLook renames this label later.
  lblEstFeesLabel = Find<TQRLabel>("lblEstFeesLabel");
  Label(b, "lblPaymtInstructions", "A/c in credit. No payment necessary.", 100, 12, 90);
  // The negative left edge puts the mark outside the band, in the page margin.
  auto* fold = b->Add<TQRShape>("shpFoldLine", -Mm(8), Mm(28), Mm(5), 1);
  fold->Shape = TQRShapeType::qrsHorLine;
}

void TInvoiceReportForm::BuildAccountHistory() {
  TQRSubDetail* sub = AddSubDetail("subdtlAcctHist", Mm(4.5));
  sub->PrintIfEmpty = true;
  // HistIndex counts the items already handed out, so while a row prints its item is at HistIndex
  // - 1. LoadInvoiceHistory sets it back to 0 for the next invoice.
  sub->OnNeedData = [this](TQRSubDetail&, bool& more) {
    more = HistIndex < HistCount;
    if (more) {
      ++HistIndex;
    }
  };
  sub->BeforePrint = [this](TQRCustomBand&, bool&) { subdtlAcctHistBeforePrint(); };
  TQRCustomBand* head = sub->AddHeaderBand("hdrAcctHist", Mm(6));
  for (const HistColumn& c : kHistColumns) {
    // Adding 3 to the label name skips its lbl, so lblNet gives the heading hdrNet.
    // QuickRep1BeforePrint finds the headings by these derived names.
    TQRLabel* h =
        Label(head, std::string("hdr") + (c.label + 3), c.head, c.left, 1, c.width, 7, true);
    h->Alignment = c.right ? TQRAlignment::taRightJustify : TQRAlignment::taLeftJustify;
    TQRLabel* cell = Label(sub, c.label, "", c.left, 0, c.width, 7);
    cell->Alignment = h->Alignment;
  }
  head->Frame.DrawBottom = true;
  TQRCustomBand* foot = sub->AddFooterBand("ftrAcctHist", Mm(8));
  foot->Frame.DrawTop = true;
  // The footer prints after the history rows, which is what lets it list the enrolment ids those
  // rows collected.
  foot->BeforePrint = [this](TQRCustomBand&, bool&) { ftrAcctHistBeforePrint(); };
  auto* ids = foot->Add<TQRRichText>("qrrichEnrolmentIds", Mm(0), Mm(1), Mm(110), Mm(5));
  ids->Stretch = true;
  Label(foot, "lblOutstandingDebt", "Outstanding Debt", 130, 1, 30, 9, true);
  Label(foot, "lblAmtDue", "", 160, 1, 30, 9, true)->Alignment = TQRAlignment::taRightJustify;
}

void TInvoiceReportForm::BuildEstimatedFees() {
  TQRSubDetail* weekly = AddSubDetail("subdetWeekly", Mm(5));
  weekly->PrintIfEmpty = true;
  // Steps to the next week and prepares the nested rows: RowsInWeek says how many to print and
  // RowInWeek starts again. Clearing LastChildShown makes the child's name print again on the
  // week's first row. RowIndex is left alone, because it runs through the rows of all weeks.
  weekly->OnNeedData = [this](TQRSubDetail&, bool& more) {
    more = WeekIndex < WeekCount;
    if (more) {
      const TWeekFeeTotal* total = WeekTotals->Items(WeekIndex++);
      RowsInWeek = total->RowCount;
      RowInWeek = 0;
      LastChildShown = 0;
    }
  };
  weekly->BeforePrint = [this](TQRCustomBand&, bool&) {
    // WeekIndex has already moved past this week, hence the - 1.
    Find<TQRLabel>("lblWeekComm")->Caption =
        "Week Ending " + DayText("d-mmm-yy", WeekTotals->Items(WeekIndex - 1)->WeekEnding);
  };
  Label(weekly, "lblWeekComm", "", 0, 0.5, 80, 8, true);

  TQRCustomBand* head = weekly->AddHeaderBand("hdrEstFees", Mm(13));
  lblEstFeesHeading = Label(head, "lblEstFeesHeading", "Estimated Fees", 0, 1, 40, 10, true);
  lblEstFeesNote = Label(head, "lblEstFeesNote", "(not included in balance to be carried forward)",
                         42, 1.5, 90, 8);
  lblEstFeesNote->Font.Italic = true;
  auto* bar = head->Add<TQRShape>("shpEstFeesBar", 0, Mm(7), Mm(190), Mm(5));
  bar->Filled = true;
  bar->BrushColor = kShade;
  bar->PenWidth = 0;
  Label(head, "lblChgDescHead", "Charge Description", 1, 7.5, 60, 8, true);
  for (int day = 0; day < kFeeDayCount; ++day) {
    Label(head, std::string("lbl") + kDayNames[day] + "Head", kDayNames[day],
          kDayLeft + kDayWidth * day, 7.5, kDayWidth, 8, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  Label(head, "lblTotalHead", "Total", 175, 7.5, 15, 8, true)->Alignment =
      TQRAlignment::taRightJustify;

  // Nested under the weekly band, so its rows print once per week, between that week's heading and
  // its total.
  TQRSubDetail* rows = AddSubDetail("subdtlEstFeeRow", Mm(4.5), weekly);
  // RowInWeek ends the week and RowIndex picks the row. This works because both lists are ordered
  // by week ending: with weeks of 3 and 2 rows, the second week prints rows 4 and 5.
  rows->OnNeedData = [this](TQRSubDetail&, bool& more) {
    more = RowInWeek < RowsInWeek;
    if (more) {
      ++RowInWeek;
      ++RowIndex;
    }
  };
  rows->BeforePrint = [this](TQRCustomBand&, bool&) { subdtlEstFeeRowBeforePrint(); };
  Label(rows, "lblChildName", "", 1, 0, 19);
  Label(rows, "lblAbbrev", "", 20, 0, 12);
  Label(rows, "lblChgDesc", "", 32, 0, 66);
  for (int day = 0; day < kFeeDayCount; ++day) {
    Label(rows, std::string("lbl") + kDayNames[day], "", kDayLeft + kDayWidth * day, 0, kDayWidth)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  Label(rows, "lblRowTotal", "", 175, 0, 15)->Alignment = TQRAlignment::taRightJustify;

  TQRCustomBand* weekFoot = rows->AddFooterBand("ftrWeekEstFees", Mm(5));
  weekFoot->BeforePrint = [this](TQRCustomBand&, bool&) { ftrWeekEstFeesBeforePrint(); };
  Label(weekFoot, "lblWeekTotalCaption", "Total for week:", 32, 0.5, 60, 8, true);
  for (int day = 0; day < kFeeDayCount; ++day) {
    Label(weekFoot, std::string("lbl") + kDayNames[day] + "Total", "", kDayLeft + kDayWidth * day,
          0.5, kDayWidth, 8, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  Label(weekFoot, "lblWklyChgTotal", "", 175, 0.5, 15, 8, true)->Alignment =
      TQRAlignment::taRightJustify;

  // This footer belongs to the weekly band and not to its rows, so it prints once after the last
  // week.
  TQRCustomBand* foot = weekly->AddFooterBand("ftrEstFees", Mm(11));
  foot->BeforePrint = [this](TQRCustomBand&, bool&) { ftrEstFeesBeforePrint(); };
  foot->Frame.DrawTop = true;
  Label(foot, "lblEstFeesTotalCaption", "Total Estimated Fees:", 120, 1, 50, 9, true);
  lblEstFeesTotal = Label(foot, "lblEstFeesTotal", "", 160, 1, 30, 9, true);
  lblEstFeesTotal->Alignment = TQRAlignment::taRightJustify;
  lblPleasePay = Label(foot, "lblPleasePay", "", 0, 1, 100, 9);
}

void TInvoiceReportForm::BuildMessageAndNote() {
  TQRSubDetail* msg = AddSubDetail("subdtlInvMsg", Mm(10));
  // Ties the message to the payment slip band, so that the two stay on one page.
  msg->LinkBand = InvoiceFooter;
  msg->BeforePrint = [this](TQRCustomBand&, bool& p) { subdtlInvMsgBeforePrint(p); };
  auto* rich = msg->Add<TQRRichText>("qrrichtxtInvoiceMessage", Mm(0), Mm(1), 513, 33);
  rich->Stretch = true;
  Label(msg, "lblYTDAbsencesLabel", "YTD Absence Days", 145, 1, 45, 8, true);
  auto* memo = msg->Add<TQRMemo>("mmoYTDAbsences", Mm(145), Mm(5), Mm(45), Mm(4));
  memo->AutoStretch = true;
  memo->Font.Size = 8;

  // The customer note hangs on the message band as its child, so it follows the message and comes
  // before the slip.
  TQRChildBand* note = msg->AddChildBand("ChildBand1", Mm(6));
  note->BeforePrint = [this](TQRCustomBand&, bool& p) { ChildBand1BeforePrint(p); };
  auto* noteMemo = note->Add<TQRMemo>("qrmmoCustInvNote", 0, Mm(1), Mm(190), Mm(4));
  noteMemo->AutoStretch = true;
  noteMemo->WordWrap = true;
  noteMemo->Font.Size = 8;
}

void TInvoiceReportForm::BuildSlip() {
  TQRCustomBand* b = InvoiceFooter;
  b->Frame.DrawTop = true;
  b->BeforePrint = [this](TQRCustomBand&, bool& p) { InvoiceFooterBeforePrint(p); };
  Label(b, "lblPaymentSlip", "PAYMENT SLIP", 0, 2, 50, 11, true);
  Label(b, "lblAccountHolder", "", 0, 8, 120, 9);
  Label(b, "lblPaymtSlipServiceName", "", 0, 13, 120, 9);
  Label(b, "lblAmount", "Amount:", 125, 8, 20, 9);
  Line(b, "shpAmountLine", 145, 12, 45);
  Label(b, "lblPaidBy", "Paid by:", 0, 20, 20, 9);
  const char* names[][2] = {
      {"lblCash", "chkCash"}, {"lblCheq", "chkCheq"}, {"lblEFT", "chkEFT"}, {"lblCard", "chkCard"}};
  const char* captions[] = {"Cash", "Cheque", "EFT", "Card"};
  // The boxes are made at 0, 0 and then placed at 20, 48, 76 and 104 mm. Their order is cash,
  // cheque, EFT and card, which PackTickBoxes relies on when it decides whose caption to replace.
  for (int i = 0; i < 4; ++i) {
    chkTickBoxes[i] = b->Add<TQRCheckBox>(names[i][1], 0, 0, Mm(3.5), Mm(3.5));
    lblTickCaptions[i] = Label(b, names[i][0], captions[i], 0, 0, 25, 9);
    PlaceTickBox(i + 1, 20 + 28 * i, 20);
  }
  lblBPAYCustRefLabel = Label(b, "lblBPAYCustRefLabel", "Customer Ref No:", 0, 27, 30, 9);
  lblBPAYCustRef = Label(b, "lblBPAYCustRef", "", 30, 27, 40, 9, true);
}

// Positions run from 1 to 4 and are not checked. The caption starts 5 mm right of the box, which
// is 3.5 mm wide, so the pair moves together.
void TInvoiceReportForm::PlaceTickBox(int position, double left, double top) {
  chkTickBoxes[position - 1]->SetBounds(Mm(left), Mm(top), Mm(3.5), Mm(3.5));
  lblTickCaptions[position - 1]->SetBounds(Mm(left + 5), Mm(top), Mm(25), Mm(4.5));
}

// Goes on from the cash and cheque count of QuickRep1BeforePrint, so call it after that and once
// per preparation; a second call would count the same methods again. Accepted methods close up to
// the left: with cash and card alone the count goes from 1 to 2, box 2 is renamed Card, and boxes
// 3 and 4 are hidden.
void TInvoiceReportForm::PackTickBoxes(bool thirdAccepted, const char* thirdCaption) {
  if (thirdAccepted) {
    ++SlipPositions;
    // At position 3 the box already has its own designed caption. At 1 or 2 it still carries that
    // of cash or cheque and must be renamed.
    if (SlipPositions <= 2) {
      lblTickCaptions[SlipPositions - 1]->Caption = thirdCaption;
    }
  }
  if (PaymentOptions & kPayCard) {
    ++SlipPositions;
    // Card is designed for position 4, so it needs a new caption only when it has moved left.
    if (SlipPositions <= 3) {
      lblTickCaptions[SlipPositions - 1]->Caption = "Card";
    }
  }
  for (int position = 1; position <= 4; ++position) {
    const bool shown = position <= SlipPositions;
    lblTickCaptions[position - 1]->Visible = shown;
    chkTickBoxes[position - 1]->Visible = shown;
  }
}

// The payment option alone is not enough: without both a BSB and an account number there is
// nothing to print for the payer.
bool TInvoiceReportForm::HasDirectCredit() const {
  return (PaymentOptions & kPayEFT) && !BSB.empty() && !AccountNo.empty();
}

// Uses label pointers the Build methods set, so it can run only after the base constructor. The
// pay line moves below the total, from 6 to 10.5 mm, which still fits the 11 mm footer.
void TInvoiceReportForm::ApplyExtendedLook() {
  lblEstFeesLabel->Caption = "New Charges";
  lblEstFeesHeading->Caption = "New Charges";
  lblEstFeesHeading->Font.Size = 9;
  lblEstFeesNote->Visible = false;
  lblPleasePay->Font.Bold = true;
  lblPleasePay->Alignment = TQRAlignment::taRightJustify;
  lblPleasePay->SetBounds(Mm(100), Mm(6), Mm(90), Mm(4.5));
}

// The loader hands over the list, which is freed here once decoded. RecordsetLoader must be set
// and must return a list, since the reply is used without a null test.
std::unique_ptr<Recordset> TInvoiceReportForm::Query(const std::string& sql) {
  std::unique_ptr<TShortStringList> lines(RecordsetLoader(sql.c_str()));
  return DecodeRecordsetLines(*lines);
}

// Takes over a text from a loader: it is copied as UTF-8 and then released with free, so the
// caller must not use the pointer again. Null gives empty text.
std::string TInvoiceReportForm::LoadedText(char* text) {
  if (!text) {
    return {};
  }
  std::string copy = Win1252ToUtf8(text);
  std::free(text);
  return copy;
}

// Children belongs to the family printed last by the detail band; before that, or when the loader
// gave none, the name is empty.
std::string TInvoiceReportForm::ChildName(int32_t childID) const {
  return Children ? Children->StringOfData(childID) : std::string();
}

void TInvoiceReportForm::LoadRecordset(const char* sql) {
  std::unique_ptr<TShortStringList> lines(RecordsetLoader(sql));
  std::unique_ptr<Recordset> decoded = DecodeRecordsetLines(*lines);
  ADODataSet1.Close();
  // The dataset gets a clone, so closing the decoded recordset below does not take its rows away.
  // The old records are closed first because the dataset is reused for each load.
  ADODataSet1.SetRecordset(decoded->Clone());
  decoded->Close();
}

// Runs for each preparation of the report, so it rebuilds the shared lists and starts the slip
// count again. A derived layout has to call it before PackTickBoxes or HasDirectCredit, which read
// PaymentOptions, BSB and AccountNo.
void TInvoiceReportForm::QuickRep1BeforePrint(bool&) {
  EnrolmentIds = std::make_unique<TChildEnrolIDList>();
  History = std::make_unique<TInvHistList>();
  {
    std::unique_ptr<Recordset> rs = Query(
        "SELECT ServiceName, Address, Phone, ABN, BPAYBiller, BSB, AccountNo, DueWeek, "
        "DueDay, PaymentOptions, PaymentSlipOption, ServiceEmail FROM [User Details];");
    Fields& f = rs->Fields();
    Find<TQRLabel>("lblServiceName")->Caption = Str(f["ServiceName"]);
    for (const char* field : {"Address", "Phone", "ServiceEmail"}) {
      // ServiceEmail is the one field whose label is not named after it; its first letter singles
      // it out and leads to lblEmail.
      TQRLabel* label = Find<TQRLabel>(std::string("lbl") + (field[0] == 'S' ? "Email" : field));
      label->Visible = !f[field].IsNull();
      label->Caption = Str(f[field]);
    }
    TQRLabel* abn = Find<TQRLabel>("lblABN");
    abn->Visible = !f["ABN"].IsNull();
    abn->Caption = abn->Visible ? ABNText(Str(f["ABN"])) : std::string();
    if (!f["BPAYBiller"].IsNull()) {
      BPAYBiller = Str(f["BPAYBiller"]);
    }
    if (!f["BSB"].IsNull()) {
      BSB = Str(f["BSB"]);
      // A BSB is of no use without an account number, so it is dropped and HasDirectCredit gives
      // false.
      if (f["AccountNo"].IsNull()) {
        BSB.clear();
      } else {
        AccountNo = Str(f["AccountNo"]);
      }
    }
    PaymentOptions = static_cast<uint8_t>(Int(f["PaymentOptions"]));
    SlipPositions = 0;
    // Each preparation packs the tick boxes from their designed captions.
    if (designCaptions_[0].empty()) {
      for (int i = 0; i < 4; ++i) {
        designCaptions_[static_cast<size_t>(i)] = lblTickCaptions[i]->Caption;
      }
    }
    for (int i = 0; i < 4; ++i) {
      lblTickCaptions[i]->Caption = designCaptions_[static_cast<size_t>(i)];
    }
    if (PaymentOptions & kPayCash) {
      SlipPositions = 1;
    }
    // With cheque but no cash, cheque takes the first box, whose designed caption is for cash.
    // With both, the count becomes 2 and the captions already fit.
    if (PaymentOptions & kPayCheque) {
      if (SlipPositions == 0) {
        lblTickCaptions[0]->Caption = "Cheque";
      }
      ++SlipPositions;
    }
    DueWeek = static_cast<uint8_t>(Int(f["DueWeek"]));
    DueDay = static_cast<uint8_t>(Int(f["DueDay"]));
    rs->Close();
  }
  Locations.reset(LocationsLoader());
  // Assumed until a funding row with a CareType other than 0 turns up, so a service without
  // funding rows counts as registered care only. The flag decides the history headings below and
  // the cells of each weekly row.
  RegisteredCareOnly = true;
  ApprovalIds = std::make_unique<TShortStringList>();
  {
    std::unique_ptr<Recordset> rs =
        Query("SELECT LocationID, CareType, CCBApprovalId FROM Funding;");
    for (; !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      if (Int(f["CareType"]) != 0) {
        RegisteredCareOnly = false;
      }
      if (!f["CCBApprovalId"].IsNull()) {
        // Location and care type share one number: location 3 with care type 4 gives 3 * 256 + 4 =
        // 772. FundingUsedLoader returns the same form, so grphdrInvoiceBeforePrint can look its
        // values up here directly.
        ApprovalIds->AddWithData(Str(f["CCBApprovalId"]),
                                 Int(f["LocationID"]) * 256 + Int(f["CareType"]));
      }
    }
  }
  // Session types and charge types are read once and kept by id, so that printing a fee row needs
  // no query.
  SessTypeAbbrevs = std::make_unique<TShortStringList>();
  for (auto rs = Query("SELECT SessTypeID, AbbrevName FROM SessionTypes;"); !rs->Eof();
       rs->MoveNext()) {
    SessTypeAbbrevs->AddWithData(Str(rs->Fields()[1]), Int(rs->Fields()[0]));
  }
  ChargeDescs = std::make_unique<TShortStringList>();
  for (auto rs = Query("SELECT ChargeID, ChgDesc FROM ChargeTypes;"); !rs->Eof(); rs->MoveNext()) {
    // Fields are read by their place in the SELECT, so the id must stay first and the text second.
    // The description is cut to 20 to suit its column.
    ChargeDescs->AddWithData(Str(rs->Fields()[1]).substr(0, 20), Int(rs->Fields()[0]));
  }
  // Copies the caption set from the user details above, so it must stay after that block.
  Find<TQRLabel>("lblPaymtSlipServiceName")->Caption = Find<TQRLabel>("lblServiceName")->Caption;
  EstFeeRows = std::make_unique<TEstFeesRowsList>();
  WeekTotals = std::make_unique<TWeekFeeTotalsList>();
  TQRLabel* netHead = Find<TQRLabel>("hdrNet");
  netHead->Caption = RegisteredCareOnly ? "Fee" : "Net";
  // Session and hours headings stay visible for registered care. The weekly rows leave the cells
  // under the hidden headings blank.
  for (const char* head :
       {"hdrAbs", "hdrFee", "hdrCCBHrs", "hdrPct", "hdrCCB", "hdrJFA", "hdrCCR"}) {
    Find<TQRLabel>(head)->Visible = !RegisteredCareOnly;
  }
}

// Reads the invoice's own record into members before the detail band runs; that band needs
// CloseBal, EstFees, IssueDT and DebitDate for the amount to pay and its wording.
void TInvoiceReportForm::grphdrInvoiceBeforePrint(bool&) {
  InvoiceNo_ = ADODataSet1.FieldByName("InvoiceNo").AsInteger();
  Find<TQRLabel>("lblInvoiceNo")->Caption = std::to_string(InvoiceNo_);
  IssueDT = ADODataSet1.FieldByName("IssueDT").AsDateTime();
  Find<TQRLabel>("lblIssueDate")->Caption = "Issue Date: " + FormatDateTime("d-mmm-yy", IssueDT);
  CloseDate = ADODataSet1.FieldByName("CloseDate").AsInteger();
  CloseBal = ADODataSet1.FieldByName("CloseBal").AsCurrency();
  EstFees = ADODataSet1.FieldByName("EstFees").AsCurrency();
  // The message depends on the close date alone, so a run of invoices with the same close date
  // calls the loader once.
  if (CloseDate != MessageCloseDate) {
    InvoiceMessage = LoadedText(InvoiceMessageLoader(CloseDate));
    MessageCloseDate = CloseDate;
  }
  if (CloseDate != DebitDateCloseDate) {
    auto rs =
        Query(Format("SELECT DebitDate FROM InvoiceDebitDates WHERE CloseDate = %d;", CloseDate));
    // 0 stands for no debit date, and DetailBand1BeforePrint then prints no debit text. The date
    // is cached by close date like the message.
    DebitDate = rs->Eof() ? 0 : Int(rs->Fields()[0]);
    DebitDateCloseDate = CloseDate;
  }
  TIntegerList fundings;
  fundings.AddCommaText(LoadedText(FundingUsedLoader(InvoiceNo_)));
  std::string ids;
  int entries = 0;
  for (int i = 0; i < fundings.Count(); ++i) {
    const int32_t v = fundings[i];
    const std::string approval = ApprovalIds->StringOfData(v);
    // A funding without an approval id is left out and not counted, so the plural caption and the
    // visibility follow what is really printed.
    if (!approval.empty()) {
      ids += (entries++ ? ", " : "") +
             Format("%s: %s", Locations->CareTypeLabel(v / 256, v % 256), approval);
    }
  }
  TQRLabel* caption = Find<TQRLabel>("lblApprovalIDsLabel");
  TQRLabel* value = Find<TQRLabel>("lblApprovalIDs");
  caption->Visible = value->Visible = entries > 0;
  caption->Caption = entries == 1 ? "Approval ID:" : "Approval IDs:";
  value->Caption = ids;
}

// Loads all that belongs to this family and resets the counters of the sub-details, which print
// after it. Without the resets the bands would go on from where the last invoice stopped.
void TInvoiceReportForm::DetailBand1BeforePrint(bool&) {
  // The history rows fill this list as they print and their footer reads it, so it has to be
  // emptied before the first row of each invoice.
  EnrolmentIds->Clear();
  const int32_t parentID = ADODataSet1.FieldByName("ParentID").AsInteger();
  {
    auto rs = Query(
        Format("SELECT FamilyName, AccountName, BPAYCustRef, MAddress1, MAddress2, UseDirectDebit, "
               "UseCreditCard FROM Parents WHERE ParentID = %d;",
               parentID));
    Fields& f = rs->Fields();
    FamilyName = Str(f["FamilyName"]);
    AccountName = Str(f["AccountName"]);
    BPAYCustRef = Str(f["BPAYCustRef"]);
    Find<TQRLabel>("lblHAddress1")->Caption = Str(f["MAddress1"]);
    Find<TQRLabel>("lblHAddress2")->Caption = Str(f["MAddress2"]);
    UseDirectDebit = f["UseDirectDebit"].AsBoolean();
    UseCreditCard = f["UseCreditCard"].AsBoolean();
  }
  // The family name stands in when the account has no name of its own.
  Find<TQRLabel>("lblAccountName")->Caption = AccountName.empty() ? FamilyName : AccountName;
  Find<TQRLabel>("lblCloseDate")->Caption = DayText("d/MM/yyyy", CloseDate);
  Find<TQRLabel>("lblPastDue")->Caption = Money(CloseBal);
  Find<TQRLabel>("lblEstFees")->Caption = Money(EstFees);
  const Currency pay = CloseBal + EstFees;
  Find<TQRLabel>("lblPayAmt")->Caption = Money(pay);
  // Exactly zero reads Please Pay, but leaves the instructions below empty.
  Find<TQRLabel>("lblPleasePayLabel")->Caption = pay >= Currency() ? "Please Pay" : "Net Credit";
  std::string instructions;
  if (pay < Currency()) {
    instructions = "A/c in credit. No payment necessary.";
  } else if (pay > Currency()) {
    // A family that pays by debit never gets a due date, even when no debit date is known; the
    // line then stays empty. Otherwise a DueWeek of 0 turns the due date off.
    if (UseDirectDebit || UseCreditCard) {
      if (DebitDate != 0) {
        instructions = "Amount will be debited on " + DayText("d-mmm-yy", DebitDate);
      }
    } else if (DueWeek > 0) {
      // The cast drops the time of day and leaves the day number that InvoiceDueDate needs.
      const auto issueDay = static_cast<int32_t>(IssueDT);
      instructions =
          "Payment due by " + DayText("d-mmm-yy", InvoiceDueDate(issueDay, DueWeek, DueDay));
    }
  }
  Find<TQRLabel>("lblPaymtInstructions")->Caption = instructions;
  Children.reset(ChildrenLoader(parentID));
  // Must come before the test of HistCount below, which picks Current for two or more history
  // items and Past for fewer.
  LoadInvoiceHistory(InvoiceNo_);
  const bool current = HistCount >= 2;
  const bool credit = CloseBal < Currency();
  Find<TQRLabel>("lblPastDueLabel")->Caption =
      std::string(current ? "Current " : "Past ") + (credit ? "Credit" : "Due");
  WeekCount = WeekIndex = RowsInWeek = RowInWeek = RowIndex = 0;
  LastChildShown = 0;
  EstFeeRows->Clear();
  WeekTotals->Clear();
  // A family without children skips the queries; WeekCount stays 0, so no weeks are printed.
  if (Children && Children->Count() > 0) {
    LoadEstimatedFees(InvoiceNo_);
  }
  auto rs = Query(Format("SELECT InvoiceNote FROM InvoiceNotes WHERE ParentID = %d;", parentID));
  CustomerNote = rs->Eof() ? std::string() : Str(rs->Fields()[0]);
}

// Fills the history and gives each item its running balance. Payments and releases lower it, a
// deposit leaves it unchanged, and other kinds raise it: an opening 100, a charge of 50 and a
// payment of 120 give 100, 150 and 30. A deposit of 40 then keeps 30, and its release brings it to
// -10.
void TInvoiceReportForm::LoadInvoiceHistory(int32_t invoiceNo) {
  // The loader adds to the list, so items of the invoice before must go first or they would count
  // in this balance.
  History->Clear();
  HistoryLoader(invoiceNo, History.get());
  Currency total;
  for (TInvHistItem* item : *History) {
    if (item->Kind == kPaymentItem || item->Kind == kReleaseItem) {
      total -= item->Amount;
    } else if (item->Kind != kDepositItem) {
      total += item->Amount;
    }
    item->Balance = total;
  }
  HistCount = History->Count();
  HistIndex = 0;
}

void TInvoiceReportForm::LoadEstimatedFees(int32_t invoiceNo) {
  TIntegerList recordNos;
  // Sorted and unique, so a record number found twice appears once in the IN list below.
  recordNos.SetSorted(true);
  recordNos.SetUnique(true);
  for (auto rs = Query(
           Format("SELECT AttRecNo FROM UnresolvedAttendances WHERE InvoiceNo = %d;", invoiceNo));
       !rs->Eof(); rs->MoveNext()) {
    recordNos.Add(Int(rs->Fields()[0]));
  }
  // Without record numbers the IN list would be empty, which is not valid SQL, so the query is
  // skipped and both lists stay empty.
  if (recordNos.Count() > 0) {
    auto rs = Query(
        "SELECT BookingCharges.SessionDate, BookingCharges.SessTypeID, BookingCharges.ChildID, "
        "Charges.ChargeID, Charges.Amount FROM BookingCharges INNER JOIN Charges ON "
        "(BookingCharges.AttRecNo = Charges.AttRecNo) AND (BookingCharges.ChildID = "
        "Charges.ChildID) AND (BookingCharges.SessTypeID = Charges.SessTypeID) AND "
        "(BookingCharges.SessionDate = Charges.SessionDate) WHERE BookingCharges.AttRecNo In (" +
        recordNos.GetCommaText() + ");");
    for (; !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      auto row = std::make_unique<TEstFeeRow>();
      const int32_t sessionDate = Int(f[0]);
      row->WeekEnding = WeekEndingSunday(sessionDate);
      row->SessTypeID = Int(f[1]);
      row->ChildID = Int(f[2]);
      row->ChargeID = Int(f[3]);
      const int day = FeeDayColumn(sessionDate);
      // A Saturday session falls in column 4 and sets bit 16, the same as Friday, so weekend
      // charges are added to the Friday amounts.
      row->Days = static_cast<TFeeDays>(1u << day);
      row->DayAmounts[static_cast<size_t>(day)] = f[4].AsCurrency();
      // The list may merge and free the row here, so it must not be used afterwards. The same
      // charge for one child on Monday and Wednesday of a week ends as one row with Days 1 + 4 =
      // 5.
      EstFeeRows->Add(std::move(row));
    }
  }
  // Totals are built only after all charges are merged. RowCount then counts rows as printed,
  // which the nested band relies on; counting during the load would count single charges and ask
  // for too many rows.
  for (const TEstFeeRow* row : *EstFeeRows) {
    auto total = std::make_unique<TWeekFeeTotal>();
    total->WeekEnding = row->WeekEnding;
    total->RowCount = 1;
    total->Days = row->Days;
    total->DayAmounts = row->DayAmounts;
    WeekTotals->Add(std::move(total));
  }
  WeekCount = WeekTotals->Count();
}

// Fills one history row. The same labels serve every row, so all cells are first emptied and shown
// again, and the item's kind then sets the ones it uses.
void TInvoiceReportForm::subdtlAcctHistBeforePrint() {
  const TInvHistItem* item = History->Items(HistIndex - 1);
  auto set = [this](const char* name, const std::string& text, bool visible = true) {
    TQRLabel* label = Find<TQRLabel>(name);
    label->Caption = text;
    label->Visible = visible;
  };
  for (const HistColumn& c : kHistColumns) {
    set(c.label, "");
  }
  TQRLabel* desc = Find<TQRLabel>("lblDesc");
  const bool weekly = item->Kind == kWeeklyChargeItem;
  // A weekly row stops its description at the Sess column, 56 mm. Other kinds have no sessions or
  // absences, so those two cells are hidden and the text may run on to 69 mm, where Hrs starts.
  desc->Width = Mm(weekly ? kHistColumns[1].left : kHistColumns[3].left);
  set("lblSess", "", weekly);
  set("lblAbs", "", weekly);
  set("lblNet", FormatCurr(kMoneyMask, item->Amount));
  set("lblBalance", FormatCurr(kMoneyMask, item->Balance));
  switch (item->Kind) {
    // The balance decides the wording, with zero counted as debt. The amount is shown under
    // Balance alone, so Net is emptied again.
    case kOpeningBalanceItem:
      set("lblDesc", (item->Balance >= Currency() ? "Previous Outstanding Debt  "
                                                  : "Credit Balance from invoice ") +
                         FormatDateTime("d/MM/yyyy", LongTimeToDateTime(item->EntryLT)));
      set("lblNet", "");
      break;
    case kWeeklyChargeItem: {
      // Kind tells which class the item is; the cast here and those below have no other check, so
      // a loader must set the two to match.
      const auto* w = static_cast<const TWklyChgItem*>(item);
      const std::string name = ChildName(w->ChildID);
      // With an enrolment id the row names the care and remembers the id for the footer. Without
      // one, registered care leaves out the care label and has room for a four-digit year.
      if (!w->ChildText2.empty()) {
        set("lblDesc", Format("%s %s w/e %s", name, w->ChildText1, DayText("d/mm/yy", w->WeekEnd)));
        auto row = std::make_unique<TChildEnrolID>();
        row->FirstName = name.substr(0, 51);
        row->CareLabel = w->ChildText1;
        row->EnrolID = w->ChildText2;
        // The list is unique, so a child with several weeks of the same care is listed once in the
        // footer.
        EnrolmentIds->Add(std::move(row));
      } else if (RegisteredCareOnly) {
        set("lblDesc", Format("%s w/e %s", name, DayText("d/mm/yyyy", w->WeekEnd)));
      } else {
        set("lblDesc", Format("%s %s w/e %s", name, w->ChildText1, DayText("d/mm/yy", w->WeekEnd)));
      }
      set("lblSess", std::to_string(w->Days));
      set("lblHrs", General5(w->ChgHrs));
      if (!RegisteredCareOnly) {
        set("lblAbs", std::to_string(w->AbsPaid));
        set("lblFee", FormatCurr(kMoneyMask, w->Total));
        set("lblCCBHrs", General5(w->CCBHrs));
        // Kind 1 shows two percentages, such as 72.50 X 95.00. For care type 4 with PctFactor2 at
        // exactly 100, PctFactor3 takes the second place. Kind 2 reads Reversal and the rest read
        // as an adjustment.
        if (w->ChargeKind == 1) {
          const float second =
              w->CareType == 4 && w->PctFactor2 == 100.0f ? w->PctFactor3 : w->PctFactor2;
          set("lblPct", Format("%s X %s", FloatToStrF(w->CCBPct, TFloatFormat::ffFixed, 15, 2),
                               FloatToStrF(second, TFloatFormat::ffFixed, 15, 2)));
        } else {
          set("lblPct", w->ChargeKind == 2 ? "Reversal" : "CCB Adjustmt");
        }
        set("lblCCB", FormatCurr(kMoneyMask, w->CCB));
        set("lblJFA", FormatCurr(kMoneyMask, w->JFA));
        set("lblCCR", FormatCurr(kMoneyMask, w->CCR));
      }
      break;
    }
    case kPaymentItem:
    // Payments and deposits use the same class and differ in wording. A method outside
    // PaymentCode's range leaves its place in the text empty.
    case kDepositItem: {
      const auto* p = static_cast<const TPaymtItem*>(item);
      set("lblDesc",
          Format(item->Kind == kPaymentItem ? "Payment by %s on %s" : "Deposit paid by %s on %s",
                 PaymentCode(p->PaymentMethod), DayText("d/MM/yyyy", p->DatePaid)));
      break;
    }
    case kAdjustmentItem:
      set("lblDesc", static_cast<const TAdjmtItem*>(item)->Description);
      break;
    case kReleaseItem:
      set("lblDesc",
          Format("Release of deposit paid %s",
                 DayText("d/MM/yyyy", static_cast<const TReleaseItem*>(item)->ReleaseDate)));
      break;
    default:
      break;
  }
}

// Prints the ids the history rows have gathered, so it depends on those rows having run for this
// invoice.
void TInvoiceReportForm::ftrAcctHistBeforePrint() {
  auto* ids = Find<TQRRichText>("qrrichEnrolmentIds");
  if (EnrolmentIds->Empty()) {
    // Clears the text the invoice before may have left in this control.
    ids->SetPlainText("");
  } else {
    // The header names code page 1252, the one RtfEscaped writes. RTF sizes are half points, so
    // fs18 is 9 points and fs16 is 8.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\lang3081\\f0\\fs18"
        "\\b\\ul FaHCSIA Enrolment Ids\\ul0\\b0\\par\\fs16";
    for (const TChildEnrolID* row : *EnrolmentIds) {
      // Tab stops are in twips, 1440 to the inch: 1420 is about 25 mm and 2414 about 43 mm. Each
      // line sets them again because pard resets the paragraph.
      rtf += "\\pard\\tx1420\\tx2414 " + RtfEscaped(row->FirstName) + "\\tab " +
             RtfEscaped(row->CareLabel) + "\\tab " + RtfEscaped(row->EnrolID) + "\\par";
    }
    ids->LoadRichText(rtf + "}");
  }
  Find<TQRLabel>("lblAmtDue")->Caption = Money(CloseBal);
  Find<TQRLabel>("lblOutstandingDebt")->Caption =
      CloseBal >= Currency() ? "Outstanding Debt" : "Credit Balance";
}

// Prints the row at RowIndex - 1, since OnNeedData has already counted it.
void TInvoiceReportForm::subdtlEstFeeRowBeforePrint() {
  const TEstFeeRow* row = EstFeeRows->Items(RowIndex - 1);
  TQRLabel* child = Find<TQRLabel>("lblChildName");
  // Rows of one child follow each other within a week, so the name is shown on the first of them
  // only. The weekly band sets LastChildShown to 0 to start afresh.
  child->Visible = row->ChildID != LastChildShown;
  child->Caption = ChildName(row->ChildID);
  LastChildShown = row->ChildID;
  Find<TQRLabel>("lblAbbrev")->Caption = SessTypeAbbrevs->StringOfData(row->SessTypeID);
  Find<TQRLabel>("lblChgDesc")->Caption = ChargeDescs->StringOfData(row->ChargeID);
  Currency total;
  for (int day = 0; day < kFeeDayCount; ++day) {
    TQRLabel* cell = Find<TQRLabel>(std::string("lbl") + kDayNames[day]);
    // The bit and not the amount decides, so a day with a charge of 0 still prints, while a day
    // without one stays blank and adds nothing.
    cell->Visible = (row->Days & (1u << day)) != 0;
    if (cell->Visible) {
      cell->Caption = FormatCurr(kMoneyMask, row->DayAmounts[static_cast<size_t>(day)]);
      total += row->DayAmounts[static_cast<size_t>(day)];
    }
  }
  Find<TQRLabel>("lblRowTotal")->Caption = FormatCurr(kMoneyMask, total);
}

// Uses the week's merged total instead of adding up printed rows; its Days has a bit for each day
// that some row of the week used.
void TInvoiceReportForm::ftrWeekEstFeesBeforePrint() {
  const TWeekFeeTotal* week = WeekTotals->Items(WeekIndex - 1);
  Currency total;
  for (int day = 0; day < kFeeDayCount; ++day) {
    TQRLabel* cell = Find<TQRLabel>(std::string("lbl") + kDayNames[day] + "Total");
    cell->Visible = (week->Days & (1u << day)) != 0;
    if (cell->Visible) {
      cell->Caption = FormatCurr(kMoneyMask, week->DayAmounts[static_cast<size_t>(day)]);
      total += week->DayAmounts[static_cast<size_t>(day)];
    }
  }
  Find<TQRLabel>("lblWklyChgTotal")->Caption = Money(total);
}

// Runs after the last week. The total is the EstFees stored with the invoice, not a sum of the
// rows above.
void TInvoiceReportForm::ftrEstFeesBeforePrint() {
  lblEstFeesTotal->Caption = Money(EstFees);
  // The last running balance is where the history ended; an invoice without history starts from
  // zero.
  const Currency balance =
      History->Empty() ? Currency() : History->Items(History->Count() - 1)->Balance;
  const Currency sum = balance + EstFees;
  // A sum of exactly zero hides the line. A balance of 80 with fees of 45 asks for 125, while -200
  // with 45 leaves -155 and reads No payment necessary.
  lblPleasePay->Visible = sum != Currency();
  lblPleasePay->Caption = sum > Currency() ? "Please pay " + Money(sum) : "No payment necessary";
}

void TInvoiceReportForm::subdtlInvMsgBeforePrint(bool& printBand) {
  auto* rich = Find<TQRRichText>("qrrichtxtInvoiceMessage");
  if (InvoiceMessage.empty()) {
    rich->SetPlainText("");
  } else {
    // LoadedText turned the message into UTF-8; the rich text control is given Windows-1252 bytes
    // again.
    rich->LoadRichText(Utf8ToWin1252(InvoiceMessage));
  }
  auto* memo = Find<TQRMemo>("mmoYTDAbsences");
  // The memo keeps its lines between invoices, so they are removed before this invoice's absences
  // are added.
  memo->Lines.clear();
  for (auto rs = Query(Format(
           "SELECT ChildID, CumlAbsences FROM AbsencesUsed WHERE InvoiceNo = %d;", InvoiceNo_));
       !rs->Eof(); rs->MoveNext()) {
    memo->Lines.push_back(
        Format("%s - %d", ChildName(Int(rs->Fields()[0])).substr(0, 50), Int(rs->Fields()[1])));
  }
  Find<TQRLabel>("lblYTDAbsencesLabel")->Visible = !memo->Lines.empty();
  // The band prints if it has a message or absences; with neither it is dropped and takes no
  // space.
  printBand = !memo->Lines.empty() || !InvoiceMessage.empty();
}

// Prints only for a family with a note, which the detail band loaded into CustomerNote.
void TInvoiceReportForm::ChildBand1BeforePrint(bool& printBand) {
  auto* memo = Find<TQRMemo>("qrmmoCustInvNote");
  memo->Lines.clear();
  printBand = !CustomerNote.empty();
  if (printBand) {
    memo->Lines = {"------ Customer Note ---------------", CustomerNote};
  }
}

// The names and the reference come from the detail band of the same invoice. A derived layout
// calls this first and then adds its own part of the slip.
void TInvoiceReportForm::InvoiceFooterBeforePrint(bool&) {
  Find<TQRLabel>("lblAccountHolder")->Caption = Format("%s: %s", FamilyName, AccountName);
  lblBPAYCustRef->Caption = BPAYCustRef;
}

}  // namespace qb
