#pragma once
// Children with their flagged notes, newest note first, each note with its
// text. The creator sets the title, ReportDate and ServiceName and gives
// adodsChild the children sorted "LastName, ChildID" and adodsMedNotes the
// notes sorted "NoteDate DESC"; a child without a note in adodsMedNotes is
// left out, and a note with an empty text prints without its text band.

#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/date_time.h"

namespace qb {

class TQRLabel;
class TQRMemo;
class TVyDataModule;

class TMedicalConditionsReport {
 public:
  explicit TMedicalConditionsReport(TVyDataModule& gateway);
  ~TMedicalConditionsReport();
  TMedicalConditionsReport(const TMedicalConditionsReport&) = delete;
  TMedicalConditionsReport& operator=(const TMedicalConditionsReport&) = delete;

  TDateTime ReportDate = 0;
  std::string ServiceName;  // at most 50 characters

  TDataSet adodsChild{"adodsChild"};
  TDataSet adodsMedNotes{"adodsMedNotes"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblTitle;
  TQRLabel* lblDateLabel;
  TQRLabel* lblServiceName;
  TQRMemo* memNoteText;

 private:
  void BuildLayout();
  void PageHeaderBand1BeforePrint();
  void dtlChildBeforePrint(bool& printBand);
  void cbndNotesBeforePrint(bool& printBand);

  TVyDataModule& gateway_;
  TQRDataSetSource childSource_{adodsChild};
  TQRDataSetSource notesSource_{adodsMedNotes};
};

}  // namespace qb
