#pragma once
// One funding approval's weekly vacancy report: for each day Monday to
// Sunday of the chosen week the number of vacant places and the kinds of
// care they are for, the kinds of care provided in the week, and whether the
// service operates. Choosing an approval or a week loads what the server
// saved for them into the grid and their status at CCMS into the status
// bar; "Submit" builds Update from the grid and closes with OK.
//
// Loads: each choice starts a report load, which, when a week was saved,
// starts a status load. Every result carries the approval and week it was
// made for and is dropped unless they are still the current choice; a load
// that fails for the current choice shows its error. The form owns its
// loads and waits for them when it is freed, so none outlives it.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace qb {

class TLoadThread;
class TGetVacanciesReportThread;
class TGetVacanciesResultThread;
class TStatusBarPro;
struct TCareVacanciesUpdate;
class TVyDataModule;

class TUpdateVacanciesForm : public QDialog {
  Q_OBJECT

 public:
  // Grid rows below the day names, and columns right of the row captions.
  static constexpr int kGridRows = 10;
  static constexpr int kDayColumns = 7;
  static constexpr int kWeekColumn = 8;

  TUpdateVacanciesForm(QWidget* owner, TVyDataModule& gateway);
  ~TUpdateVacanciesForm() override;

  QComboBox* cboApprovalID;
  QComboBox* cboWeekEnd;
  // The row captions are its vertical header, the day names and "Care in
  // Week" its horizontal header.
  QTableWidget* StringGrid1;
  QCheckBox* chkOperational;
  QPushButton* btnSubmit;
  TStatusBarPro* StatusBarPro1;

  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t FirstWeekEnd = 0;
  std::string ErrorText;
  // Created with the form, filled by "Submit".
  std::unique_ptr<TCareVacanciesUpdate> Update;

  void SetGridScale(int numerator);
  void FillWeekEnds(int32_t firstWeekEnd);
  // Chooses the approval of that key as the user would; no such approval:
  // nothing happens.
  void SelectFunding(int32_t key);
  void cboApprovalIDSelect();
  void cboWeekEndSelect();
  void btnSubmitClick();

  // A cell by grid position: column 1-7 the days Monday to Sunday, 8 the
  // week; row 1 the totals, 2-10 the flags.
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
  // The report status shown.
  QString StatusText() const;
  // The Sunday chosen, 0 when none.
  int32_t ChosenWeekEnd() const;
  // Whether a load is running.
  bool Loading() const { return !loads_.empty(); }

 protected:
  bool event(QEvent* event) override;

 private:
  void FillApprovals();
  void StartVacanciesLoad();
  void VacanciesReportDone(TGetVacanciesReportThread* thread);
  void VacanciesResultDone(TGetVacanciesResultThread* thread);
  void WMVacanciesNotFound();
  void WMVacanciesLoaded(const TCareVacanciesUpdate& update);
  void WMVacancyStatus(const std::string& text);
  void ShowLoadError();
  bool IsCurrentChoice(int32_t locationID, int32_t careType, int32_t weekEnd) const;
  void SetStatus(const QString& text);
  void CommitGridEdit();
  // Takes the finished load out of the running ones.
  std::unique_ptr<TLoadThread> TakeLoad(TLoadThread* thread);
  template <class Load>
  void Start(std::unique_ptr<Load> load, void (TUpdateVacanciesForm::*done)(Load*));

  TVyDataModule& gateway_;
  std::vector<std::unique_ptr<TLoadThread>> loads_;
};

}  // namespace qb
