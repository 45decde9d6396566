#pragma once
// The "Reports" page: the service's report catalogue as a tree grouped by
// topic, and Preview and Print, which run the selected report's launcher.
// A double click previews the report under the cursor.

#include <QPointer>
#include <cstdint>

#include "reports/ui/report_launchers.h"
#include "shell/page_frame.h"

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TProgressBarForm;
class TVyDataModule;

class TReportsMenuFrame : public TPageFrame {
  Q_OBJECT

 public:
  TReportsMenuFrame(QWidget* owner, TVyDataModule& gateway);
  // A charges run still going is cancelled and waited for.
  ~TReportsMenuFrame() override;

  // The item data role holding a node's state index.
  static constexpr int kStateRole = Qt::UserRole;

  QFrame* pnlButtons;
  QPushButton* btnPreview;
  QPushButton* btnPrint;
  QTreeWidget* tvwReports;

  TReportLaunchers Launchers;

  // The hours of care waiting for its booking charges: the run's window,
  // the period and the mode asked for; Invoicing while the run goes.
  QPointer<TProgressBarForm> ChargesForm;
  int32_t ChargesFirstDay = 0;
  int32_t ChargesLastDay = 0;
  TReportMode ChargesMode = TReportMode::Preview;
  bool Invoicing = false;

  void Activate(HWND ownerWnd) override;
  // Refused while booking charges are made for the hours of care.
  bool CanLeave(bool prompt) override;

  // The sender's Tag is the mode: 0 preview, 1 print.
  void btnPreviewClick(QPushButton* sender);
  void tvwReportsDblClick(const QPoint& viewportPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // State 26: charges the families not yet charged up to the period's last
  // week when the user agrees, then makes the report once the run ends.
  void LaunchHoursOfCare(const TReportRun& run);
  void InvoicingDone(bool succeeded);
  TReportRun Run(TReportMode mode);
  void LoadTree();
  // Runs the state's launcher, or warns that no report is chosen.
  void Dispatch(int state, TReportMode mode);
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
};

}  // namespace qb
