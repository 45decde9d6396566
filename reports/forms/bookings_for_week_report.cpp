/*
 * Lays out and fills a weekly booking sheet in report bands, with a grade column added by the
 * derived form. MasterNeedData takes the session type of the booking at ItemIndex, then
 * DetailNeedData grants a row for each following booking of that type and blank rows after them.
 * DetailBeforePrint fills the row, and ItemIndex moves on in DetailAfterPrint, so both see the
 * same child. Bookings must be grouped by session type, and it, WeekEnd and SessTypeNames must be
 * set before printing.
 */
#include "reports/forms/bookings_for_week_report.h"

#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/child_grade_list.h"
#include "reports/forms/report_controls.h"
#include "server/lookup_lists.h"

namespace qb {

namespace {

constexpr double kRowHeight = 22;
constexpr double kDayLeft = 400;
constexpr double kDayWidth = 30;
constexpr double kCommentsLeft = kDayLeft + 5 * kDayWidth;
constexpr const char* kDayCaptions[] = {"Mo", "Tu", "W", "Th", "Fr"};
// The marks repeat T, so control names are built from kDayCaptions, whose entries all differ.
constexpr const char* kDayLetters[] = {"M", "T", "W", "T", "F"};

void AddRule(TQRCustomBand* band, const std::string& name, double left, double height) {
  auto* rule = band->Add<TQRShape>(name, left, 0, 1, height);
  rule->Shape = TQRShapeType::qrsVertLine;
}

}  // namespace

TBookingsForWeekForm::TBookingsForWeekForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  BuildLayout();
}

TBookingsForWeekForm::~TBookingsForWeekForm() = default;

void TBookingsForWeekForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Children Booked in Week";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 96);
  AddFormLabel(header, "lblTitle", "Children Booked in Week", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(header, "lblDateRange", "", 0, 32, width, 11);
  lblSessType = AddFormLabel(header, "lblSessType", "", 0, 52, width, 12, true);
  lblChildCaption = AddFormLabel(header, "lblChildCaption", "Child", 4, 76, 200, 10, true);
  for (int day = 0; day < 5; ++day) {
    TQRLabel* caption =
        AddFormLabel(header, std::string("lbl") + kDayCaptions[day] + "Caption", kDayCaptions[day],
                     kDayLeft + day * kDayWidth, 76, kDayWidth, 10, true);
    caption->Alignment = TQRAlignment::taCenter;
  }
  AddFormLabel(header, "lblCommentsCaption", "Comments", kCommentsLeft + 4, 76, 200, 10, true);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblSessType->Caption = LookupNameByID(*SessTypeNames, CurrSessTypeID, "");
  };
  // Counting restarts once the header is out; by then the footer of the page before has copied
  // PageRows to PrevPageRows.
  header->AfterPrint = [this](TQRCustomBand&, bool) {
    PageRows = 0;
    BlankRow = false;
  };

  // Has no height and prints nothing itself: it starts a new page for each session type and drives
  // the rows below.
  auto* master = rep.AddBand(TQRBandType::rbDetail, "MasterBand", 0);
  master->ForceNewPage = true;

  TQRSubDetail* rows = rep.AddSubDetail("DetailBand1", kRowHeight);
  rows->Frame.All(true);
  lblChildName = AddFormLabel(rows, "lblChildName", "", 4, 2, kDayLeft - 8);
  AddRule(rows, "lnName", kDayLeft, kRowHeight);
  for (int day = 0; day < 5; ++day) {
    lblDays[day] = AddFormLabel(rows, std::string("lbl") + kDayCaptions[day], kDayLetters[day],
                                kDayLeft + day * kDayWidth, 2, kDayWidth);
    lblDays[day]->Alignment = TQRAlignment::taCenter;
    AddRule(rows, std::string("ln") + kDayCaptions[day], kDayLeft + (day + 1) * kDayWidth,
            kRowHeight);
  }
  rows->OnNeedData = [this](TQRSubDetail&, bool& moreData) { DetailNeedData(moreData); };
  // DetailBeforePrint is virtual, so a derived form's version runs here without hooking the band
  // again.
  rows->BeforePrint = [this](TQRCustomBand&, bool&) { DetailBeforePrint(); };
  rows->AfterPrint = [this](TQRCustomBand&, bool printed) {
    if (printed) {
      DetailAfterPrint();
    }
  };

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 40);
  lblTotalCaption =
      AddFormLabel(footer, "lblTotalCaption", "Total for Session Type:", 0, 2, 200, 10, true);
  lblTotal = AddFormLabel(footer, "lblTotal", "", 204, 2, 80, 10, true);
  auto* printed = footer->Add<TQRSysData>("qrsdPrinted", 0, 22, 300, 16);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Font.Size = 8;
  footer->BeforePrint = [this](TQRCustomBand&, bool&) { PageFooterBeforePrint(); };

  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { MasterNeedData(moreData); };
}

// Resets the counters so that a second run, such as printing after a preview, starts from the
// first booking. The dates span seven days: a WeekEnd on the 14th gives the 8th to the 14th.
void TBookingsForWeekForm::QuickRep1BeforePrint() {
  lblDateRange->Caption =
      FormatDateTime("d-mmm-yy", WeekEnd - 6) + " to " + FormatDateTime("d-mmm-yy", WeekEnd);
  CurrSessTypeID = 0;
  PrevSessTypeID = 0;
  ItemIndex = 0;
  SessTypeRows = 0;
  PageRows = 0;
  PrevPageRows = 0;
  BlankRow = false;
}

// At the end of the list CurrSessTypeID drops to 0, which the last footer sees as a change of
// type. Progress is worked out only while bookings remain, so count is not 0; ItemIndex 30 of 120
// gives 25.
void TBookingsForWeekForm::MasterNeedData(bool& moreData) {
  const int count = Bookings->Count();
  moreData = ItemIndex < count;
  CurrSessTypeID = moreData ? (*Bookings)[ItemIndex]->SessTypeID : 0;
  if (moreData && QuickRep1->QRPrinter()) {
    QuickRep1->QRPrinter()->Progress = ItemIndex * 100 / count;
  }
  SessTypeRows = 0;
}

// A row for each child of the session type, then blank rows up to the
// previous page's rows (38 when none).
void TBookingsForWeekForm::DetailNeedData(bool& moreData) {
  // Without this, an empty list would still be granted blank rows.
  if (Bookings->Count() == 0) {
    moreData = false;
    return;
  }
  if (ItemIndex < Bookings->Count() &&
      (ItemIndex == 0 || (*Bookings)[ItemIndex]->SessTypeID == CurrSessTypeID)) {
    // Set only for a child's row, so it still names the type last listed while blank rows print
    // and after the master has moved on.
    PrevSessTypeID = CurrSessTypeID;
    moreData = true;
    return;
  }
  // With 12 children on the first page, 26 blank rows follow to reach 38. After a page that held
  // 35 rows, the target is 35.
  moreData = PageRows < (PrevPageRows == 0 ? kBlankRowsTarget : PrevPageRows);
}

void TBookingsForWeekForm::DetailBeforePrint() {
  RealRow = SessTypeRows < Bookings->CountInSessType(CurrSessTypeID);
  if (RealRow) {
    const TChildInWeek& item = *(*Bookings)[ItemIndex];
    lblChildName->Caption = Bookings->ChildInWeekName(item);
    for (int day = 0; day < 5; ++day) {
      lblDays[day]->Visible = item.Days[static_cast<size_t>(day)] != 0;
    }
  } else {
    BlankRow = true;
    for (int day = 0; day < 5; ++day) {
      lblDays[day]->Visible = false;
    }
  }
  // Hidden on a blank row because the caption still holds the last child's name.
  lblChildName->Visible = RealRow;
}

void TBookingsForWeekForm::DetailAfterPrint() {
  if (RealRow) {
    ++SessTypeRows;
    ++ItemIndex;
  }
  ++PageRows;
}

// Counts for PrevSessTypeID, since MasterNeedData may already have changed CurrSessTypeID when the
// page closes. The total shows if blank rows were printed or the type has changed, which covers a
// last page filled exactly by children. A page whose type runs on to the next shows none.
void TBookingsForWeekForm::PageFooterBeforePrint() {
  const bool total = BlankRow || CurrSessTypeID != PrevSessTypeID;
  lblTotalCaption->Visible = total;
  lblTotal->Visible = total;
  lblTotal->Caption = std::to_string(Bookings->CountInSessType(PrevSessTypeID));
  PrevPageRows = PageRows;
}

// The base constructor has already built the bands, found here by the names BuildLayout gave them.
// The child's name now ends at 292, before the rule at 300, and the grade runs from 304 to 392,
// short of the day columns at 400.
TBookingsForWeekIncGradeForm::TBookingsForWeekIncGradeForm() {
  constexpr double kGradeLeft = 300;
  constexpr double kGradeWidth = 96;
  lblChildName->Width = kGradeLeft - 8;
  TQRCustomBand* header = QuickRep1->FindBand("PageHeaderBand1");
  lblGradeCaption =
      AddFormLabel(header, "lblGradeCaption", "Grade", kGradeLeft + 4, 76, kGradeWidth, 10, true);
  TQRCustomBand* rows = QuickRep1->FindBand("DetailBand1");
  AddRule(rows, "lnGrade", kGradeLeft, kRowHeight);
  lblGrade = AddFormLabel(rows, "lblGrade", "", kGradeLeft + 4, 2, kGradeWidth - 8);
}

void TBookingsForWeekIncGradeForm::DetailBeforePrint() {
  // Must come first, as it sets RealRow. The grade then stays hidden on blank rows and for a child
  // not found in Grades, so an earlier row's grade does not show.
  TBookingsForWeekForm::DetailBeforePrint();
  lblGrade->Visible = false;
  if (!RealRow) {
    return;
  }
  TChildGrade key;
  key.ChildID = (*Bookings)[ItemIndex]->ChildID;
  const int found = Grades->Find(key);
  if (found >= 0) {
    TChildGrade record;
    Grades->Get(found, record);
    lblGrade->Caption = record.Grade;
    lblGrade->Visible = true;
  }
}

}  // namespace qb
