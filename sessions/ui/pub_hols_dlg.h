#pragma once
// The "Public Holidays" dialog: the service's list of public holidays, kept
// through three plain functions handed in by the caller (no gateway object);
// every change is stored at once.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/controls/template_dialog.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Recordset;
class TDatePicker;

using TGetRecordsetFunc = void (*)(const std::string& sql, std::unique_ptr<Recordset>& recordset);
using TExecuteSQLFunc = int32_t (*)(const std::string& sql);
using TAddPublicHolidayFunc = bool (*)(int32_t pubHolDate, const std::string& reason);

struct TPubHolsParams {
  int32_t InitialDate = 0;
  int16_t ChangeCount = 0;  // holidays added or deleted
  TGetRecordsetFunc GetRecordset = nullptr;
  TExecuteSQLFunc ExecuteSQL = nullptr;
  TAddPublicHolidayFunc AddPublicHoliday = nullptr;
};

class TPubHolsDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kDatePickerId = 102;
  static constexpr int kReasonEditId = 104;
  static constexpr int kListId = 105;
  static constexpr int kAddId = 106;
  static constexpr int kDeleteId = 107;

  TPubHolsDlg(QWidget* owner, TPubHolsParams& params);

  // Loads the list and selects the initial date's holiday.
  void InitDialog();

  TDatePicker* dtpDate;
  QTreeWidget* lvwHolidays;
  QLineEdit* edtReason;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DateChosen();
  void LineSelected();
  void AddClick();
  void DeleteClick();

  // The line of that date, or nullptr.
  QTreeWidgetItem* FindLine(int32_t dayNo) const;
  // A new line in date order.
  QTreeWidgetItem* AddLine(const std::string& reason, int32_t dayNo);
  void SelectLine(QTreeWidgetItem* line);
  void SizeColumns();

  TPubHolsParams& params_;
  bool settingControls_ = false;
};

// PUBHOLSDLG: runs the dialog modally; answers how many holidays were added
// or deleted.
int ShowPubHolsDlg(QWidget* owner, TGetRecordsetFunc getRecordset, TExecuteSQLFunc executeSQL,
                   TAddPublicHolidayFunc addPublicHoliday, int32_t initialDate);

}  // namespace qb
