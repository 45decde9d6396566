/*
 * Builds the reports page and turns a button click or a double click into a launcher call. The
 * tree items carry state indexes from the catalogue; both ways in read such an index and hand it
 * to Dispatch, which looks it up in Launchers and calls the launcher with a freshly made
 * TReportRun. Both handlers run inside Guarded.
 */
#include "reports/ui/reports_menu_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "platform/msgbox/message_box.h"
#include "reports/report_catalogue.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kReportsTag = 12;
constexpr int kTreeIndent = 19;

}  // namespace

TReportsMenuFrame::TReportsMenuFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ReportsMenuFrame"));
  Tag = kReportsTag;
  lblCaption->setText(QStringLiteral("Reports Menu"));

  tvwReports = new QTreeWidget(this);
  tvwReports->setObjectName(QStringLiteral("tvwReports"));
  tvwReports->setHeaderHidden(true);
  tvwReports->setColumnCount(1);
  tvwReports->setIndentation(kTreeIndent);
  tvwReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvwReports->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvwReports->setSelectionMode(QAbstractItemView::SingleSelection);
  tvwReports->setExpandsOnDoubleClick(true);
  // An item view receives its mouse events on the viewport, so a filter on the tree itself would
  // not see the double clicks.
  tvwReports->viewport()->installEventFilter(this);

  pnlButtons = new QFrame(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFrameShape(QFrame::NoFrame);
  btnPreview = new QPushButton(QStringLiteral("Preview"), pnlButtons);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnPreview->setProperty("Tag", static_cast<int>(TReportMode::Preview));
  btnPrint = new QPushButton(QStringLiteral("Print"), pnlButtons);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrint->setProperty("Tag", static_cast<int>(TReportMode::Print));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(6, 0, 0, 0);
  buttons->addWidget(btnPreview);
  buttons->addWidget(btnPrint);
  buttons->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(tvwReports, 1);
  body->addWidget(pnlButtons);
  // The cast is unchecked: it relies on TPageFrame having given the page a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);

  for (QPushButton* button : {btnPreview, btnPrint}) {
    connect(button, &QPushButton::clicked, this,
            [this, button] { Guarded([&] { btnPreviewClick(button); }); });
  }
  LoadTree();
  RegisterReportLaunchers(Launchers);
  // This launcher needs the page's own members, so it is added here and not by a group function.
  // Coming after the groups, it also replaces any launcher they gave to state 26.
  Launchers.Add(26, [this](const TReportRun& run) { LaunchHoursOfCare(run); });
}

// The catalogue is a flat list with parents before their children, and the parents vector holds
// the path down to the last item made. Cutting it to a node's depth leaves that node's parent at
// the back: with depths 0, 1, 1 the third node cuts the path from two items to one and hangs under
// the first.
void TReportsMenuFrame::LoadTree() {
  QIcon group = style()->standardIcon(QStyle::SP_DirClosedIcon);
  group.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
  const QIcon report = style()->standardIcon(QStyle::SP_FileIcon);
  std::vector<QTreeWidgetItem*> parents;
  for (const TReportNode& node : ReportCatalogue()) {
    // A node may be at most one level deeper than the node before it. A bigger jump would pad the
    // path with null parents, and the item would not end up in the tree.
    parents.resize(static_cast<size_t>(node.Depth));
    auto* item =
        parents.empty() ? new QTreeWidgetItem(tvwReports) : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromUtf8(node.Text));
    item->setData(0, kStateRole, node.State);
    item->setIcon(0, node.State == kGroupState ? group : report);
    parents.push_back(item);
  }
}

void TReportsMenuFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // Each activation opens the groups again, including those the user had closed.
  tvwReports->expandAll();
  if (tvwReports->topLevelItemCount() > 0) {
    tvwReports->scrollToItem(tvwReports->topLevelItem(0), QAbstractItemView::PositionAtTop);
  }
}

void TReportsMenuFrame::btnPreviewClick(QPushButton* sender) {
  const QList<QTreeWidgetItem*> selected = tvwReports->selectedItems();
  // No selection is passed on as the group state, the same value a selected heading gives, so
  // Dispatch treats both alike.
  const int state = selected.isEmpty() ? kGroupState : selected[0]->data(0, kStateRole).toInt();
  Dispatch(state, static_cast<TReportMode>(sender->property("Tag").toInt()));
}

void TReportsMenuFrame::tvwReportsDblClick(const QPoint& viewportPos) {
  QTreeWidgetItem* node = tvwReports->itemAt(viewportPos);
  // Unlike the buttons, a double click on empty space or on a node without a positive state does
  // nothing and shows no warning.
  if (node && node->data(0, kStateRole).toInt() > 0) {
    Dispatch(node->data(0, kStateRole).toInt(), TReportMode::Preview);
  }
}

bool TReportsMenuFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvwReports->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    Guarded([&] { tvwReportsDblClick(pos); });
  }
  return TPageFrame::eventFilter(watched, event);
}

void TReportsMenuFrame::Dispatch(int state, TReportMode mode) {
  // The range is tested before the lookup, so a launcher registered outside these bounds is not
  // reached from here.
  const TReportLauncher* launcher =
      state >= kFirstReportState && state <= kLastReportState ? Launchers.Find(state) : nullptr;
  if (!launcher) {
    MessageBox(OwnerWidget(), "Click on report to print or preview.", "No Report Selected",
               MB_ICONWARNING);
    return;
  }
  (*launcher)(Run(mode));
}

// Built anew for each call, so the owners and the scale are current. InvoicingDone relies on this
// too, as it makes its report long after the launcher has returned.
TReportRun TReportsMenuFrame::Run(TReportMode mode) {
  return TReportRun{gateway_, OwnerWidget(), GetHostForm(), window(), mode, ScaleNum};
}

QWidget* TReportsMenuFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  // When OwnerWnd leads to no widget, the page's top-level window steps in so that boxes still
  // have an owner.
  return owner ? owner : window();
}

}  // namespace qb
