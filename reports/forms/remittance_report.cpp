/*
 * Builds one report from five data sets, each printed as a section with its own groups, columns
 * and totals. The constructor declares the fields and passes a description of each section to
 * AddSection, which creates the bands and their handlers. Before printing, QuickRep1BeforePrint
 * loads the locations and the funding approvals that ApprovalLine uses to label an approval id;
 * both are released after printing. As rows print, lastApprovalId_ carries the approval from the
 * detail to the group footer.
 */
#include "reports/forms/remittance_report.h"

#include <span>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kFundingApprovalsSql = 71184;
constexpr const char* kMoney = "$#,##0.00";
// Ids are cut to this length both when the approvals are loaded and when a row is read. The two
// cuts must agree, or ApprovalLine finds no match for a longer id.
constexpr int kApprovalIdChars = 15;
constexpr double kRowHeight = 17;
constexpr double kAmountLeft = 450;
constexpr double kAmountWidth = 85;

// Day turns a day number into text, Amount is aligned right and Bold sets the font; Text prints
// the field as it is.
enum class ColumnKind { Text, Day, Amount, Bold };

// An empty caption on a section's first column leaves out the column heads of the whole section.
struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
  ColumnKind kind;
};

constexpr Column kEnrolmentColumns[] = {
    {"Enrolment Start Date", "StartDate", 0, 125, ColumnKind::Day},
    {"Enrolment Id", "EnrolmentId", 130, 95, ColumnKind::Text},
    {"Last Name", "LastName", 230, 105, ColumnKind::Text},
    {"First Name", "FirstName", 340, 105, ColumnKind::Text},
    {"Amount", "GSTExclusiveAmount", kAmountLeft, kAmountWidth, ColumnKind::Amount}};
// Used by both the attendance and the service SCCB sections, so a change here shows in both.
constexpr Column kAttendanceColumns[] = {
    {"Week Ended", "WeekEnd", 0, 125, ColumnKind::Day},
    {"Attendance Id", "AttendanceId", 130, 95, ColumnKind::Text},
    {"Last Name", "LastName", 230, 105, ColumnKind::Text},
    {"First Name", "FirstName", 340, 105, ColumnKind::Text},
    {"Amount", "GSTExclusiveAmount", kAmountLeft, kAmountWidth, ColumnKind::Amount}};
constexpr Column kISCaseClaimColumns[] = {
    {"IS Case Id", "CaseId", 0, 110, ColumnKind::Text},
    {"Remittance Description", "RemittanceDescription", 115, 330, ColumnKind::Text},
    {"Amount", "GSTExclusiveAmount", kAmountLeft, kAmountWidth, ColumnKind::Amount}};
// The first column shows the field that AddFields calculates, so this section's data set must have
// PaymentOrRefund.
constexpr Column kMiscPaymentColumns[] = {
    {"", "OrgInvNoPaymtOrRefund", 0, 160, ColumnKind::Bold},
    {"", "RemittanceDescription", 165, 280, ColumnKind::Text},
    {"", "GSTExclusiveAmount", kAmountLeft, kAmountWidth, ColumnKind::Amount}};

double PrintWidth(const TQuickRep& rep) {
  return rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
}

// The data fields of a section and the field "OrgInvNoPaymtOrRefund" when
// it has the two it joins.
void AddFields(TDataSet& data, std::initializer_list<const char*> names) {
  bool paymentOrRefund = false;
  for (const char* name : names) {
    const std::string field = name;
    if (field == "GSTExclusiveAmount") {
      data.AddDataField(field, DataType::Currency).SetDisplayFormat(kMoney);
    } else {
      data.AddDataField(field);
    }
    // Only PaymentOrRefund is tested, so a list that names it must also name
    // OrganisationInvoiceNumber, which the calculation reads.
    paymentOrRefund = paymentOrRefund || field == "PaymentOrRefund";
  }
  if (!paymentOrRefund) {
    return;
  }
  // A row with "Payment" and "1234" shows "Payment 1234". Data sets without PaymentOrRefund do not
  // get this field.
  data.AddCalcField("OrgInvNoPaymtOrRefund", DataType::VarWChar, 300);
  data.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("OrgInvNoPaymtOrRefund")
        .SetValue(Variant(d.FieldByName("PaymentOrRefund").AsString() + " " +
                          d.FieldByName("OrganisationInvoiceNumber").AsString()));
  };
}

// The sum is tied to the section through Master. It keeps running unless the caller sets
// ResetAfterPrint, which is what separates a group total from a section total.
TQRExpr* AddAmountSum(TQRCustomBand* band, const std::string& name, TQRSubDetail* section,
                      const std::string& dataSet, double top) {
  auto* sum = band->Add<TQRExpr>(name, kAmountLeft, top, kAmountWidth, 18);
  sum->Expression = "SUM(" + dataSet + ".GSTExclusiveAmount)";
  sum->Mask = kMoney;
  sum->Master = section;
  sum->AutoSize = false;
  sum->Font.Bold = true;
  sum->Alignment = TQRAlignment::taRightJustify;
  return sum;
}

}  // namespace

// One section: its group on a field, what its group header shows (a fixed
// heading with the row's approval, or the heading and description fields),
// its columns and its total's caption.
struct TRemittanceReportForm::Section {
  // Forms part of the name of each band and control of the section, so it must differ between
  // sections.
  const char* name;
  const char* groupField;
  // When set, the group header shows this text with the approval line, and the two fields below
  // are not used. When null, headingField must be given, while descriptionField may still be null.
  const char* heading;
  const char* headingField;
  const char* descriptionField;
  std::span<const Column> columns;
  const char* totalCaption;
};

TRemittanceReportForm::TRemittanceReportForm(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  // The fields are declared before the bands are built, since the sections' controls and
  // expressions refer to them by name.
  AddFields(adodsEnrolments,
            {"CCBApprovalId", "GSTExclusiveAmount", "EnrolmentId", "ClearingNumber",
             "OrganisationInvoiceNumber", "RemittanceDescription", "PaymentOrRefund", "ChildID",
             "StartDate", "FirstName", "LastName"});
  AddFields(adodsAttendances,
            {"CCBApprovalId", "GSTExclusiveAmount", "AttendanceId", "ClearingNumber",
             "OrganisationInvoiceNumber", "RemittanceDescription", "PaymentOrRefund", "ChildID",
             "WeekEnd", "FirstName", "LastName"});
  AddFields(adodsServiceSCCB,
            {"CCBApprovalId", "GSTExclusiveAmount", "AttendanceId", "ClearingNumber",
             "OrganisationInvoiceNumber", "RemittanceDescription", "ChildID", "WeekEnd",
             "FirstName", "LastName"});
  AddFields(adodsISCaseClaims,
            {"WeekEnd", "CCBApprovalId", "GSTExclusiveAmount", "RemittanceDescription", "CaseId"});
  AddFields(adodsMiscPaymts, {"CCBApprovalId", "GSTExclusiveAmount", "PaymentOrRefund",
                              "OrganisationInvoiceNumber", "RemittanceDescription"});

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Remittances Report";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.Options.FirstPageHeader = true;
  rep.Options.LastPageFooter = true;
  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
  // The lookups serve one run and are loaded afresh by the next.
  rep.AfterPrint = [this](TQuickRep&) {
    approvals_.reset();
    locations_.reset();
  };
  const double width = PrintWidth(rep);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 74);
  AddFormLabel(header, "lblTitle", rep.ReportTitle, 0, 0, 300, 14, true);
  AddPageNumber(header, width);
  lblPrintTime = AddFormLabel(header, "lblPrintTime", "", width - 200, 20, 200, 9);
  lblPrintTime->Font.Italic = true;
  lblPrintTime->Alignment = TQRAlignment::taRightJustify;
  lblCriteria = AddFormLabel(header, "lblCriteria", "", 0, 30, 300, 11);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 50, 400, 11, true);
  AddFormLine(header, "lnHeader", 70, width);
  // Runs for each page header, so the time shown is that at which the page was prepared. The texts
  // may be set after construction.
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblPrintTime->Caption = DateTimeText12(Now());
    lblCriteria->Caption = criteriaText_;
    lblServiceName->Caption = serviceName_;
  };

  AddSection({"Enrolments", "OrganisationInvoiceNumber", nullptr, "OrgInvNoPaymtOrRefund",
              "RemittanceDescription", kEnrolmentColumns, "Total for Enrolments"},
             enrolmentsSource_);
  AddSection({"Attendances", "OrganisationInvoiceNumber", nullptr, "OrgInvNoPaymtOrRefund",
              "RemittanceDescription", kAttendanceColumns, "Total for Attendances"},
             attendancesSource_);
  // This data set has no PaymentOrRefund and so no joined field; the invoice number alone is the
  // heading.
  AddSection({"ServiceSCCB", "OrganisationInvoiceNumber", nullptr, "OrganisationInvoiceNumber",
              nullptr, kAttendanceColumns, "Total for Service SCCB"},
             serviceSCCBSource_);
  // This section and the next group by approval, under a fixed heading that carries the approval
  // line.
  AddSection({"ISCaseClaims", "CCBApprovalId", "IS Case Claims", nullptr, nullptr,
              kISCaseClaimColumns, "Total for IS Case Claims"},
             isCaseClaimsSource_);
  AddSection({"MiscPaymts", "CCBApprovalId", "Other Payments not categorised above", nullptr,
              nullptr, kMiscPaymentColumns, "Total for Other Payments"},
             miscPaymtsSource_);
}

TRemittanceReportForm::~TRemittanceReportForm() = default;

void TRemittanceReportForm::SetCriteriaText(const std::string& text) {
  // Longer text is cut to 80 characters when it is set, not when it is printed.
  criteriaText_ = CutToChars(text, 80);
}

void TRemittanceReportForm::SetServiceName(const std::string& name) {
  serviceName_ = CutToChars(name, 50);
}

// The description is a temporary of the call, so the handlers below must not hold a reference to
// it. They capture the data set, which belongs to the form, and copies of what else they need.
void TRemittanceReportForm::AddSection(const Section& s, TQRDataSetSource& source) {
  TQuickRep& rep = *QuickRep1;
  TDataSet& data = source.DataSet();
  const std::string name = s.name;
  const double width = PrintWidth(rep);

  TQRSubDetail* section = rep.AddSubDetail("subdtl" + name, kRowHeight);
  section->DataSet = &source;

  // Heads stand at 24 below the group's top, so a group with them is 44 high and one without them
  // 26. The section needs at least one column for this test.
  const bool columnHeads = *s.columns.front().caption != '\0';
  // A change in the group field starts a new group, so the rows must be ordered by it or one
  // invoice or approval is split into several totals.
  TQRGroup* group =
      rep.AddGroup("grphdr" + name, columnHeads ? 44 : 26, data.Name() + "." + s.groupField);
  group->Master = section;
  if (s.heading) {
    AddFormLabel(group, "lbl" + name + "Heading", s.heading, 0, 4, 240, 10, true)->Font.Underline =
        true;
    TQRLabel* approval = AddFormLabel(group, "lbl" + name + "Approval", "", 245, 4, 290);
    // Reads the approval from the data set's current row as the header is about to print.
    group->BeforePrint = [this, approval, &data](TQRCustomBand&, bool&) {
      approval->Caption =
          ApprovalLine(CutToChars(data.FieldByName("CCBApprovalId").AsString(), kApprovalIdChars));
    };
  } else {
    AddFormDBText(group, "dbtxt" + name + "Heading", &source, s.headingField, 0, 4, 250, 10, true)
        ->Font.Underline = true;
    if (s.descriptionField) {
      AddFormDBText(group, "dbtxt" + name + "Description", &source, s.descriptionField, 255, 4,
                    width - 255, 10, true);
    }
  }

  for (const Column& c : s.columns) {
    // A copy, because the day handler below outlives this pass of the loop.
    const std::string field = c.field;
    if (columnHeads) {
      TQRLabel* head =
          AddFormLabel(group, "lbl" + name + field, c.caption, c.left, 24, c.width, 9, true);
      if (c.kind == ColumnKind::Amount) {
        head->Alignment = TQRAlignment::taRightJustify;
      }
    }
    TQRDBText* text = AddFormDBText(section, "dbtxt" + name + field, &source, field, c.left, 1,
                                    c.width, 9, c.kind == ColumnKind::Bold);
    if (c.kind == ColumnKind::Amount) {
      text->Alignment = TQRAlignment::taRightJustify;
    } else if (c.kind == ColumnKind::Day) {
      // The field holds a day number, so its text is replaced as it prints.
      text->OnPrint = [&data, field](TQRDBText&, std::string& value) {
        value = DayNoToText(data.FieldByName(field).AsInteger());
      };
    }
  }
  // Remembers the approval of the row being printed. By the time the group footer prints, the data
  // set may already stand on a row of the next group.
  section->BeforePrint = [this, &data](TQRCustomBand&, bool&) {
    lastApprovalId_ = CutToChars(data.FieldByName("CCBApprovalId").AsString(), kApprovalIdChars);
  };

  TQRCustomBand* groupFooter = group->AddFooterBand("grpftr" + name, 24);
  TQRLabel* approval = AddFormLabel(groupFooter, "lbl" + name + "FooterApproval", "", 0, 4, 330);
  AddFormLabel(groupFooter, "lbl" + name + "GroupTotal", "Total", 335, 4, 100, 10, true);
  // Resetting after each footer makes the next group's total start from zero.
  AddAmountSum(groupFooter, "qrexpr" + name + "GroupTotal", section, data.Name(), 4)
      ->ResetAfterPrint = true;
  groupFooter->BeforePrint = [this, approval](TQRCustomBand&, bool&) {
    approval->Caption = ApprovalLine(lastApprovalId_);
  };
  // Cleared so that an approval cannot carry over to a later footer; an empty id prints as an
  // empty line.
  groupFooter->AfterPrint = [this](TQRCustomBand&, bool) { lastApprovalId_.clear(); };

  TQRCustomBand* footer = section->AddFooterBand("ftr" + name, 34);
  AddFormLine(footer, "ln" + name + "Total", 2, width);
  AddFormLabel(footer, "lbl" + name + "Total", s.totalCaption, 220, 8, 225, 10, true);
  // Without a reset this sum runs on through the groups and gives the section's total.
  AddAmountSum(footer, "qrexpr" + name + "Total", section, data.Name(), 8);
}

void TRemittanceReportForm::QuickRep1BeforePrint() {
  // ApprovalLine uses the locations whenever it finds an approval, so both lists must be loaded
  // before the first band prints.
  locations_ = LoadLocations(gateway_);
  approvals_ = std::make_unique<TShortStringList>();
  // The list deletes the TRemittanceFunding objects added below, so resetting approvals_ frees
  // them too.
  approvals_->SetOwnsItemObjects(true);
  std::unique_ptr<Recordset> funding = gateway_.GetRecordset(LoadStr(kFundingApprovalsSql));
  for (; !funding->Eof(); funding->MoveNext()) {
    const int32_t careType = funding->Fields()["CareType"].AsInteger();
    // An approval without a care type gets no entry, so its line prints with empty brackets.
    if (careType == 0) {
      continue;
    }
    const auto& id = funding->Fields()["CCBApprovalId"];
    // A null id is stored as an empty string, which is never matched because ApprovalLine returns
    // early for an empty id.
    approvals_->AddObject(
        CutToChars(id.IsNull() ? std::string() : id.AsString(), kApprovalIdChars),
        new TRemittanceFunding(funding->Fields()["LocationID"].AsInteger(), careType));
  }
}

// Searches the approvals in list order and takes the first match, so a repeated id gets the label
// of its first entry. An unknown id such as 123 still prints, as "CCB Approval Id: 123 ()".
std::string TRemittanceReportForm::ApprovalLine(const std::string& approvalId) const {
  if (approvalId.empty()) {
    return std::string();
  }
  std::string label;
  for (int i = 0; approvals_ && i < approvals_->Count(); ++i) {
    if (approvals_->GetString(i) == approvalId) {
      // The cast holds because QuickRep1BeforePrint adds objects of this one type.
      const auto* funding = static_cast<const TRemittanceFunding*>(approvals_->GetObject(i));
      label = CutToChars(locations_->CareTypeLabel(funding->LocationID, funding->CareType),
                         kApprovalIdChars);
      break;
    }
  }
  return Format("CCB Approval Id: %s (%s)", approvalId, label);
}

// Printing does not close these data sets; the form's user calls this when done with them.
void TRemittanceReportForm::CloseDataSets() {
  for (TDataSet* data : {&adodsEnrolments, &adodsAttendances, &adodsServiceSCCB, &adodsISCaseClaims,
                         &adodsMiscPaymts}) {
    data->Close();
  }
}

}  // namespace qb
