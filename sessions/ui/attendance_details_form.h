#pragma once
// "Attendance Details": one attendance record, field by field, and
// optionally one saved version of it, read-only. Every column the server's
// tables have is listed; a fixed set of columns gets a translated value,
// the others their variant's text. Values too long for the list go to the
// memo below it.

#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/rtl/variant.h"

class QPlainTextEdit;
class QSplitter;
class QTreeWidget;

namespace qb {

class TVyDataModule;

// The display text of a field value: Null "-", whole numbers in decimal,
// doubles in general format, money as currency with two decimals, dates as
// day/month/year (with the 12-hour time when they have one), texts as they
// are, Booleans "True" or "False". Any other type raises "Unhandled
// VType(%d)" with the platform's type number.
std::string VariantToText(const Variant& value);

class TAttendanceDetailsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAttendanceDetailsForm(TVyDataModule& gateway, QWidget* owner = nullptr);

  QTreeWidget* lvwAttDetails;
  QSplitter* Splitter1;
  QPlainTextEdit* mmoCalcDetail;

  // Lists the columns of the record RecordNo and, when HistoryKey (the
  // version's Updated time as a long time) is not 0, those of that
  // version. Server failures and values VariantToText cannot show raise to
  // the caller; the items added before stay.
  void LoadRecord(int32_t recordNo, int32_t historyKey);

  // The child's names as the list shows them: "(no first name)" and "(no
  // last name)" for Null, at most 15 and 23 characters. Raises when there
  // is no such child.
  void ReadChildNames(int32_t childID, std::string& firstName, std::string& lastName);

 private:
  void AddItem(const std::string& caption, const std::string& value);

  TVyDataModule& gateway_;
};

}  // namespace qb
