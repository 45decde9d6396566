/*
 * Prints attendance rolls: ruled rows with the listed children first and blank rows after them to
 * fill whole pages. A TRollLayout describes the columns, and the constructor turns it into bands
 * and controls. Prepare must follow before the report runs, as it fixes TotalRows and loads
 * Details from the database. While printing, QuickRep1NeedData walks RowIndex through those rows,
 * and the end of page one stores how many rows fitted, for the next Prepare to use. The derived
 * forms supply other layouts and add their own header and row parts.
 */
#include "reports/forms/att_roll_form.h"

#include <algorithm>
#include <vector>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kRollRowsSql = 64902;
constexpr int kSessionTypeSql = 64903;
constexpr int kSiteAbbrevSql = 64905;
constexpr int kRollGroupsSql = 64906;
constexpr int kParentFirstNamesSql = 64913;

// Band heights in report units (1/96 inch). Portrait A4 with 10 mm margins
// holds the header, the column header, the footer and exactly 34 rows.
constexpr double kHeaderHeight = 110;
constexpr double kColumnHeaderHeight = 24;
// The printable height is 277 mm, about 1047 units. Less 110, 24 and 20 that leaves about 893, and
// 893 / 26 gives 34 whole rows. Changing any of these heights changes the rows per page.
constexpr double kRowHeight = 26;
constexpr double kFooterHeight = 20;
// Landscape: 21 rows.
constexpr double kQldColumnHeaderHeight = 30;
// Long day care: a taller header for the certification and a two-line
// column header, 21 rows.
constexpr double kLdcHeaderHeight = 150;
constexpr double kLdcColumnHeaderHeight = 36;
// On landscape A4 the printable height is 190 mm, about 718 units. Less 150, 36 and 20 that leaves
// 512, enough for 21 rows of 24.
constexpr double kLdcRowHeight = 24;

TQRLabel* AddLabel(TQRCustomBand* band, const std::string& name, const std::string& caption,
                   double left, double top, double width, double height, double size = 10,
                   bool bold = false) {
  auto* label = band->Add<TQRLabel>(name, left, top, width, height);
  label->Caption = caption;
  // A fixed size keeps the given box, so that centred or wrapped text is laid out within the
  // column and not around its own length.
  label->AutoSize = false;
  label->Font.Size = size;
  label->Font.Bold = bold;
  return label;
}

TQRShape* AddShape(TQRCustomBand* band, const std::string& name, TQRShapeType shape, double left,
                   double top, double width, double height) {
  auto* s = band->Add<TQRShape>(name, left, top, width, height);
  s->Shape = shape;
  return s;
}

// Keeps the text of a status outside the attendance codes blank.
std::string StatusText(int status) {
  // LoadDetails stores 0 for a null status, which therefore prints as blank.
  return status >= 1 && status <= 6 ? std::string(AttendanceCodeText(status)) : std::string();
}

}  // namespace

// A width of 0 gives the column whatever is left of the page. Here the others take 596 of about
// 718 units, leaving some 122 for Sign Out.
TRollLayout PortraitRollLayout() {
  return {false,
          kHeaderHeight,
          kColumnHeaderHeight,
          kRowHeight,
          {{"Present", "PRESENT", 70},
           {"Name", "", 236},
           {"TimeIn", "Time In", 70},
           {"SignIn", "Sign In", 150},
           {"TimeOut", "Time Out", 70},
           {"SignOut", "Sign Out", 0}}};
}

TRollLayout LandscapeRollLayout() {
  return {true,
          kHeaderHeight,
          kQldColumnHeaderHeight,
          kRowHeight,
          {{"Present", "PRESENT", 70},
           {"Name", "", 260},
           {"TimeIn", "Time In", 70},
           {"SignIn", "Sign In", 150},
           {"PrintedNameIn", "Printed Name", 130},
           {"TimeOut", "Time Out", 70},
           {"SignOut", "Sign Out", 150},
           {"PrintedNameOut", "Printed Name", 0}}};
}

// The caller's third column goes right after the name and its extra columns just before Comments.
// Comments must stay last because its width of 0 takes the rest: with a third column of 100 and no
// extras, 896 units are used and about 151 remain.
TRollLayout LdcRollLayout(const TRollColumn& third, const std::vector<TRollColumn>& extra) {
  TRollLayout layout{true, kLdcHeaderHeight, kLdcColumnHeaderHeight, kLdcRowHeight, {}};
  layout.Columns = {{"RowNo", "", 28},
                    {"Name", "", 200},
                    third,
                    {"TimeIn", "Time In", 56},
                    {"SignIn", "Sign In", 100},
                    {"PrintedNameIn", "Printed Name", 96},
                    {"ExpectedOut", "Expected\r\nTime Out", 64},
                    {"TimeOut", "Time Out", 56},
                    {"SignOut", "Sign Out", 100},
                    {"PrintedNameOut", "Printed Name", 96}};
  layout.Columns.insert(layout.Columns.end(), extra.begin(), extra.end());
  layout.Columns.push_back({"Comments", "Comments", 0});
  return layout;
}

TAttRollForm::TAttRollForm(TVyDataModule& gateway) : TAttRollForm(gateway, PortraitRollLayout()) {}

TAttRollForm::TAttRollForm(TVyDataModule& gateway, const TRollLayout& layout)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      Details(std::make_unique<TAttRollList>()),
      gateway_(gateway) {
  // Needs QuickRep1 to exist already, since every band and control is created on it.
  BuildLayout(layout);
}

TAttRollForm::~TAttRollForm() = default;

double TAttRollForm::PrintableWidth() const {
  return QuickRep1->PaperWidthUnits() - Mm(QuickRep1->Page.LeftMargin) -
         Mm(QuickRep1->Page.RightMargin);
}

void TAttRollForm::BuildLayout(const TRollLayout& layout) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Attendance Roll";
  rep.Page.Orientation =
      layout.Landscape ? TQROrientation::poLandscape : TQROrientation::poPortrait;
  rep.Options.FirstPageHeader = true;
  rep.Options.LastPageFooter = true;
  // The rows come from OnNeedData and not from a dataset, and a roll without children still has to
  // print its empty lines.
  rep.PrintIfEmpty = true;
  rep.BeforePrint = [this](TQuickRep& sender, bool& print) { QuickRep1BeforePrint(sender, print); };
  rep.OnNeedData = [this](TQuickRep& sender, bool& more) { QuickRep1NeedData(sender, more); };
  rep.OnEndPage = [this](TQuickRep& sender) { QuickRep1EndPage(sender); };

  // Measured after the orientation is set: the fixed columns of the landscape layout alone take
  // 900 units, more than an upright sheet offers.
  const double width = PrintableWidth();
  PageHeaderBand1 = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", layout.HeaderHeight);
  PageHeaderBand1->BeforePrint = [this](TQRCustomBand& sender, bool& print) {
    PageHeaderBand1BeforePrint(sender, print);
  };
  lblServiceName = AddLabel(PageHeaderBand1, "lblServiceName", "", 0, 0, width - 280, 24, 14, true);
  lblSessType = AddLabel(PageHeaderBand1, "lblSessType", "", 0, 28, width - 280, 24, 14);
  lblSessDate = AddLabel(PageHeaderBand1, "lblSessDate", "", 0, 56, width - 280, 24, 14);
  QRExpr1 = PageHeaderBand1->Add<TQRExpr>("QRExpr1", 0, 86, 120, 18);
  QRExpr1->Expression = "'Page ' + PAGENUMBER";
  QRExpr1->AutoSize = false;
  // The totals block fills the right-hand 260 units. The headings on the left are width - 280
  // wide, which keeps a gap of 20 between them.
  const double totals = width - 260;
  lblBooked = AddLabel(PageHeaderBand1, "lblBooked", "Booked:", totals, 0, 130, 20);
  lblTotRecords = AddLabel(PageHeaderBand1, "lblTotRecords", "", totals + 140, 0, 60, 20);
  lblAbsences = AddLabel(PageHeaderBand1, "lblAbsences", "less Absences:", totals, 24, 130, 20);
  // The rule and the box below it have no figures of their own. The header handler writes a number
  // only into lblTotRecords, beside "Booked:".
  lnAbsences =
      AddShape(PageHeaderBand1, "lnAbsences", TQRShapeType::qrsHorLine, totals + 140, 66, 100, 2);
  lblExtras = AddLabel(PageHeaderBand1, "lblExtras", "add Extras:", totals, 48, 130, 20);
  boxTotal =
      AddShape(PageHeaderBand1, "boxTotal", TQRShapeType::qrsRectangle, totals + 140, 72, 100, 28);
  lblTotal = AddLabel(PageHeaderBand1, "lblTotal", "TOTAL:", totals, 78, 130, 20, 10, true);

  ColumnHeaderBand1 =
      rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", layout.ColumnHeaderHeight);
  DetailBand1 = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", layout.RowHeight);
  PageFooterBand1 = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", kFooterHeight);
  auto* printed = PageFooterBand1->Add<TQRSysData>("qrsdPrinted", 0, 2, 300, 16);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Text = "Printed ";
  printed->Font.Size = 8;
  // Comes last because the columns are drawn on the column header and detail bands created above.
  BuildColumns(layout);
}

// The column captions and the ruled columns of a row; the data columns get
// their row controls.
void TAttRollForm::BuildColumns(const TRollLayout& layout) {
  // Works from left to right, with x as the left edge of the current column. The column's name
  // decides which row control it gets; names not tested for below get just their rule and caption.
  const double width = PrintableWidth();
  const double headerHeight = layout.ColumnHeaderHeight;
  const double rowHeight = layout.RowHeight;
  rowHeight_ = rowHeight;
  double x = 0;
  std::string group;
  double groupLeft = 0;
  for (size_t i = 0; i < layout.Columns.size(); ++i) {
    const TRollColumn& column = layout.Columns[i];
    // A column without a width runs to the right margin, so it has to be the last one; a later
    // column would start at the page edge.
    const double w = column.Width > 0 ? column.Width : width - x;
    // Stored before any row control is made, because AddRowText is given the column's name and not
    // its position.
    columnSpans_[column.Name] = {x, w};
    AddShape(DetailBand1, "ln" + column.Name, TQRShapeType::qrsVertLine, x, 0, 1, rowHeight);
    // Remembers where a run of columns with the same group text begins. Columns of one group must
    // be adjacent, or the group caption would be drawn once for every run.
    if (!column.Group.empty() && column.Group != group) {
      group = column.Group;
      groupLeft = x;
    }
    const bool grouped = !column.Group.empty();
    // The group caption waits for the last column of the run, when its full width is known. Two
    // columns of 40 give a caption of 80 - 4 = 76 units across both.
    const bool lastOfGroup =
        grouped && (i + 1 == layout.Columns.size() || layout.Columns[i + 1].Group != column.Group);
    if (lastOfGroup) {
      AddLabel(ColumnHeaderBand1, "lbl" + column.Group, column.Group, groupLeft + 2, 1,
               x + w - groupLeft - 4, headerHeight / 2 - 2, 8, true)
          ->Alignment = TQRAlignment::taCenter;
    }
    const bool present = column.Name == "Present";
    if (!column.Caption.empty()) {
      // Grouped columns keep their own caption in the lower half, under the group's. In a header
      // 36 high that means from 18 down, while an ungrouped caption starts at 2 and can wrap over
      // the full height.
      const double top = grouped ? headerHeight / 2 : 2;
      auto* caption = AddLabel(ColumnHeaderBand1, present ? "lblPresent" : "lblCol" + column.Name,
                               column.Caption, x + 2, top, w - 4, headerHeight - top - 2,
                               column.CaptionSize, true);
      caption->Alignment = TQRAlignment::taCenter;
      caption->WordWrap = true;
      if (present) {
        lblPresent = caption;
      }
    }
    if (present) {
      // Centres a square in the cell: a row of 26 gives a box of 18, with 4 units above and below,
      // and 26 on either side in a column of 70.
      const double box = rowHeight - 8;
      AddShape(DetailBand1, "shpPresent", TQRShapeType::qrsRectangle, x + (w - box) / 2, 4, box,
               box);
    } else if (column.Name == "Name") {
      lblChildName = AddRowText("lblChildName", column.Name);
    } else if (column.Name == "TimeIn") {
      qrlblTimeIn = AddRowText("qrlblTimeIn", column.Name);
    } else if (column.Name == "TimeOut") {
      qrlblTimeOut = AddRowText("qrlblTimeOut", column.Name);
    } else if (column.Name == "RowNo") {
      lblRowNumber = AddRowText("lblRowNumber", column.Name);
    }
    x += w;
  }
  for (TQRLabel* data : {qrlblTimeIn, qrlblTimeOut, lblRowNumber}) {
    // A layout without a RowNo column creates no lblRowNumber, hence the test.
    if (data) {
      data->Alignment = TQRAlignment::taCenter;
    }
  }
  AddShape(DetailBand1, "lnRow", TQRShapeType::qrsHorLine, 0, rowHeight - 1, width, 1);
  AddShape(ColumnHeaderBand1, "lnColumns", TQRShapeType::qrsHorLine, 0, headerHeight - 2, width, 2);
}

// Follows the naming used in BuildColumns. A column with an empty caption, such as Name, has no
// label to find.
TQRLabel* TAttRollForm::ColumnCaption(const std::string& column) const {
  return QuickRep1->Find<TQRLabel>(column == "Present" ? "lblPresent" : "lblCol" + column);
}

// Reads back what QuickRep1EndPage stored under the same class name, so each kind of roll learns
// its own value. Prepare divides by the result, which is why zero must not get through.
int TAttRollForm::RowsPerPageSetting() const {
  const int rows = ReadSettingInteger("Settings", ClassName(), RowsPerPage());
  // A learned value must be a positive count; anything else is the class's
  // own.
  return rows < 1 ? RowsPerPage() : rows;
}

// Has to run before the report, with SessionDate, SessTypeID, ChildIDs and the option flags
// already set. A blank roll is one page and loads no children, but still reads the session type
// for the header.
void TAttRollForm::Prepare() {
  const int rows = RowsPerPageSetting();
  int pages = 1;
  if (!BlankPageOnly) {
    const int booked = ChildIDs ? ChildIDs->Count() : 0;
    if (NoExtraPages) {
      // The added page leaves at least one empty row for a child who wasn't booked. With 34 rows
      // to a page, 33 children need one page, while 34 give 34 / 34 + 1 = 2 pages.
      pages = booked / rows + 1;
    } else {
      const int average = gateway_.AverageAttendance(SessionDate, SessTypeID);
      // Uses the larger of bookings and average attendance, so a session with few bookings so far
      // still gets enough lines: 20 booked and an average of 40 give 40 / 34 + 1 = 2 pages.
      pages = std::max(booked, average) / rows + 1;
    }
  }
  TotalRows = pages * rows;
  ReadSessionType();
  if (!BlankPageOnly) {
    LoadDetails();
  }
}

// If the session type isn't found, the fields keep the values they had. LocationID has to be read
// first, since the site lookup after it depends on it.
void TAttRollForm::ReadSessionType() {
  {
    auto rs = gateway_.GetRecordset(Format(LoadStr(kSessionTypeSql), SessTypeID));
    if (!rs->Eof()) {
      Fields& f = rs->Fields();
      SessTypeText = f["SessionType"].IsNull() ? std::string() : f["SessionType"].AsString();
      PrintStartTime = !f["PrintStartTime"].IsNull() && f["PrintStartTime"].AsBoolean();
      PrintEndTime = !f["PrintEndTime"].IsNull() && f["PrintEndTime"].AsBoolean();
      LocationID = f["LocationID"].IsNull() ? 0 : f["LocationID"].AsInteger();
    }
    rs->Close();
  }
  if (gateway_.IsMultisite()) {
    auto rs = gateway_.GetRecordset(Format(LoadStr(kSiteAbbrevSql), LocationID));
    std::string abbrev;
    if (!rs->Eof() && !rs->Fields()["SiteAbbrev"].IsNull()) {
      abbrev = rs->Fields()["SiteAbbrev"].AsString();
    } else {
      // Stands in when the site has no abbreviation: location 7 gives "LOC7", and the heading then
      // begins "LOC7 - ".
      abbrev = Format("LOC%d", LocationID);
    }
    rs->Close();
    SessTypeText = abbrev + " - " + SessTypeText;
  }
}

// Fills Details in three passes: the children's rows, then a parent's first name for children
// flagged as sharing a name, then the group texts. The later passes find children by ID, so the
// list's comparison is switched to IDs for them and back to names at the end.
void TAttRollForm::LoadDetails() {
  PresentCount = 0;
  std::vector<int32_t> listed = ChildIDs ? ChildIDs->ToVector() : std::vector<int32_t>();
  // Sorted for the binary search below. It works on a copy, so the order of ChildIDs is left
  // alone.
  std::sort(listed.begin(), listed.end());
  TSimpleIntegerList duplicates;
  {
    auto rs = gateway_.GetRecordset(Format(LoadStr(kRollRowsSql), SessionDate, SessTypeID));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      const int32_t childID = f["ChildID"].AsInteger();
      // The query covers the whole session; rows for children outside ChildIDs are dropped. A null
      // ChildIDs lists nobody and leaves the roll with blank rows.
      if (!std::binary_search(listed.begin(), listed.end(), childID)) {
        continue;
      }
      auto detail = std::make_unique<TAttRollDetail>();
      detail->ChildID = childID;
      detail->Name = (f["LastName"].IsNull() ? std::string() : f["LastName"].AsString()) + ", " +
                     (f["FirstName"].IsNull() ? std::string() : f["FirstName"].AsString());
      if (!f["Grade"].IsNull()) {
        detail->Grade = CutToChars(f["Grade"].AsString(), kRollGradeMax);
      }
      if (!f["HasNote"].IsNull() && f["HasNote"].AsBoolean()) {
        // Added before the cut, so the star counts towards kRollNameMax.
        detail->Name += "*";
      }
      detail->Name = CutToChars(detail->Name, kRollNameMax);
      detail->Status = static_cast<uint8_t>(f["Status"].IsNull() ? 0 : f["Status"].AsInteger());
      detail->FromTime = f["FromTime"].IsNull() ? 0 : f["FromTime"].AsInteger();
      detail->ToTime = f["ToTime"].IsNull() ? 0 : f["ToTime"].AsInteger();
      if (!f["DuplicateName"].IsNull() && f["DuplicateName"].AsBoolean()) {
        // Keeps an ID from being listed twice when a child has more than one row.
        if (duplicates.IndexOf(childID) < 0) {
          duplicates.Add(childID);
        }
      }
      // Only status 1 counts as present, the same value for which QuickRep1NeedData prints a time
      // in place of a status text.
      PresentCount += detail->Status == 1 ? 1 : 0;
      Details->Add(std::move(detail));
    }
    rs->Close();
  }
  if (duplicates.Count() > 0) {
    Details->SetCompare(TAttRollList::CompareChildIDs);
    std::string ids;
    for (int i = 0; i < duplicates.Count(); ++i) {
      // Builds a comma-separated list for the query, such as "12,15,40", with no comma before the
      // first ID.
      ids += (i ? "," : "") + std::to_string(duplicates.GetItem(i));
    }
    auto rs = gateway_.GetRecordset(Format(LoadStr(kParentFirstNamesSql), ids));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const Field& parent = rs->Fields()["FirstName"];
      TAttRollDetail* detail = Details->FindChild(rs->Fields()["ChildID"].AsInteger());
      if (!parent.IsNull() && detail) {
        // Turns "Smith, Ann" into "Smith, Ann (Mary)" and cuts again, because the addition can
        // exceed the limit. A null parent name leaves the child's name as it was.
        detail->Name = CutToChars(Format("%s (%s)", detail->Name, parent.AsString()), kRollNameMax);
      }
    }
    rs->Close();
  }
  {
    auto rs = gateway_.GetRecordset(Format(LoadStr(kRollGroupsSql), SessionDate, SessTypeID));
    // With no group rows at all, the switch to ID order is skipped.
    if (!rs->Eof()) {
      Details->SetCompare(TAttRollList::CompareChildIDs);
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const Field& group = rs->Fields()["OptionValue"];
        TAttRollDetail* detail = Details->FindChild(rs->Fields()["ChildID"].AsInteger());
        if (detail && !group.IsNull()) {
          detail->ChildGroup = CutToChars(group.AsString(), kRollGroupMax);
        }
      }
    }
    rs->Close();
  }
  // Must come after the parent names are added, as they change the text being compared. Rows print
  // in the order of this list.
  Details->SetCompare(TAttRollList::CompareNames);
}

void TAttRollForm::QuickRep1BeforePrint(TQuickRep&, bool&) {
  // Lets the same prepared roll be run again, for instance printed after a preview, from its first
  // row.
  RowIndex = 0;
}

// On entry RowIndex is the zero-based number of the row wanted. Rows past the end of Details are
// still reported as data, and this is what prints the blank lines up to TotalRows. The controls
// are used without a null test, so a layout must contain the Name, TimeIn and TimeOut columns.
void TAttRollForm::QuickRep1NeedData(TQuickRep& sender, bool& moreData) {
  moreData = RowIndex < TotalRows;
  if (moreData) {
    if (BlankPageOnly || RowIndex >= Details->Count()) {
      // The labels still hold the previous child's captions, so they're hidden rather than left to
      // repeat. OnRowData gets a null detail here, and its handler must allow for that.
      lblChildName->Visible = false;
      qrlblTimeIn->Visible = false;
      qrlblTimeOut->Visible = false;
      if (OnRowData) {
        OnRowData(nullptr, false);
      }
    } else {
      TAttRollDetail* detail = Details->Items(RowIndex);
      lblChildName->Visible = true;
      lblChildName->Caption = detail->Name;
      // For a present child the Time In cell shows the booked time if the session type asks for
      // it. For any other status it shows the status text regardless of that setting.
      if (detail->Status == 1) {
        qrlblTimeIn->Visible = PrintStartTime;
        qrlblTimeIn->Caption = SecondsToTimeText(detail->FromTime);
      } else {
        qrlblTimeIn->Visible = true;
        qrlblTimeIn->Caption = StatusText(detail->Status);
      }
      qrlblTimeOut->Visible = PrintEndTime;
      qrlblTimeOut->Caption = SecondsToTimeText(detail->ToTime);
      if (OnRowData) {
        OnRowData(detail, true);
      }
      if (TQRPrinter* printer = sender.QRPrinter()) {
        printer->Progress = RowIndex * 100 / TotalRows;
      }
    }
  }
  // Advances even on the call that reports no more rows. QuickRep1EndPage and the LDC form's row
  // numbers both rely on RowIndex being one ahead of the row just given.
  ++RowIndex;
}

void TAttRollForm::ShowTotals(bool show) {
  for (TQRPrintable* control : std::initializer_list<TQRPrintable*>{
           lblBooked, lblTotRecords, lblAbsences, lnAbsences, lblExtras, boxTotal, lblTotal}) {
    control->Visible = show;
  }
}

void TAttRollForm::PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool&) {
  lblServiceName->Caption = CutToChars(ServiceName, kRollServiceNameMax);
  lblSessType->Caption = SessTypeText;
  lblSessDate->Caption = LongDateText(SessionDate);
  const bool firstPage = sender.ParentReport()->PageNumber() == 1;
  // The booking figures cover the whole session, so they appear on the first page alone, and not
  // on a blank roll, which has no children loaded.
  ShowTotals(firstPage && !BlankPageOnly);
  lblTotRecords->Caption = std::to_string(ChildIDs ? ChildIDs->Count() : 0);
  QRExpr1->Visible = !BlankPageOnly;
}

void TAttRollForm::QuickRep1EndPage(TQuickRep& sender) {
  // RowIndex is one more than the rows printed, as it also counts the row that went to the next
  // page or the final call that found none. When 34 rows fit it stands at 35 and 34 is stored.
  // Requiring more than 1 keeps the stored value positive.
  if (sender.PageNumber() == 1 && RowIndex > 1) {
    WriteSettingString("Settings", ClassName(), std::to_string(RowIndex - 1),
                       std::to_string(RowsPerPage()));
  }
}

TAttRollForm_Qld::TAttRollForm_Qld(TVyDataModule& gateway)
    : TAttRollForm_Qld(gateway, LandscapeRollLayout()) {}

TAttRollForm_Qld::TAttRollForm_Qld(TVyDataModule& gateway, const TRollLayout& layout)
    : TAttRollForm(gateway, layout) {}

TAttRollForm_LDC::TAttRollForm_LDC(TVyDataModule& gateway)
    : TAttRollForm_LDC(gateway, {"ContactPhone", "Contact Phone (optional)", 100}, {}) {}

TAttRollForm_LDC::TAttRollForm_LDC(TVyDataModule& gateway, const TRollColumn& third,
                                   const std::vector<TRollColumn>& extra)
    : TAttRollForm_LDC(gateway, LdcRollLayout(third, extra)) {}

TAttRollForm_LDC::TAttRollForm_LDC(TVyDataModule& gateway, const TRollLayout& layout)
    : TAttRollForm_Qld(gateway, layout) {
  // The certification starts right below the standard header part. The signature boxes run from
  // 128 to 150, exactly the bottom of the taller LDC header, so these sizes have to change
  // together.
  const double top = kHeaderHeight;
  lblCertify = AddLabel(PageHeaderBand1, "lblCertify",
                        "We certify that the premises have been checked and there are no children "
                        "left on the premises.",
                        0, top, 560, 18, 9, true);
  lblStaff1 = AddLabel(PageHeaderBand1, "lblStaff1", "Staff Member 1 sign", 0, top + 22, 130, 16);
  boxStaff1 =
      AddShape(PageHeaderBand1, "boxStaff1", TQRShapeType::qrsRectangle, 134, top + 18, 200, 22);
  lblStaff2 = AddLabel(PageHeaderBand1, "lblStaff2", "Staff Member 2 sign", 360, top + 22, 130, 16);
  boxStaff2 =
      AddShape(PageHeaderBand1, "boxStaff2", TQRShapeType::qrsRectangle, 494, top + 18, 200, 22);
}

void TAttRollForm_LDC::PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) {
  // The common header is filled first; the certification is then shown on page one alone, and only
  // when AusState is 2.
  TAttRollForm_Qld::PageHeaderBand1BeforePrint(sender, printBand);
  ShowCertification(sender.ParentReport()->PageNumber() == 1 && AusState == 2);
}

void TAttRollForm_LDC::QuickRep1NeedData(TQuickRep& sender, bool& moreData) {
  // Must run first, since it moves RowIndex on and sets moreData, both of which are used below.
  TAttRollForm_Qld::QuickRep1NeedData(sender, moreData);
  // RowIndex now counts the row just given: its number from 1.
  const bool named = moreData && !BlankPageOnly && RowIndex - 1 < Details->Count();
  // Numbers appear beside listed children only. After the first row RowIndex is 1, so index 0 is
  // checked against the count and "1" is printed.
  lblRowNumber->Visible = named;
  lblRowNumber->Caption = std::to_string(RowIndex);
}

void TAttRollForm_LDC::ShowCertification(bool show) {
  for (TQRPrintable* control : std::initializer_list<TQRPrintable*>{
           lblCertify, lblStaff1, lblStaff2, boxStaff1, boxStaff2}) {
    control->Visible = show;
  }
}

TAttRollForm_LDC_Collect::TAttRollForm_LDC_Collect(TVyDataModule& gateway)
    : TAttRollForm_LDC(gateway, {"Collect", "Who will collect?", 100}, {}) {}

// Both narrow columns carry the same group text, so BuildColumns draws the question once above AM
// and PM. Their 80 units come out of Comments, which shrinks to about 71.
TAttRollForm_LDC_Sunscreen::TAttRollForm_LDC_Sunscreen(TVyDataModule& gateway)
    : TAttRollForm_LDC(gateway, {"ContactPhone", "Contact Phone (optional)", 100},
                       {{"SunscreenAM", "AM", 40, "Has SUNSCREEN been applied? YES/NO"},
                        {"SunscreenPM", "PM", 40, "Has SUNSCREEN been applied? YES/NO"}}) {}

}  // namespace qb
