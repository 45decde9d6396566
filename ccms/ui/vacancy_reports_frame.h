#pragma once
// The Vacancy Reports page: the weekly vacancy reports the server recorded
// as sent to CCMS, "Update Vacancies" to enter and send a new week for a
// funding approval, and "View" to show a sent week again without sending.

#include <memory>
#include <vector>

#include "ccms/vacancy_reports.h"
#include "shell/page_frame.h"

class QPushButton;
class QTreeWidget;

namespace qb {

class TUpdateVacanciesForm;
class TVyDataModule;

class TVacancyReportsFrame : public TPageFrame {
  Q_OBJECT

 public:
  TVacancyReportsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TVacancyReportsFrame() override;

  QTreeWidget* lvwVacanciesReport;
  QPushButton* btnNewVacancies;
  QPushButton* btnViewVacancies;
  // The rows' reports, in row order.
  std::vector<TVacancyReportItem> Reports;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;

  void LoadVacancyReports();
  void lvwVacanciesReportSelectItem();
  void btnNewVacanciesClick();
  void btnViewVacanciesClick();

 private:
  void ClearReports();
  // The form as both buttons open it, owned by the host form and scaled.
  std::unique_ptr<TUpdateVacanciesForm> CreateForm();
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
};

}  // namespace qb
