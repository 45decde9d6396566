/*
 * One function builds the dialog, runs it and hands the choice back through the request it was
 * given. The request goes in with the mode and the list to offer. The Print handler writes the
 * answer into it just before ending the dialog, so the caller should read the answer only when the
 * result is 1.
 */
#include "sessions/ui/print_activity_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

constexpr int kGroupBox = 101;
constexpr int kItems = 102;
constexpr int kReportBox = 103;
constexpr int kNamesListing = 104;
constexpr int kMedicalDetails = 105;
constexpr int kPrint = 106;
constexpr int kCancel = 2;

}  // namespace

int ShowPrintActivityDlg(QWidget* ownerWindow, TPrintActivityRequest& request) {
  // The mode changes only the wording; the list, the reports and the answer work alike in both.
  const bool groups = request.GroupsMode == 1;
  TTemplateDialog dlg(ownerWindow, groups ? "Print Group Lists" : "Print Activity Groups", 10, 0);
  auto* layout = new QVBoxLayout(&dlg);
  auto* itemBox =
      new QGroupBox(groups ? "Select group to print" : "Select activity group to print", &dlg);
  SetDlgItemId(itemBox, kGroupBox);
  auto* items = new QComboBox(itemBox);
  SetDlgItemId(items, kItems);
  (new QVBoxLayout(itemBox))->addWidget(items);
  layout->addWidget(itemBox);

  auto* reportBox = new QGroupBox("Select report to print", &dlg);
  SetDlgItemId(reportBox, kReportBox);
  auto* names = new QRadioButton("Child names listing", reportBox);
  SetDlgItemId(names, kNamesListing);
  auto* medical = new QRadioButton("Contact and Medical Details", reportBox);
  SetDlgItemId(medical, kMedicalDetails);
  auto* reportLayout = new QVBoxLayout(reportBox);
  reportLayout->addWidget(names);
  reportLayout->addWidget(medical);
  layout->addWidget(reportBox);

  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton("Print", &dlg);
  SetDlgItemId(print, kPrint);
  print->setDefault(true);
  auto* cancel = new QPushButton("Cancel", &dlg);
  SetDlgItemId(cancel, kCancel);
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The "all" entry carries ID 0 and is added first, so the dialog opens on it even when nothing
  // else is listed.
  items->addItem(groups ? "(Print All Groups)" : "(Print All Activities)", 0);
  // A null list, or one with no selected item, leaves just the "all" entry.
  if (request.List) {
    for (const TActivity* item : *request.List) {
      if (item->Selected) {
        items->addItem(QString::fromStdString(item->Activity), item->ActivityID);
      }
    }
  }
  items->setCurrentIndex(0);
  names->setChecked(true);

  QObject::connect(print, &QPushButton::clicked, &dlg, [&] {
    // Pressing Print on an untouched dialog gives SelectedID 0 and ReportKind 0; choosing the
    // medical report instead gives ReportKind 1.
    request.SelectedID = items->currentIndex() < 0 ? 0 : items->currentData().toInt();
    request.ReportKind = names->isChecked() ? 0 : 1;
    dlg.EndDialog(1);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&] { dlg.EndDialog(0); });
  return dlg.Execute();
}

}  // namespace qb
