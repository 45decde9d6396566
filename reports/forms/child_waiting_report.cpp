#include "reports/forms/child_waiting_report.h"

#include <utility>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "server/vy_data_module.h"
#include "sessions/child_waiting.h"

namespace qb {

namespace {

constexpr double kPrintWidth = 1047;

std::string DateCell(const std::string& value) {
  const int32_t day = value.empty() ? 0 : std::stoi(value);
  return day == 0 ? std::string() : DayNoToText(day);
}

TQRLabel* AddLabel(TQRCustomBand* band, std::string name, std::string caption, double left,
                   double top, double width, double height) {
  auto* label = band->Add<TQRLabel>(std::move(name), left, top, width, height);
  label->Caption = std::move(caption);
  label->AutoSize = false;
  return label;
}

}  // namespace

TChildWaitingReportForm::TChildWaitingReportForm(TVyDataModule& gateway)
    : TQuickRep("QuickRep1"),
      adodsChildWaiting("adodsChildWaiting"),
      gateway_(gateway),
      source_(adodsChildWaiting) {
  SessTypeNames.SetSorted(false);
  ReportTitle = "Waiting List Report";
  Page.Orientation = TQROrientation::poLandscape;
  DataSet = &source_;

  for (const char* field :
       {"ChildWaitingID", "FirstName", "LastName", "DateOfBirth", "Gender", "MobilePhone",
        "HomePhone", "WorkPhone", "EmailAddress", "Priority", "SessTypeID", "DateApplied",
        "ExpectedStart", "DaysOfWeekNeeded", "NeedsCategories", "ParentName"}) {
    adodsChildWaiting.AddDataField(field);
  }
  adodsChildWaiting.AddCalcField("ChildFullName", DataType::WChar, 50);
  adodsChildWaiting.AddCalcField("AgeYM", DataType::WChar, 15);
  adodsChildWaiting.AddCalcField("DOWStr", DataType::WChar, 15);
  adodsChildWaiting.AddCalcField("ContactDetails", DataType::WChar, 250);
  adodsChildWaiting.OnCalcFields = [this](TDataSet& d) { adodsChildWaitingCalcFields(d); };

  TQRBand* title = AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  TQRLabel* service = AddLabel(title, "qrlblServiceName", "", 0, 0, kPrintWidth, 30);
  service->Font.Size = 18;
  service->Font.Bold = true;
  service->Alignment = TQRAlignment::taCenter;
  TQRLabel* heading = AddLabel(title, "qrlblTitle", "Waiting List Report", 0, 36, 500, 30);
  heading->Font.Size = 18;
  heading->Font.Bold = true;
  TQRLabel* date = AddLabel(title, "qrlblReportDate", "", kPrintWidth - 400, 44, 400, 20);
  date->Alignment = TQRAlignment::taRightJustify;
  title->BeforePrint = [this, service, date](TQRCustomBand&, bool&) {
    service->Caption = CutToChars(ServiceName, 50);
    date->Caption = LongDateText(ReportDate);
  };

  struct Column {
    const char* caption;
    double left;
    double width;
  };
  const Column columns[] = {{"Child Name", 0, 170},
                            {"DOB", 172, 70},
                            {"Age", 244, 90},
                            {"Priority", 336, 50},
                            {"Date Appl", 388, 75},
                            {"Reqd Start", 465, 75},
                            {"Days Reqd", 542, 80},
                            {"Contact Name", 624, 160},
                            {"Contact Phone / Email", 786, kPrintWidth - 786}};
  TQRBand* header = AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 24);
  int n = 0;
  for (const Column& c : columns) {
    TQRLabel* label =
        AddLabel(header, "qrlblHead" + std::to_string(++n), c.caption, c.left, 2, c.width, 20);
    label->Frame.All(true);
    label->Font.Bold = true;
  }

  TQRGroup* group = AddGroup("QRGroup1", 26, "SessTypeID");
  TQRLabel* groupName = AddLabel(group, "qrlblSessType", "", 0, 4, 600, 20);
  groupName->Font.Size = 12;
  groupName->Font.Underline = true;
  group->BeforePrint = [this, groupName](TQRCustomBand&, bool&) {
    const int32_t id = adodsChildWaiting.FieldByName("SessTypeID").AsInteger();
    std::string name = "Unknown session type";
    for (int i = 0; i < SessTypeNames.Count(); ++i) {
      if (SessTypeNames.GetData(i) == id) {
        name = SessTypeNames.GetString(i);
        break;
      }
    }
    groupName->Caption = name;
  };
  TQRCustomBand* footer = group->AddFooterBand("GroupFooterBand1", 10);
  auto* line = footer->Add<TQRShape>("qrshpGroupEnd", 0, 4, kPrintWidth, 2);
  line->Shape = TQRShapeType::qrsHorLine;

  TQRBand* detail = AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  const struct {
    const char* name;
    const char* field;
    int column;
  } texts[] = {{"dbtxtChildName", "ChildFullName", 0},
               {"dbtxtDOB", "DateOfBirth", 1},
               {"dbtxtAge", "AgeYM", 2},
               {"dbtxtPriority", "Priority", 3},
               {"dbtxtDateAppl", "DateApplied", 4},
               {"dbtxtExpectedStart", "ExpectedStart", 5},
               {"dbtxtDays", "DOWStr", 6},
               {"dbtxtParentName", "ParentName", 7},
               {"dbtxtContact", "ContactDetails", 8}};
  for (const auto& t : texts) {
    const Column& c = columns[t.column];
    auto* text = detail->Add<TQRDBText>(t.name, c.left, 2, c.width, 17);
    text->DataSet = &source_;
    text->DataField = t.field;
    text->AutoSize = false;
    if (t.column == 0) {
      text->Font.Bold = true;
    } else if (t.column == 1 || t.column == 4 || t.column == 5) {
      text->OnPrint = [](TQRDBText&, std::string& value) { value = DateCell(value); };
    } else if (t.column == 3) {
      text->OnPrint = [](TQRDBText&, std::string& value) {
        if (value == "0") {
          value.clear();
        }
      };
    } else if (t.column == 6) {
      text->Font.Name = "Courier New";
    } else if (t.column == 8) {
      text->WordWrap = true;
      text->AutoStretch = true;
    }
  }

  TQRChildBand* noteBand = detail->AddChildBand("ChildBand1", 24);
  auto* note = noteBand->Add<TQRMemo>("qrmmoNote", 30, 2, kPrintWidth - 60, 18);
  note->WordWrap = true;
  note->AutoStretch = true;
  note->Frame.All(true);
  noteBand->BeforePrint = [this, note](TQRCustomBand&, bool& printBand) {
    const std::string text =
        gateway_.GetChildWaitingNote(adodsChildWaiting.FieldByName("ChildWaitingID").AsInteger());
    note->Lines = {FixCRLFText(text)};
    printBand = !text.empty();
  };
}

TChildWaitingReportForm::~TChildWaitingReportForm() = default;

std::string TChildWaitingReportForm::ContactDetails(const TDataSet& row) {
  const struct {
    const char* field;
    const char* prefix;
  } lines[] = {{"EmailAddress", ""},
               {"HomePhone", "Home: "},
               {"WorkPhone", "Work: "},
               {"MobilePhone", "Mobile: "}};
  std::string text;
  for (const auto& l : lines) {
    const TField& field = row.FieldByName(l.field);
    if (field.IsNull()) {
      continue;
    }
    if (!text.empty()) {
      text += "\r\n";
    }
    text += CutToChars(l.prefix + field.AsString(), 31);
  }
  return text;
}

void TChildWaitingReportForm::adodsChildWaitingCalcFields(TDataSet& d) {
  d.FieldByName("ChildFullName")
      .SetValue(Variant(d.FieldByName("LastName").AsString() + ", " +
                        d.FieldByName("FirstName").AsString()));
  const int32_t birth = d.FieldByName("DateOfBirth").AsInteger();
  d.FieldByName("AgeYM").SetValue(
      Variant(birth == 0 ? std::string() : AgeText(birth, ReportDate, 1)));
  d.FieldByName("DOWStr").SetValue(
      Variant(DaysOfWeekText(static_cast<uint8_t>(d.FieldByName("DaysOfWeekNeeded").AsInteger()))));
  d.FieldByName("ContactDetails").SetValue(Variant(ContactDetails(d)));
}

}  // namespace qb
