/*
 * Lays out a portrait listing with a row for each child in Items, driven by a counter instead of a
 * dataset. The constructor creates the bands and installs the handlers. While the report runs, the
 * need-data handler advances counter_, and the detail handler prints the child that counter_ then
 * stands on. The caller's fields are read as the bands print, so they must be filled before the
 * run, and the borrowed lists must stay alive until it ends.
 */
#include "reports/forms/perm_wait_list_summary_report.h"

#include <utility>

#include "core/day_numbers.h"
#include "core/text_helpers.h"

namespace qb {

namespace {

constexpr double kPrintWidth = 718;

TQRLabel* AddLabel(TQRCustomBand* band, std::string name, std::string caption, double left,
                   double top, double width, double height) {
  auto* label = band->Add<TQRLabel>(std::move(name), left, top, width, height);
  label->Caption = std::move(caption);
  label->AutoSize = false;
  return label;
}

struct Column {
  const char* caption;
  double left;
  double width;
};
const Column kColumns[] = {{"Child Name", 0, 180},     {"Session", 182, 60},
                           {"Priority", 244, 45},      {"Needs", 291, 40},
                           {"Age", 333, 60},           {"Date Applied", 395, 75},
                           {"Starting Date", 472, 75}, {"Days Required", 549, 160}};

// Zero counts as not set and leaves the cell blank.
std::string Number(int32_t value) {
  return value == 0 ? std::string() : std::to_string(value);
}

std::string Date(int32_t day) {
  return day == 0 ? std::string() : DayNoToText(day);
}

}  // namespace

TPermWaitListSummaryReport::TPermWaitListSummaryReport() : TQuickRep("QuickRep1") {
  ReportTitle = "Permanent Waiting List Summary";
  Page.Orientation = TQROrientation::poPortrait;

  TQRBand* title = AddBand(TQRBandType::rbTitle, "TitleBand1", 80);
  TQRLabel* heading =
      AddLabel(title, "qrlblTitle", "Permanent Waiting List Summary", 0, 0, 400, 24);
  heading->Font.Size = 14;
  heading->Font.Bold = true;
  TQRLabel* service = AddLabel(title, "qrlblServiceName", "", 0, 26, 400, 20);
  service->Font.Size = 12;
  AddLabel(title, "qrlblSessTypesCaption", "Session Type(s):", 0, 52, 100, 18);
  TQRLabel* types = AddLabel(title, "qrlblSessTypes", "", 104, 52, 350, 18);
  types->Font.Bold = true;
  TQRLabel* date = AddLabel(title, "qrlblReportDate", "", kPrintWidth - 150, 52, 150, 18);
  date->Font.Bold = true;
  date->Alignment = TQRAlignment::taRightJustify;
  title->BeforePrint = [this, service, types, date](TQRCustomBand&, bool&) {
    service->Caption = CutToChars(ServiceName, 50);
    types->Caption = CutToChars(SessionTypesText, 50);
    date->Caption = Date(ReportDate);
  };

  TQRBand* header = AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  header->Frame.DrawTop = true;
  header->Frame.DrawBottom = true;
  int n = 0;
  for (const Column& c : kColumns) {
    TQRLabel* label =
        AddLabel(header, "qrlblHead" + std::to_string(++n), c.caption, c.left, 2, c.width, 18);
    label->Font.Bold = true;
  }

  TQRBand* detail = AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  // The cells are numbered from 1 in kColumns order. DetailBand1BeforePrint looks them up by these
  // names, so a change to the names or the column count must be made there too.
  n = 0;
  for (const Column& c : kColumns) {
    TQRLabel* cell =
        AddLabel(detail, "qrlblCell" + std::to_string(++n), "", c.left, 1, c.width, 17);
    // Column 8 holds the weekdays; a fixed-pitch font keeps equal character positions aligned from
    // row to row.
    if (n == 8) {
      cell->Font.Name = "Courier New";
      cell->Font.Bold = true;
    }
  }
  detail->BeforePrint = [this](TQRCustomBand&, bool&) { DetailBand1BeforePrint(); };

  // Starting again from 0 lets the same form object run more than once.
  BeforePrint = [this](TQuickRep&, bool&) { counter_ = 0; };
  // Counts before testing, so counter_ is the one-based number of the row about to print. With 3
  // children the calls leave it at 1, 2 and 3 with data, and the fourth call, at 4, ends the
  // report. The test for empty Items also guards the division.
  OnNeedData = [this](TQuickRep&, bool& moreData) {
    ++counter_;
    moreData = counter_ <= static_cast<int>(Items.size());
    if (!Items.empty() && QRPrinter()) {
      QRPrinter()->Progress = counter_ * 100 / static_cast<int>(Items.size());
    }
  };
}

// Searches the list from the start and takes the first match; a null list or an unknown ID gives
// an empty text.
std::string TPermWaitListSummaryReport::Abbrev(int32_t sessTypeID) const {
  if (SessTypeAbbrevs) {
    for (int i = 0; i < SessTypeAbbrevs->Count(); ++i) {
      if (SessTypeAbbrevs->GetData(i) == sessTypeID) {
        return SessTypeAbbrevs->GetString(i);
      }
    }
  }
  return {};
}

// Relies on the need-data handler having advanced counter_ already, hence the index counter_ - 1.
void TPermWaitListSummaryReport::DetailBand1BeforePrint() {
  const TChildWaiting& child = *Items.at(static_cast<size_t>(counter_ - 1));
  // The order here must match kColumns, since cells[0] goes to qrlblCell1 and so on up to
  // qrlblCell8. An unknown birth date, stored as 0, leaves the age blank.
  const std::string cells[] = {
      child.LastName + ", " + child.FirstName,
      Abbrev(child.SessTypeID),
      Number(child.Priority),
      Number(child.NeedsCount),
      child.DateOfBirth == 0 ? std::string() : AgeText(child.DateOfBirth, ReportDate, 0),
      Date(child.DateApplied),
      Date(child.ExpectedStart),
      DaysOfWeekText(child.DaysOfWeekNeeded)};
  for (int i = 0; i < 8; ++i) {
    Find<TQRLabel>("qrlblCell" + std::to_string(i + 1))->Caption = cells[i];
  }
}

}  // namespace qb
