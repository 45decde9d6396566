#pragma once
// The "Reports" page: the service's report catalogue as a tree grouped by
// topic, and Preview and Print, which run the selected report's launcher.
// A double click previews the report under the cursor.

#include "reports/ui/report_launchers.h"
#include "shell/page_frame.h"

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TVyDataModule;

class TReportsMenuFrame : public TPageFrame {
  Q_OBJECT

 public:
  TReportsMenuFrame(QWidget* owner, TVyDataModule& gateway);

  // The item data role holding a node's state index.
  static constexpr int kStateRole = Qt::UserRole;

  QFrame* pnlButtons;
  QPushButton* btnPreview;
  QPushButton* btnPrint;
  QTreeWidget* tvwReports;

  TReportLaunchers Launchers;

  void Activate(HWND ownerWnd) override;

  // The sender's Tag is the mode: 0 preview, 1 print.
  void btnPreviewClick(QPushButton* sender);
  void tvwReportsDblClick(const QPoint& viewportPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadTree();
  // Runs the state's launcher, or warns that no report is chosen.
  void Dispatch(int state, TReportMode mode);
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
};

}  // namespace qb
