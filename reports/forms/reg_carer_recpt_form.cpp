/*
 * Lays out the receipt once, in the constructor, and fills in its texts and pictures each time the
 * report is prepared. The weekly charges drive the detail band, while the names come through
 * lookups into the other two data sets, so these need their rows when the report runs. A loop
 * places the controls twice, half a page apart, and keeps pointers to those whose content the
 * creator supplies. BeforeReport copies the creator's fields into them, so the fields must be set
 * before printing starts.
 */
#include "reports/forms/reg_carer_recpt_form.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// Half a minute as a fraction of an hour, 0.5 / 60, because charged hours are decimal.
constexpr double kHalfMinute = 0.008333333;
constexpr const char* kLogo = ":/reports/receipt_logo.png";
constexpr const char* kSignatureFile = "signature.bmp";

// Columns of a copy, from its left edge.
constexpr double kNameLeft = 0;
// The column heads and the cells share these edges, so a change here moves both. The from date is
// 64 wide at 150 and ends at 214, just before the to date at 215.
constexpr double kFromLeft = 150;
constexpr double kToLeft = 215;
constexpr double kHoursLeft = 285;
constexpr double kMinsLeft = 335;
constexpr double kFeeLeft = 385;
constexpr double kFeeWidth = 110;

}  // namespace

// Adding the half minute before truncating keeps 7.995 hours from printing as 7 hours 60 minutes:
// 8.0033 truncates to 8, and -0.005 * 60 = -0.3 rounds to 0 minutes. An ordinary 7.75 gives 7
// hours and 0.75 * 60 = 45 minutes.
TCareTime CareTimeOf(double chargedHours) {
  TCareTime t;
  t.Hours = static_cast<int>(std::trunc(chargedHours + kHalfMinute));
  // The difference is slightly negative after a carry to the next hour. Half to even is the
  // default mode that nearbyint follows.
  t.Mins = static_cast<int>(std::nearbyint((chargedHours - t.Hours) * 60));
  return t;
}

TRegCarerRecptForm::TRegCarerRecptForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsAccountNames.AddDataField("ParentID", DataType::Integer);
  adodsAccountNames.AddDataField("AccountName", DataType::Empty, 50);
  adodsChildren.AddDataField("ChildID", DataType::Integer);
  adodsChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildren.AddDataField("LastName", DataType::Empty, 50);
  // The weekly charges look this field up by ChildID, so the joined name is built in one place.
  // Its 101 characters hold two names of 50 and the space.
  adodsChildren.AddCalcField("FullName", DataType::VarWChar, 101);
  adodsChildren.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("FullName")
        .SetValue(Variant(dataSet.FieldByName("FirstName").AsString() + " " +
                          dataSet.FieldByName("LastName").AsString()));
  };

  TDataSet& charges = adodsWklyChgs;
  for (const char* name : {"ParentID", "LocationID", "CareType", "ChildID"}) {
    charges.AddDataField(name, DataType::Integer);
  }
  // The week's days are stored as integer day numbers. This changes the text they show, while
  // calculations still read the number.
  const auto dayText = [](const TField& field, std::string& text, bool) {
    text = FormatDateTime("d/mm/yy", field.AsInteger());
  };
  charges.AddDataField("WeekEnd", DataType::Integer).OnGetText = dayText;
  charges.AddDataField("SumOfChgStdHrs", DataType::Double);
  charges.AddDataField("SumOfTotalFee", DataType::Currency).SetCurrency(true);
  // The charges hold just the ids of family and child. These lookups fetch the names for printing,
  // matching ParentID and ChildID against the other data sets.
  charges.AddLookupField("AccountName", DataType::VarWChar, 50, "ParentID", &adodsAccountNames,
                         "ParentID", "AccountName");
  charges.AddLookupField("FullName", DataType::VarWChar, 101, "ChildID", &adodsChildren, "ChildID",
                         "FullName");
  charges.AddCalcField("Hours", DataType::Integer);
  // Two digits, so that 5 minutes print as 05 beside the hours.
  charges.AddCalcField("Mins", DataType::Integer).SetDisplayFormat("00");
  charges.AddCalcField("StartOfWeek", DataType::Integer).OnGetText = dayText;
  charges.OnCalcFields = [](TDataSet& dataSet) {
    const TCareTime t = CareTimeOf(dataSet.FieldByName("SumOfChgStdHrs").AsFloat());
    dataSet.FieldByName("Hours").SetValue(Variant(t.Hours));
    dataSet.FieldByName("Mins").SetValue(Variant(t.Mins));
    // WeekEnd is the Sunday, so six days earlier is the Monday of the same week.
    dataSet.FieldByName("StartOfWeek")
        .SetValue(Variant(dataSet.FieldByName("WeekEnd").AsInteger() - 6));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Registered Care Receipt";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  rep.DataSet = &wklyChgsSource_;
  // The width between the margins, halved so that each copy gets the same space.
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  const double half = width / 2;
  // Copy 0 starts at the left margin and copy 1 at the middle: a left of 150 becomes half + 150 on
  // the duplicate.
  const auto at = [half](int copy, double left) { return copy * half + left; };
  // Adds 1 or 2 to the base name, as in imgLogo1 and imgLogo2, to keep the two copies' controls
  // apart.
  const auto name = [](const char* base, int copy) { return base + std::to_string(copy + 1); };

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 150);
  // A new group starts when ParentID changes, so a family's rows must stand together or the family
  // gets several receipts. The header is reprinted when a long family runs on to another page.
  auto* group = rep.AddGroup("GroupHeaderBand1", 78, "adodsWklyChgs.ParentID");
  group->ReprintOnNewPage = true;
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  // The band has no controls. It is there for its AfterPrint, which ends the family's page.
  TQRCustomBand* groupFooter = group->AddFooterBand("GroupFooterBand1", 8);
  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 130);
  const QImage logo(QString::fromUtf8(kLogo));
  for (int copy = 0; copy < 2; ++copy) {
    auto* image = header->Add<TQRImage>(name("imgLogo", copy), at(copy, 0), 0, 56, 56);
    image->Picture = logo;
    image->Stretch = true;
    AddFormLabel(header, name("lblReceiptFor", copy), "Receipt for", at(copy, 70), 6, 300, 12);
    AddFormLabel(header, name("lblRegisteredCare", copy), "Registered Child Care", at(copy, 70), 26,
                 300, 14, true);
    AddFormLabel(header, name("lblCarersDetails", copy), "Carer's Details", at(copy, 0), 70, 200,
                 10, true);
    AddFormLabel(header, name("lblName", copy), "Name", at(copy, 0), 90, 140);
    // The caption stays empty until BeforeReport fills it, as with the other controls kept in the
    // member arrays.
    serviceNames_[copy] =
        AddFormLabel(header, name("lblServiceName", copy), "", at(copy, 150), 90, half - 160);
    AddFormLabel(header, name("lblAddress", copy), "Address", at(copy, 0), 108, 140);
    addresses_[copy] =
        AddFormLabel(header, name("lblServiceAddress", copy), "", at(copy, 150), 108, half - 160);
    AddFormLabel(header, name("lblCarerRef", copy), "Carer Reference Number", at(copy, 0), 126,
                 145);
    refNos_[copy] =
        AddFormLabel(header, name("lblCarerRefNo", copy), "", at(copy, 150), 126, half - 160);

    AddFormLabel(group, name("lblReceivedFrom", copy), "Received from", at(copy, 0), 4, 140, 10,
                 true);
    AddFormDBText(group, name("dbtxtAccountName", copy), &wklyChgsSource_, "AccountName",
                  at(copy, 150), 4, half - 160);
    AddFormLabel(group, name("lblCareDetails", copy), "Care Details", at(copy, 0), 24, 140, 10,
                 true);
    AddFormLabel(group, name("lblChildName", copy), "Child's full name", at(copy, kNameLeft), 44,
                 kFromLeft - 5, 9, true);
    AddFormLabel(group, name("lblWeekOfCare", copy), "Week of care", at(copy, kFromLeft), 40, 130,
                 9, true);
    AddFormLabel(group, name("lblFromMonday", copy), "from (Monday)", at(copy, kFromLeft), 56, 64,
                 8);
    AddFormLabel(group, name("lblToSunday", copy), "to (Sunday)", at(copy, kToLeft), 56, 64, 8);
    AddFormLabel(group, name("lblHoursOfCare", copy), "No. of hours of care", at(copy, kHoursLeft),
                 40, 100, 9, true);
    AddFormLabel(group, name("lblHours", copy), "(hours)", at(copy, kHoursLeft), 56, 45, 8);
    AddFormLabel(group, name("lblMins", copy), "(mins)", at(copy, kMinsLeft), 56, 45, 8);
    AddFormLabel(group, name("lblFee", copy), "Fee this week", at(copy, kFeeLeft), 44, kFeeWidth, 9,
                 true)
        ->Alignment = TQRAlignment::taRightJustify;

    const struct {
      const char* field;
      double left;
      double width;
    } cells[] = {{"FullName", kNameLeft, kFromLeft - 5},
                 {"StartOfWeek", kFromLeft, 64},
                 {"WeekEnd", kToLeft, 64},
                 {"Hours", kHoursLeft, 45},
                 {"Mins", kMinsLeft, 45},
                 {"SumOfTotalFee", kFeeLeft, kFeeWidth}};
    for (const auto& c : cells) {
      TQRDBText* text = AddFormDBText(detail, name((std::string("dbtxt") + c.field).c_str(), copy),
                                      &wklyChgsSource_, c.field, at(copy, c.left), 1, c.width);
      // The fee is recognised by its left edge. Comparing doubles is exact here because both sides
      // come from the same constant.
      if (c.left == kFeeLeft) {
        text->Alignment = TQRAlignment::taRightJustify;
      }
    }

    signatures_[copy] = footer->Add<TQRImage>(name("imgSignature", copy), at(copy, 0), 0, 180, 40);
    signatures_[copy]->Stretch = true;
    AddFormLabel(footer, name("lblCarersSignature", copy), "Carer's signature", at(copy, 0), 44,
                 150, 10, true);
    dates_[copy] = AddFormLabel(footer, name("lblToday", copy), "", at(copy, 250), 44, 100);
    auto* claims = footer->Add<TQRMemo>(name("memClaims", copy), at(copy, 0), 64, half - 20, 34);
    claims->Lines = {
        "Claims for registered care must be lodged within 12 months of the care being provided."};
    claims->WordWrap = true;
    claims->AutoSize = false;
  }
  // These labels differ between the copies, so they are placed outside the loop, the second set
  // starting at half.
  AddFormLabel(footer, "lblOriginal", "Original:", 0, 104, 70, 10, true);
  AddFormLabel(footer, "lblRetained", "retained by payer", 75, 104, 200);
  AddFormLabel(footer, "lblDuplicate", "Duplicate:", half, 104, 70, 10, true);
  AddFormLabel(footer, "lblLodged", "lodged with the", half + 75, 104, 200);
  AddFormLabel(footer, "lblFamilyAssistance", "Family Assistance Office", half + 75, 118, 200);

  // The page is ended once the family's last band is out, so the next family starts on a sheet of
  // its own.
  groupFooter->AfterPrint = [](TQRCustomBand& band, bool printed) {
    if (printed) {
      band.ParentReport()->NewPage();
    }
  };
  rep.BeforePrint = [this](TQuickRep&, bool&) { BeforeReport(); };
}

TRegCarerRecptForm::~TRegCarerRecptForm() = default;

// A signature is printed only when asked for and "signature.bmp" is in the
// folder; a missing file leaves both copies unsigned, without a message.
void TRegCarerRecptForm::BeforeReport() {
  // Stays a null image unless a file is loaded. Assigning it below also removes a picture left
  // from an earlier run.
  QImage signature;
  if (UseSignature) {
    const QString file = QString::fromStdString(SignatureFolder + "/" + kSignatureFile);
    if (QFileInfo::exists(file)) {
      // A file that cannot be read leaves the image null, with the same result as no file.
      signature.load(file);
    }
  }
  for (int copy = 0; copy < 2; ++copy) {
    serviceNames_[copy]->Caption = ServiceName;
    addresses_[copy]->Caption = ServiceAddress;
    refNos_[copy]->Caption = CarerRefNo;
    dates_[copy]->Caption = FormatDateTime("d/mm/yy", Today);
    signatures_[copy]->Picture = signature;
  }
}

}  // namespace qb
