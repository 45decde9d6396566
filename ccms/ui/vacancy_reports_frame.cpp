/*
 * Lists the vacancy reports the server recorded and opens the vacancy form from that list, either
 * to send a new week or to look at a listed one. Activating the page reads the list afresh and
 * deactivating it empties it. Reports and the tree rows are filled together in the same order, and
 * viewing uses the selected row's index to pick the entry of Reports. A new week goes to the
 * gateway once the form has closed with OK, and the list is then read again.
 */
#include "ccms/ui/vacancy_reports_frame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "ccms/ui/update_vacancies_form.h"
#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/scale.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kVacancyReportsTag = 8;

struct TColumn {
  const char* Caption;
  int Width;
};
// The order here must match the order of the strings that LoadVacancyReports gives each row, and
// kWeekEndColumn must keep pointing at "Week End". The widths are minimums, which
// LoadVacancyReports widens to fit the contents.
constexpr TColumn kColumns[] = {
    {"Approval Id", 92}, {"Week End", 92}, {"Submitted", 120}, {"Report Id", 92}};
constexpr int kWeekEndColumn = 1;

}  // namespace

TVacancyReportsFrame::TVacancyReportsFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("VacancyReportsFrame"));
  Tag = kVacancyReportsTag;
  lblCaption->setText(QStringLiteral("Vacancy Reports"));

  lvwVacanciesReport = new QTreeWidget(this);
  lvwVacanciesReport->setObjectName(QStringLiteral("lvwVacanciesReport"));
  lvwVacanciesReport->setRootIsDecorated(false);
  lvwVacanciesReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwVacanciesReport->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwVacanciesReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The columns have to exist before the loop below can set their widths.
  lvwVacanciesReport->setColumnCount(static_cast<int>(std::size(kColumns)));
  QStringList captions;
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    captions << QLatin1String(kColumns[c].Caption);
    lvwVacanciesReport->setColumnWidth(c, kColumns[c].Width);
  }
  lvwVacanciesReport->setHeaderLabels(captions);
  lvwVacanciesReport->headerItem()->setTextAlignment(kWeekEndColumn,
                                                     Qt::AlignRight | Qt::AlignVCenter);

  btnNewVacancies = new QPushButton(QStringLiteral("Update Vacancies"), this);
  btnNewVacancies->setObjectName(QStringLiteral("btnNewVacancies"));
  btnViewVacancies = new QPushButton(QStringLiteral("View"), this);
  btnViewVacancies->setObjectName(QStringLiteral("btnViewVacancies"));
  // Nothing is selected yet; lvwVacanciesReportSelectItem turns the button on and off from here.
  btnViewVacancies->setEnabled(false);

  auto* buttons = new QVBoxLayout();
  buttons->addWidget(btnNewVacancies);
  buttons->addWidget(btnViewVacancies);
  buttons->addStretch();
  auto* body = new QHBoxLayout();
  body->addWidget(lvwVacanciesReport, 1);
  body->addLayout(buttons);
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);

  connect(lvwVacanciesReport, &QTreeWidget::itemSelectionChanged, this,
          [this] { Guarded([this] { lvwVacanciesReportSelectItem(); }); });
  connect(btnNewVacancies, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnNewVacanciesClick(); }); });
  connect(btnViewVacancies, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnViewVacanciesClick(); }); });
}

TVacancyReportsFrame::~TVacancyReportsFrame() = default;

// Falls back to this page's own top-level window when OwnerWnd leads to no widget, so a message
// box still gets a parent.
QWidget* TVacancyReportsFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

void TVacancyReportsFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  LoadVacancyReports();
}

void TVacancyReportsFrame::Deactivate() {
  TPageFrame::Deactivate();
  ClearReports();
}

void TVacancyReportsFrame::ClearReports() {
  lvwVacanciesReport->clear();
  Reports.clear();
}

void TVacancyReportsFrame::LoadVacancyReports() {
  ClearReports();
  Reports = ReadVacancyReports(gateway_);
  for (const TVacancyReportItem& report : Reports) {
    // Constructing the item with the tree as parent appends it and hands its ownership to the
    // tree, so row i shows Reports[i]. Sorting the tree alone would break that match and make
    // "View" open the wrong week.
    auto* row = new QTreeWidgetItem(
        lvwVacanciesReport, {QString::fromStdString(report.CCBApprovalId),
                             QString::fromStdString(DayNoToText(report.WeekEnd)),
                             QString::fromStdString(DateTimeText12(report.TimeOfSubmission)),
                             QString::fromStdString(report.VacanciesReportId)});
    row->setTextAlignment(kWeekEndColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The design widths at least, wider where the forms' font needs it.
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    // Fitting to the contents may narrow a column, so the design width is applied again as a lower
    // bound: contents needing 70 give "Week End" 92, contents needing 110 give it 110.
    lvwVacanciesReport->resizeColumnToContents(c);
    lvwVacanciesReport->setColumnWidth(
        c, std::max(kColumns[c].Width, lvwVacanciesReport->columnWidth(c)));
  }
}

void TVacancyReportsFrame::lvwVacanciesReportSelectItem() {
  btnViewVacancies->setEnabled(!lvwVacanciesReport->selectedItems().isEmpty());
}

// ScaleNum is a numerator over 10, so 12 enlarges the form to 120%. Zero or less counts as 10,
// which leaves the form unscaled. The grid is told its scale separately, in the unscaled case too.
std::unique_ptr<TUpdateVacanciesForm> TVacancyReportsFrame::CreateForm() {
  auto form = std::make_unique<TUpdateVacanciesForm>(GetHostForm(), gateway_);
  if (ScaleNum > 0 && ScaleNum != 10) {
    ScaleWidget(form.get(), ScaleNum, 10);
  }
  form->SetGridScale(ScaleNum > 0 ? ScaleNum : 10);
  return form;
}

void TVacancyReportsFrame::btnNewVacanciesClick() {
  const std::unique_ptr<TUpdateVacanciesForm> form = CreateForm();
  // Day numbers count single days, so adding 7 to the Sunday ending the server's current week
  // gives the Sunday after it.
  form->FillWeekEnds(WeekEndingSunday(gateway_.ServerDate()) + 7);
  if (form->exec() != QDialog::Accepted) {
    return;
  }
  // Update was filled from the grid by "Submit" and belongs to the form, which lives until this
  // method returns. The success message comes last, so an exception from the sending or the reload
  // skips it.
  gateway_.UpdateCareVacancies(*form->Update);
  LoadVacancyReports();
  MessageBox(this, "Vacancies successfully reported.", "Vacancies Reported", MB_ICONINFORMATION);
}

void TVacancyReportsFrame::btnViewVacanciesClick() {
  const int row = lvwVacanciesReport->indexOfTopLevelItem(lvwVacanciesReport->currentItem());
  // The current item and the selection are separate in Qt, so both are checked; with no current
  // item the index is -1.
  if (row < 0 || lvwVacanciesReport->selectedItems().isEmpty()) {
    return;
  }
  // A copy, because the message box and the form run their own event loops, during which Reports
  // could be cleared or reloaded.
  const TVacancyReportItem report = Reports[static_cast<size_t>(row)];
  const std::optional<int32_t> key = FundingKeyOfApproval(gateway_, report.CCBApprovalId);
  if (!key) {
    MessageBox(OwnerWidget(),
               Format("No funding approval has the CCB Approval Id %s.", report.CCBApprovalId),
               "Approval Not Found", MB_ICONWARNING);
    return;
  }
  const std::unique_ptr<TUpdateVacanciesForm> form = CreateForm();
  // The weeks are filled before the approval is chosen, because choosing the approval loads the
  // saved report for the approval and week together.
  form->FillWeekEnds(report.WeekEnd);
  form->SelectFunding(*key);
  // Without "Submit" the form serves for viewing, and the result of exec is ignored, so nothing is
  // sent from here.
  form->btnSubmit->hide();
  form->exec();
}

}  // namespace qb
