/*
 * Prints children with their medical notes, using two datasets and a call to the gateway for the
 * text of each note. For each child the detail band's handler filters the notes to that child, and
 * the sub-detail then runs over what is left. A child band below each note fetches its text and
 * splits it into lines. The filter must be set before the notes are read, so the order of the
 * bands matters.
 */
#include "reports/forms/medical_conditions_report.h"

#include <QString>

#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"

namespace qb {

TMedicalConditionsReport::TMedicalConditionsReport(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  adodsChild.AddDataField("ChildID");
  adodsChild.AddDataField("FirstName", DataType::Empty, 50);
  adodsChild.AddDataField("LastName", DataType::Empty, 50);
  adodsChild.AddCalcField("FullName", DataType::VarWChar, 100);
  adodsChild.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("FullName")
        .SetValue(Variant(dataSet.FieldByName("FirstName").AsString() + " " +
                          dataSet.FieldByName("LastName").AsString()));
  };
  adodsMedNotes.AddDataField("NoteID");
  adodsMedNotes.AddDataField("ChildID");
  adodsMedNotes.AddDataField("NoteDate");
  adodsMedNotes.AddDataField("Topic", DataType::Empty, 50);
  // NoteDate holds a day number; as a date value it can take the display format.
  adodsMedNotes.AddCalcField("NoteDT", DataType::Date).SetDisplayFormat("d/mm/yyyy");
  adodsMedNotes.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("NoteDT").SetValue(
        Variant::Date(dataSet.FieldByName("NoteDate").AsInteger()));
  };
  BuildLayout();
}

TMedicalConditionsReport::~TMedicalConditionsReport() = default;

void TMedicalConditionsReport::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Medical Conditions";
  rep.ShowProgress = false;
  rep.DataSet = &childSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 64);
  lblTitle = AddFormLabel(header, "lblTitle", "", 0, 0, width, 16, true);
  lblDateLabel = AddFormLabel(header, "lblDateLabel", "", 0, 32, 300);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", width - 360, 32, 360);
  AddFormLine(header, "lnHeader", 56, width);
  header->BeforePrint = [this](TQRCustomBand&, bool&) { PageHeaderBand1BeforePrint(); };

  auto* child = rep.AddBand(TQRBandType::rbDetail, "dtlChild", 24);
  AddFormDBText(child, "dbtxtFullName", &childSource_, "FullName", 0, 4, 400, 11, true);
  child->BeforePrint = [this](TQRCustomBand&, bool& printBand) { dtlChildBeforePrint(printBand); };

  auto* note = rep.AddSubDetail("subdtlNote", 18);
  // Reads the same dataset that dtlChildBeforePrint filters, which is what ties the notes to the
  // child.
  note->DataSet = &notesSource_;
  AddFormDBText(note, "dbtxtNoteDT", &notesSource_, "NoteDT", 20, 0, 90);
  AddFormDBText(note, "dbtxtTopic", &notesSource_, "Topic", 120, 0, 400);

  auto* text = note->AddChildBand("cbndNotes", 18);
  text->BeforePrint = [this](TQRCustomBand&, bool& printBand) { cbndNotesBeforePrint(printBand); };
  AddFormLabel(text, "lblNotes", "Notes:", 40, 0, 60);
  // Starting at 104 and 104 narrower than the page, the memo ends at the right margin; it
  // stretches to fit longer texts.
  memNoteText = text->Add<TQRMemo>("memNoteText", 104, 0, width - 104, 17);
  memNoteText->AutoStretch = true;
  memNoteText->WordWrap = true;

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

void TMedicalConditionsReport::PageHeaderBand1BeforePrint() {
  // Taken from the report's title when the header prints, so a title set after construction shows
  // here too.
  lblTitle->Caption = QuickRep1->ReportTitle;
  lblDateLabel->Caption = "Report Date: " + FormatDateTime("d mmmm yyyy", ReportDate);
  lblServiceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
}

// Replaces the last child's filter with this one's and leaves it on for the sub-detail. If no
// notes remain, the child's band is not printed.
void TMedicalConditionsReport::dtlChildBeforePrint(bool& printBand) {
  adodsMedNotes.SetFilter(Format("ChildID = %d", adodsChild.FieldByName("ChildID").AsInteger()));
  adodsMedNotes.SetFiltered(true);
  printBand = !adodsMedNotes.IsEmpty();
}

void TMedicalConditionsReport::cbndNotesBeforePrint(bool& printBand) {
  const std::string text =
      gateway_.GetChildNoteText(adodsMedNotes.FieldByName("NoteID").AsInteger());
  memNoteText->Lines.clear();
  size_t start = 0;
  // Splits at each CR LF: "a\r\nb" gives "a" and "b". The test allows start to equal the size, so
  // a text ending in a line break gives an empty last line.
  while (start <= text.size()) {
    const size_t end = text.find("\r\n", start);
    // When no break is left, npos as the length takes the rest of the text.
    memNoteText->Lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 2;
  }
  // An empty text still puts one empty line in the memo, so the text itself is tested to leave the
  // band out.
  printBand = !text.empty();
}

}  // namespace qb
