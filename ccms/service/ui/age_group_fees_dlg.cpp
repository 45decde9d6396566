/*
 * Builds the entry form for one fee and hands its inclusion check boxes to the caller as an array.
 * The form only collects input: the caller fills the lists, runs the dialog and reads the widgets
 * afterwards.
 */
#include "ccms/service/ui/age_group_fees_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ccms/service/ui/ok_cancel_buttons.h"

namespace qb {

namespace {

// Returns the widget with its own type, so it can be created, named and assigned to a typed member
// in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

TAgeGroupFeesDlg::TAgeGroupFeesDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AgeGroupFeesDlg"));
  setWindowTitle(QStringLiteral("Add Age Group Fees"));
  cboAgeGroup = Named(new QComboBox(this), "cboAgeGroup");
  cboPeriod = Named(new QComboBox(this), "cboPeriod");
  edtAmount = Named(new QLineEdit(this), "edtAmount");
  edtAmount->setAlignment(Qt::AlignRight);
  chkBreakfast = Named(new QCheckBox(QStringLiteral("Breakfast"), this), "chkBreakfast");
  chkMorningTea = Named(new QCheckBox(QStringLiteral("Morning Tea"), this), "chkMorningTea");
  chkLunch = Named(new QCheckBox(QStringLiteral("Lunch"), this), "chkLunch");
  chkAfternoonTea = Named(new QCheckBox(QStringLiteral("Afternoon Tea"), this), "chkAfternoonTea");
  chkOtherMeals = Named(new QCheckBox(QStringLiteral("Other Meals"), this), "chkOtherMeals");
  chkNappies = Named(new QCheckBox(QStringLiteral("Nappies"), this), "chkNappies");

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Age Group:"), this), 0, 0);
  fields->addWidget(cboAgeGroup, 0, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Period:"), this), 1, 0);
  fields->addWidget(cboPeriod, 1, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Amount:"), this), 2, 0);
  fields->addWidget(edtAmount, 2, 1);
  fields->addWidget(new QLabel(QStringLiteral("Inclusions:"), this), 3, 0);
  QCheckBox* const boxes[] = {chkBreakfast,    chkMorningTea, chkLunch,
                              chkAfternoonTea, chkOtherMeals, chkNappies};
  for (int i = 0; i < 6; ++i) {
    // Two boxes to a row from row 3, in columns 1 and 2: i = 3, Afternoon Tea, gives row 3 + 3 / 2
    // = 4 and column 1 + 3 % 2 = 2.
    fields->addWidget(boxes[i], 3 + i / 2, 1 + i % 2);
  }
  const TOkCancelButtons buttons = AddOkCancelButtons(this, fields);
  OKBtn = buttons.OKBtn;
  CancelBtn = buttons.CancelBtn;
}

// The index is the inclusion id less one, so Lunch, id 4, must stay at index 3. This is not the
// order on screen, where Nappies comes last.
std::array<QCheckBox*, 6> TAgeGroupFeesDlg::InclusionBoxes() const {
  return {chkNappies, chkBreakfast, chkMorningTea, chkLunch, chkAfternoonTea, chkOtherMeals};
}

}  // namespace qb
