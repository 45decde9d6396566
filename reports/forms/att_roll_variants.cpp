/*
 * Builds the roll variants on top of the base rolls. Each layout function starts from a base
 * layout and replaces its columns, and the inherited constructor turns the result into bands and
 * captions; a variant's constructor then adds or adjusts controls, finding them by column name. At
 * print time the overridden handlers run the inherited one first and then set what is their own.
 * CreateAttRollForm picks the class for a roll type.
 */
#include "reports/forms/att_roll_variants.h"

#include <filesystem>
#include <initializer_list>

#include "core/settings_file.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr char kExtHdrFileName[] = "AttendanceRollInfo.rtf";
constexpr double kExtHdrHeight = 60;
constexpr char kCertifyText[] =
    "We certify that the premises have been checked and there are no children left on the "
    "premises.";

// The fixed widths add up to 860 units, and Sign Out, with width 0, takes what is left of the
// page, so widening any other column narrows that one.
TRollLayout ChildGroupLayout() {
  TRollLayout layout = LandscapeRollLayout();
  layout.Columns = {{"Name", "Child Name", 260}, {"Group", "Group / School", 200},
                    {"Present", "PRESENT", 70},  {"TimeIn", "Time In", 70},
                    {"SignIn", "Sign In", 190},  {"TimeOut", "Time Out", 70},
                    {"SignOut", "Sign Out", 0}};
  return layout;
}

TRollLayout GradeLayout() {
  TRollLayout layout = PortraitRollLayout();
  layout.Columns = {{"Name", "", 200},          {"Grade", "Grade", 70},
                    {"Present", "PRESENT", 60}, {"TimeIn", "Time In", 70},
                    {"SignIn", "Sign In", 140}, {"TimeOut", "Time Out", 70},
                    {"SignOut", "Sign Out", 0}};
  return layout;
}

// The row's finish time prints in the column named TimeOut, captioned as
// the booked time; the written time out has a column of its own.
TRollLayout BookedTimeOutLayout() {
  TRollLayout layout = PortraitRollLayout();
  // The extra height makes room for the two-line "Booked Time Out" caption.
  layout.ColumnHeaderHeight += 8;
  layout.Columns = {{"Present", "PRESENT", 70},
                    {"Name", "", 216},
                    {"TimeIn", "Time In", 60},
                    {"SignIn", "Sign In", 120},
                    {"TimeOut", "Booked\r\nTime Out", 70, {}, 9},
                    {"WrittenTimeOut", "Time Out", 60},
                    {"SignOut", "Sign Out", 0}};
  return layout;
}

TRollLayout DayReleaseLayout() {
  // Only the sizes and orientation of the long day care layout are kept: the column list is
  // replaced whole below, so the Collect column passed in here is dropped.
  TRollLayout layout = LdcRollLayout({"Collect", "", 0}, {});
  layout.ColumnHeaderHeight += 12;
  // The four columns that share this group get one caption across their 4 * 40 = 160 units. The
  // form's constructor finds that label by this same text, so the two must change together.
  const std::string out = "OUT OF SERVICE TIME";
  layout.Columns = {{"RowNo", "", 28},
                    {"Name", "CHILD NAME", 180},
                    {"TimeIn", "Time In", 50},
                    {"SignIn", "Sign In", 90},
                    {"PrintedNameIn", "Printed Name", 80},
                    {"OutOfServiceOut", "TIME\r\nOUT", 40, out, 6},
                    {"OutOfServiceOutEduc", "EDUC\r\nINITLS", 40, out, 6},
                    {"OutOfServiceIn", "TIME\r\nIN", 40, out, 6},
                    {"OutOfServiceInEduc", "EDUC\r\nINITLS", 40, out, 6},
                    {"Collect", "NAME OF PERSON COLLECTING CHILD", 150},
                    {"ExpectedOut", "Expected\r\nTime Out", 60},
                    {"TimeOut", "Time Out", 56},
                    {"SignOut", "Sign Out", 0}};
  return layout;
}

TRollLayout OSHCWideLayout() {
  TRollLayout layout = LandscapeRollLayout();
  // DetailNo is not one of the column names that show row data, so the form's constructor puts a
  // number text of its own there.
  layout.Columns = {{"DetailNo", "", 36},         {"Name", "", 260},
                    {"Present", "PRESENT", 70},   {"TimeIn", "Time In", 70},
                    {"SignIn", "Sign In", 150},   {"TimeOut", "Time Out", 70},
                    {"SignOut", "Sign Out", 150}, {"Comments", "Comments", 0}};
  return layout;
}

}  // namespace

TAttRollForm_ChildGroup::TAttRollForm_ChildGroup(TVyDataModule& gateway)
    : TAttRollForm_Qld(gateway, ChildGroupLayout()) {
  // AddRowText looks the column up with at(), which throws for a name the layout lacks. The text
  // comes out 200 - 6 = 194 units wide and 11 * 1.8 = 19.8 high.
  lblChildGroup = AddRowText("lblChildGroup", "Group", 11);
  lblChildGroup->Font.Name = "Tahoma";
  ColumnCaption("Name")->Alignment = TQRAlignment::taLeftJustify;
}

void TAttRollForm_ChildGroup::QuickRep1BeforePrint(TQuickRep& sender, bool& printReport) {
  TAttRollForm_Qld::QuickRep1BeforePrint(sender, printReport);
  // Set after the inherited handler, so that the group order is the one left in place. FindChild
  // needs the ChildID order and can't be relied on from here.
  Details->SetCompare(TAttRollList::CompareGroups);
  OnRowData = [this](TAttRollDetail* detail, bool hasDetail) {
    // A row without a child comes with hasDetail false: the label is hidden so that the previous
    // child's group doesn't print there, and detail is not read.
    lblChildGroup->Visible = hasDetail;
    if (hasDetail) {
      lblChildGroup->Caption = detail->ChildGroup;
    }
  };
}

TAttRollForm_Grade::TAttRollForm_Grade(TVyDataModule& gateway)
    : TAttRollForm(gateway, GradeLayout()) {
  qrlblGrade = AddRowText("qrlblGrade", "Grade");
  qrlblGrade->Alignment = TQRAlignment::taCenter;
}

void TAttRollForm_Grade::QuickRep1BeforePrint(TQuickRep& sender, bool& printReport) {
  TAttRollForm::QuickRep1BeforePrint(sender, printReport);
  // Only the grade text is added here; the order of the rows stays as the inherited handler left
  // it.
  OnRowData = [this](TAttRollDetail* detail, bool hasDetail) {
    qrlblGrade->Visible = hasDetail;
    if (hasDetail) {
      qrlblGrade->Caption = detail->Grade;
    }
  };
}

TAttRollForm_BookedTimeOut::TAttRollForm_BookedTimeOut(TVyDataModule& gateway)
    : TAttRollForm(gateway, BookedTimeOutLayout()) {
  // This is the caption above the column, not the row's text: the finish time itself prints
  // through the inherited TimeOut text.
  qrlblBookedTimeOut = ColumnCaption("TimeOut");
}

TAttRollForm_ExtHdr::TAttRollForm_ExtHdr(TVyDataModule& gateway) : TAttRollForm(gateway) {
  childbandExtHdr = PageHeaderBand1->AddChildBand("childbandExtHdr", kExtHdrHeight);
  // The band stays off until a page header finds the file, so a roll without one gives up no space
  // to it.
  childbandExtHdr->Enabled = false;
  // Starting 2 units down with a height of 56, the text leaves 2 units free at the foot of the
  // 60-unit band.
  richtxtExtHdr =
      childbandExtHdr->Add<TQRRichText>("richtxtExtHdr", 0, 2, PrintableWidth(), kExtHdrHeight - 4);
  richtxtExtHdr->Stretch = true;
}

void TAttRollForm_ExtHdr::PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) {
  TAttRollForm::PageHeaderBand1BeforePrint(sender, printBand);
  const std::string path = GetSpecialFolderPath(CSIDL_PERSONAL) + "/" + kExtHdrFileName;
  // With an error code the check reports failure instead of throwing, so a path that can't be
  // examined counts as no file and the roll still prints.
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    richtxtExtHdr->LoadFromFile(path);
    childbandExtHdr->Enabled = true;
  }
}

TAttRollNSWForm::TAttRollNSWForm(TVyDataModule& gateway) : TAttRollForm(gateway) {
  // Between the session lines and the totals: two signature lines with
  // their captions, the statement under them.
  const double left = 300;
  const double width = 148;
  // Both session lines are cut to 290 units to keep clear of the signatures, which run from 300 to
  // 448.
  lblSessType->Width = left - 10;
  lblSessDate->Width = left - 10;
  lnStaff1 = PageHeaderBand1->Add<TQRShape>("lnStaff1", left, 20, width, 1);
  lnStaff1->Shape = TQRShapeType::qrsHorLine;
  lblStaff1 = AddFormLabel(PageHeaderBand1, "lblStaff1", "Staff Member 1 sign", left, 22, width, 8);
  lnStaff2 = PageHeaderBand1->Add<TQRShape>("lnStaff2", left, 54, width, 1);
  lnStaff2->Shape = TQRShapeType::qrsHorLine;
  lblStaff2 = AddFormLabel(PageHeaderBand1, "lblStaff2", "Staff Member 2 sign", left, 56, width, 8);
  // The statement starts further left than the signatures but ends at the same right edge, which
  // gives it 448 - 130 = 318 units; word wrap and the height of 30 let it run on to further lines.
  lblCertify =
      AddFormLabel(PageHeaderBand1, "lblCertify", kCertifyText, 130, 78, left + width - 130, 8);
  lblCertify->WordWrap = true;
  lblCertify->Height = 30;
}

void TAttRollNSWForm::PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) {
  TAttRollForm::PageHeaderBand1BeforePrint(sender, printBand);
  // The same controls serve every page, so Visible is set both ways each time: with AusState 2
  // they show on page 1 and are hidden again on page 2.
  const bool show = sender.ParentReport()->PageNumber() == 1 && AusState == 2;
  for (TQRPrintable* control :
       std::initializer_list<TQRPrintable*>{lnStaff1, lnStaff2, lblStaff1, lblStaff2, lblCertify}) {
    control->Visible = show;
  }
}

TAttRollForm_DayRelease::TAttRollForm_DayRelease(TVyDataModule& gateway)
    : TAttRollForm_LDC(gateway, DayReleaseLayout()) {
  ColumnHeaderBand1->Frame.DrawLeft = true;
  // The label's name is "lbl" followed by the group caption, spaces included.
  QuickRep1->Find<TQRLabel>("lblOUT OF SERVICE TIME")->Frame.All(true);
  for (const char* column :
       {"OutOfServiceOut", "OutOfServiceOutEduc", "OutOfServiceIn", "OutOfServiceInEduc"}) {
    ColumnCaption(column)->Frame.All(true);
  }
}

TAttRollForm_OSHCWide::TAttRollForm_OSHCWide(TVyDataModule& gateway)
    : TAttRollForm(gateway, OSHCWideLayout()) {
  // The number comes from the report's own detail counter, not from the child's data.
  auto* number = AddRowText<TQRSysData>("qrsdRowNumber", "DetailNo");
  number->Data = TQRSysDataType::qrsDetailNo;
  number->Alignment = TQRAlignment::taRightJustify;
}

// The caller owns the roll, which has its layout but no rows until Prepare runs. The result is
// never null.
std::unique_ptr<TAttRollForm> CreateAttRollForm(TVyDataModule& gateway, int rollType) {
  switch (rollType) {
    case 1:
      return std::make_unique<TAttRollForm_Qld>(gateway);
    case 2:
      return std::make_unique<TAttRollForm_LDC>(gateway);
    case 3:
      return std::make_unique<TAttRollForm_LDC_Collect>(gateway);
    case 4:
      return std::make_unique<TAttRollForm_LDC_Sunscreen>(gateway);
    case 5:
      return std::make_unique<TAttRollForm_ChildGroup>(gateway);
    case 6:
      return std::make_unique<TAttRollForm_Grade>(gateway);
    case 7:
      return std::make_unique<TAttRollForm_BookedTimeOut>(gateway);
    case 8:
      return std::make_unique<TAttRollForm_ExtHdr>(gateway);
    case 10:
      return std::make_unique<TAttRollNSWForm>(gateway);
    case 11:
      return std::make_unique<TAttRollForm_DayRelease>(gateway);
    case 12:
      return std::make_unique<TAttRollForm_OSHCWide>(gateway);
    default:
      return std::make_unique<TAttRollForm>(gateway);
  }
}

}  // namespace qb
