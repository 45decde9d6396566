/*
 * Lays out the payment slip variants of the invoice report, each on the footer band of a shared
 * base form. CreateInvoiceReportForm picks the class, and its constructor places the labels,
 * lines, tick boxes and pictures once. The before-print methods then set what depends on the
 * invoice's payment values. The extended variants inherit a whole layout and only apply a
 * different look to it.
 */
#include "invoicelib/invoice_layouts.h"

#include <QFont>
#include <QPainter>

#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr const char* kDirectCredit = "Direct Credit payments may be made to BSB %s A/C %s";

// Our own plain artwork for the BPAY box: framed lines of text.
QImage FramedText(const QStringList& lines, int width, int height, bool bold) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 2));
  // Inset from the image's edges so that the 2-pixel pen is not cut off.
  painter.drawRect(1, 1, width - 3, height - 3);
  QFont font(QStringLiteral("Arial"));
  // Bold text is sized for a single line at half the height. Other text shares the height among
  // its lines plus two spare ones, which leaves room for wrapping: 3 lines in 140 pixels get 140 /
  // 5 = 28 pixels each.
  font.setPixelSize(bold ? height / 2 : height / (lines.size() + 2));
  font.setBold(bold);
  painter.setFont(font);
  painter.drawText(QRect(6, 4, width - 12, height - 8), Qt::AlignCenter | Qt::TextWordWrap,
                   lines.join(QLatin1Char('\n')));
  return image;
}

}  // namespace

TInvoiceReportStandard::TInvoiceReportStandard(QObject* owner) : TInvoiceReportForm(owner) {
  Label(InvoiceFooter, "lblDatePaid", "Date Paid:", 125, 20, 20, 9);
  Line(InvoiceFooter, "shpDatePaidLine", 145, 24, 45);
  lblEFTPaymtInstructions = Label(InvoiceFooter, "lblEFTPaymtInstructions", "", 0, 34, 190, 9);
}

void TInvoiceReportStandard::QuickRep1BeforePrint(bool& printReport) {
  // The base method runs first, so that it cannot overwrite what is set after it; the other
  // before-print methods keep the same order.
  TInvoiceReportForm::QuickRep1BeforePrint(printReport);
  PackTickBoxes((PaymentOptions & kPayEFT) != 0, "EFT");
}

void TInvoiceReportStandard::InvoiceFooterBeforePrint(bool& printBand) {
  TInvoiceReportForm::InvoiceFooterBeforePrint(printBand);
  const bool eft = (PaymentOptions & kPayEFT) != 0;
  // The instruction line follows HasDirectCredit, while the customer reference follows the EFT
  // option, so the two are decided separately.
  lblEFTPaymtInstructions->Visible = HasDirectCredit();
  lblEFTPaymtInstructions->Caption = Format(kDirectCredit, BSB, AccountNo);
  lblBPAYCustRefLabel->Visible = eft;
  lblBPAYCustRef->Visible = eft;
}

TInvoiceReportExtend::TInvoiceReportExtend(QObject* owner) : TInvoiceReportStandard(owner) {
  ApplyExtendedLook();
}

TInvoiceReportCreditCard::TInvoiceReportCreditCard(QObject* owner) : TInvoiceReportForm(owner) {
  TQRCustomBand* b = InvoiceFooter;
  b->Height = Mm(66);
  // Kept because InvoiceFooterBeforePrint may shorten the band and needs this value to restore it.
  fullSlipHeight_ = b->Height;
  Find<TQRLabel>("lblAmount")->Caption = "Amount Paid";
  // Captions are indexed from 0 but PlaceTickBox counts from 1, so index 3 here and box 4 below
  // belong together.
  lblTickCaptions[3]->Caption = "Credit Card";
  PlaceTickBox(4, 20, 20);
  // The other three boxes go to 62, 90 and 118.
  for (int i = 0; i < 3; ++i) {
    PlaceTickBox(i + 1, 62 + 28 * i, 20);
  }
  Label(b, "lblCardNbr", "Card Nbr:", 0, 27, 20, 9);
  for (int i = 0; i < 16; ++i) {
    // Sixteen digit boxes in groups of four: each step is 5, with 2 more after every fourth box.
    // The fourth box (i = 3) starts at 35 and the fifth (i = 4) at 42 instead of 40.
    b->Add<TQRShape>("shpCardDigit" + std::to_string(i + 1), Mm(20 + 5 * i + 2 * (i / 4)), Mm(27),
                     Mm(4.5), Mm(5));
  }
  b->Add<TQRCheckBox>("chkMastercard", Mm(120), Mm(27), Mm(3.5), Mm(3.5));
  Label(b, "lblMastercard", "MASTERCARD", 125, 27, 25, 9);
  b->Add<TQRCheckBox>("chkVisa", Mm(155), Mm(27), Mm(3.5), Mm(3.5));
  Label(b, "lblVisa", "VISA", 160, 27, 20, 9);
  Label(b, "lblExpiryDate", "Expiry Date:", 0, 35, 22, 9);
  Line(b, "shpExpiryMonth", 22, 39, 10);
  Label(b, "lblExpirySlash", "/", 33, 35, 3, 9);
  Line(b, "shpExpiryYear", 36, 39, 10);
  Label(b, "lblCVV", "CVV", 60, 35, 10, 9);
  for (int i = 0; i < 3; ++i) {
    b->Add<TQRShape>("shpCVV" + std::to_string(i + 1), Mm(70 + 5 * i), Mm(35), Mm(4.5), Mm(5));
  }
  const char* boxes[][2] = {{"shpCardholder", "CARDHOLDERS NAME (Please Print)"},
                            {"shpSignature", "SIGNATURE"},
                            {"shpCardDate", "DATE"}};
  const double lefts[] = {0, 80, 150};
  const double widths[] = {78, 68, 40};
  for (int i = 0; i < 3; ++i) {
    b->Add<TQRShape>(boxes[i][0], Mm(lefts[i]), Mm(43), Mm(widths[i]), Mm(12));
    // Adding 3 skips the "shp" prefix, so "shpSignature" gives the label name "lblSignature".
    // Names in this table must keep a three-letter prefix.
    Label(b, std::string("lbl") + (boxes[i][0] + 3), boxes[i][1], lefts[i] + 1, 43.5, widths[i] - 2,
          7);
  }
  Label(b, "lblCardDateSlashes", "/        /", 160, 48, 25, 9);
  // The direct credit rows are placed lowest, so the band can be cut off above them when they are
  // not wanted.
  lblEFTPaymtInstructions = Label(b, "lblEFTPaymtInstructions", "", 0, 57, 190, 9);
  lblBPAYCustRefLabel->SetBounds(Mm(0), Mm(62), Mm(30), Mm(4.5));
  lblBPAYCustRef->SetBounds(Mm(30), Mm(62), Mm(40), Mm(4.5));
}

void TInvoiceReportCreditCard::QuickRep1BeforePrint(bool& printReport) {
  TInvoiceReportForm::QuickRep1BeforePrint(printReport);
  PackTickBoxes((PaymentOptions & kPayEFT) != 0, "EFT");
}

void TInvoiceReportCreditCard::InvoiceFooterBeforePrint(bool& printBand) {
  TInvoiceReportForm::InvoiceFooterBeforePrint(printBand);
  const bool credit = HasDirectCredit();
  lblEFTPaymtInstructions->Visible = credit;
  lblEFTPaymtInstructions->Caption = Format(kDirectCredit, BSB, AccountNo);
  lblBPAYCustRefLabel->Visible = credit;
  lblBPAYCustRef->Visible = credit;
  // Without direct credit the band ends where the instruction line would start, leaving no blank
  // strip. The height is set in both cases, since an earlier run may have shortened it.
  InvoiceFooter->Height = credit ? fullSlipHeight_ : lblEFTPaymtInstructions->Top;
}

TInvoiceReportExtendCC::TInvoiceReportExtendCC(QObject* owner) : TInvoiceReportCreditCard(owner) {
  ApplyExtendedLook();
}

TInvoiceReportBPAY::TInvoiceReportBPAY(QObject* owner, bool creditCard)
    : TInvoiceReportForm(owner) {
  TQRCustomBand* b = InvoiceFooter;
  b->Height = Mm(60);
  auto* box = b->Add<TQRShape>("shpBPAYBox", 0, Mm(20), Mm(100), Mm(16));
  box->PenWidth = 2;
  auto* logo = b->Add<TQRImage>("imgBPAYLogo", Mm(2), Mm(21), Mm(18), Mm(14));
  // Drawn at 10 pixels per millimetre of its frame (180 by 140 for 18 by 14), so stretching does
  // not distort it. The two pictures below keep the same ratio and must be changed together with
  // their frames.
  logo->Picture = FramedText({QStringLiteral("BPAY")}, 180, 140, true);
  logo->Stretch = true;
  Label(b, "lblBillerCodeCaption", "Biller Code:", 24, 22, 22, 9, true);
  auto* biller = Label(b, "lblBillerCode", "", 46, 22, 40, 9, true);
  biller->Font.Color = kRed;
  Label(b, "lblRefCaption", "Ref:", 24, 28, 22, 9, true);
  // The box has its own "Ref:" caption, so this label is switched off and only the reference value
  // is moved into the box.
  lblBPAYCustRefLabel->Visible = false;
  lblBPAYCustRefLabel->Enabled = false;
  lblBPAYCustRef->SetBounds(Mm(46), Mm(28), Mm(50), Mm(4.5));
  lblBPAYCustRef->Font.Color = kRed;
  // The %1 becomes ", credit card" or nothing, giving "debit, credit card or transaction account"
  // or "debit or transaction account".
  QStringList wording{QStringLiteral("Telephone & Internet Banking - BPAY\u00AE"),
                      QStringLiteral("Contact your bank or financial institution to make this "
                                     "payment from your cheque, savings, debit%1 or transaction "
                                     "account.")
                          .arg(creditCard ? QStringLiteral(", credit card") : QString()),
                      QStringLiteral("More info: www.bpay.com.au")};
  auto* words = b->Add<TQRImage>("imgBPAYWording", 0, Mm(37), Mm(100), Mm(14));
  words->Picture = FramedText(wording, 1000, 140, false);
  words->Stretch = true;
  auto* mark = b->Add<TQRImage>("imgBPAYTradeMark", 0, Mm(52), Mm(100), Mm(6));
  mark->Picture = FramedText(
      {QStringLiteral("\u00AE Registered to BPAY Pty Ltd ABN 69 079 137 518")}, 1000, 60, false);
  mark->Stretch = true;
  Find<TQRLabel>("lblAmount")->Caption = "Amount Paid:";
  Find<TQRLabel>("lblPaidBy")->SetBounds(Mm(110), Mm(20), Mm(20), Mm(4.5));
  lblTickCaptions[2]->Caption = "BPAY";
  // Stacks the boxes at 20, 26, 32 and 38, clear of the date line at 46.
  for (int i = 0; i < 4; ++i) {
    PlaceTickBox(i + 1, 130, 20 + 6 * i);
  }
  Label(b, "lblDatePaid", "Date Paid:", 110, 46, 20, 9);
  Line(b, "shpDatePaidLine", 130, 50, 60);
}

void TInvoiceReportBPAY::QuickRep1BeforePrint(bool& printReport) {
  TInvoiceReportForm::QuickRep1BeforePrint(printReport);
  // Passes true whatever PaymentOptions holds, unlike the other layouts, which test kPayEFT.
  PackTickBoxes(true, "BPAY");
}

void TInvoiceReportBPAY::InvoiceFooterBeforePrint(bool& printBand) {
  TInvoiceReportForm::InvoiceFooterBeforePrint(printBand);
  // Finds the label by the name given in the constructor, so both strings must stay equal.
  Find<TQRLabel>("lblBillerCode")->Caption = BPAYBiller;
}

TInvoiceReportBPAYCC::TInvoiceReportBPAYCC(QObject* owner) : TInvoiceReportBPAY(owner, true) {}

// The submit flag is tested first and outranks BPAY: with it set, option 3 gives
// TInvoiceReportExtend. bpayCreditCard matters only for option 3 without that flag, and an option
// other than 2 or 3 gets the standard slip.
TInvoiceReportForm* CreateInvoiceReportForm(QObject* owner, int32_t paymentSlipOption,
                                            bool bpayCreditCard, bool onlySubmitInvoicedAttRecs) {
  if (onlySubmitInvoicedAttRecs) {
    if (paymentSlipOption == 2) {
      return new TInvoiceReportExtendCC(owner);
    }
    return new TInvoiceReportExtend(owner);
  }
  if (paymentSlipOption == 2) {
    return new TInvoiceReportCreditCard(owner);
  }
  if (paymentSlipOption == 3) {
    return bpayCreditCard ? new TInvoiceReportBPAYCC(owner) : new TInvoiceReportBPAY(owner);
  }
  return new TInvoiceReportStandard(owner);
}

}  // namespace qb
