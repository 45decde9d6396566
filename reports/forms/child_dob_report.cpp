#include "reports/forms/child_dob_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

struct Column {
  const char* name;
  const char* caption;
  const char* field;
  double left;
  double width;
};

constexpr Column kColumns[] = {{"ChildName", "Child Name", "ChildName", 0, 230},
                               {"DOB", "Date of Birth", "DOB", 240, 100},
                               {"ChildCRN", "Child CRN", "ChildCRN", 350, 110},
                               {"ChildID", "Child ID", "ChildID", 470, 70},
                               {"AgeYM", "Age", "AgeYM", 550, 150}};

}  // namespace

TChildDOBReport::TChildDOBReport() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("Birthdate");
  adodsChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildren.AddDataField("LastName", DataType::Empty, 50);
  adodsChildren.AddDataField("ChildCRN", DataType::Empty, 10).SetEditMask("000\\-000\\-000L");
  adodsChildren.AddCalcField("ChildName", DataType::VarWChar, 100);
  adodsChildren.AddCalcField("DOB", DataType::Date);
  adodsChildren.AddCalcField("AgeYM", DataType::VarWChar, 15);
  adodsChildren.OnCalcFields = [this](TDataSet& dataSet) { CalcFields(dataSet); };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Child Dates of Birth";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &childrenSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 88);
  AddFormLabel(header, "lblTitle", "Child Dates of Birth", 0, 0, width, 16, true);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 32, 400, 11);
  lblDateLabel = AddFormLabel(header, "lblDateLabel", "", width - 200, 32, 200, 11);
  lblDateLabel->Alignment = TQRAlignment::taRightJustify;
  for (const Column& c : kColumns) {
    AddFormLabel(header, std::string("lbl") + c.name + "Caption", c.caption, c.left, 62, c.width,
                 10, true);
  }
  AddFormLine(header, "lnHeader", 84, width);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    lblDateLabel->Caption = FormatDateTime("d mmmm yyyy", AsAtDay);
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  for (const Column& c : kColumns) {
    AddFormDBText(detail, std::string("dbtxt") + c.name, &childrenSource_, c.field, c.left, 1,
                  c.width);
  }

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
}

TChildDOBReport::~TChildDOBReport() = default;

void TChildDOBReport::CalcFields(TDataSet& dataSet) {
  dataSet.FieldByName("ChildName")
      .SetValue(Variant(dataSet.FieldByName("LastName").AsString() + ", " +
                        dataSet.FieldByName("FirstName").AsString()));
  const int32_t birthDate = dataSet.FieldByName("Birthdate").AsInteger();
  if (birthDate > 0) {
    dataSet.FieldByName("DOB").SetValue(Variant::Date(birthDate));
    dataSet.FieldByName("AgeYM").SetValue(Variant(AgeText(birthDate, AsAtDay, 1)));
  } else {
    dataSet.FieldByName("DOB").SetValue(Variant::Null());
    dataSet.FieldByName("AgeYM").SetValue(Variant::Null());
  }
}

}  // namespace qb
