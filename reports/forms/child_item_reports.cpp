#include "reports/forms/child_item_reports.h"

#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/trim.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr int kNameChars = 50;
constexpr int kChildNameChars = 60;
constexpr int kValueChars = 50;
constexpr int32_t kChecklistYes = 1;
constexpr int32_t kChecklistNo = 2;

// A stored checklist value as printed: 1 yes, 2 no, anything else blank.
std::string ChecklistText(int32_t value) {
  switch (value) {
    case kChecklistYes:
      return "TRUE";
    case kChecklistNo:
      return "FALSE";
    default:
      return {};
  }
}

}  // namespace

TChildItemReportBase::TChildItemReportBase() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("FirstName", DataType::Empty, kNameChars);
  adodsChildren.AddDataField("LastName", DataType::Empty, kNameChars);
  adodsChildren.AddCalcField("ChildName", DataType::VarWChar, kChildNameChars);
  adodsChildren.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("ChildName")
        .SetValue(Variant(dataSet.FieldByName("LastName").AsString() + ", " +
                          dataSet.FieldByName("FirstName").AsString()));
  };
  QuickRep1->ReportTitle = "Report Title";
}

TChildItemReportBase::~TChildItemReportBase() = default;

void TChildItemReportBase::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &childrenSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 76);
  lblTitle = AddFormLabel(header, "lblTitle", "", 0, 0, width - 130, 16, true);
  AddPageNumber(header, width);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 32, 400, 11);
  lblDate = AddFormLabel(header, "lblDate", "", width - 200, 32, 200, 11);
  lblDate->Alignment = TQRAlignment::taRightJustify;
  AddFormLine(header, "lnHeader", 72, width);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTitle->Caption = QuickRep1->ReportTitle;
    lblServiceName->Caption = ServiceName;
    lblDate->Caption = FormatDateTime("d/mm/yyyy", ReportDate);
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  AddFormDBText(detail, "dbtxtChildName", &childrenSource_, "ChildName", 0, 1, 300);
  AddFormDBText(detail, "dbtxtOptionValue", &childrenSource_, "OptionValue", 320, 1, width - 320);
}

TChildInfoReport::TChildInfoReport() {
  adodsChildStringOptionValues.AddDataField("ValueID");
  adodsChildStringOptionValues.AddDataField("OptionValue", DataType::Empty, kValueChars);
  adodsChildStringOptions.AddDataField("ChildID");
  adodsChildStringOptions.AddDataField("ValueID");
  adodsChildStringOptions.AddLookupField("OptionValue", DataType::VarWChar, kValueChars, "ValueID",
                                         &adodsChildStringOptionValues, "ValueID", "OptionValue");
  adodsChildren.AddLookupField("OptionValue", DataType::VarWChar, kValueChars, "ChildID",
                               &adodsChildStringOptions, "ChildID", "OptionValue");
  BuildLayout();
  QuickRep1->FindBand("DetailBand1")->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    printBand = !OnlyWithValue || !adodsChildren.FieldByName("OptionValue").IsNull();
  };
}

TChildChecklistReportForm::TChildChecklistReportForm() {
  adodsChildrenBooleanOption.AddDataField("ChildID");
  adodsChildrenBooleanOption.AddDataField("OptionValue");
  // The stored number, not a Boolean: "no" is stored as 2, which would read
  // as true.
  TField& value =
      adodsChildren.AddLookupField("OptionValue", DataType::Integer, 0, "ChildID",
                                   &adodsChildrenBooleanOption, "ChildID", "OptionValue");
  value.OnGetText = [](const TField& sender, std::string& text, bool) {
    if (sender.IsNull()) {
      text = "<not set>";
      return;
    }
    text = ChecklistText(sender.Value().AsInteger());
    if (Trim(text).empty()) {
      text = "not set";
    }
  };
  BuildLayout();
}

}  // namespace qb
