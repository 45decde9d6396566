/*
 * Builds the panel for an approval's fee sets and keeps the record being entered in step with its
 * controls. A click on a date stores that item's id in ShownFeeHeaderID and calls OnShowFeeSet,
 * through which the owner fills the details. While NewFeeSet exists, choices in the combos are
 * written straight into it; without it they change nothing. Keys typed into the comment pass
 * through an event filter that refuses certain characters.
 */
#include "ccms/service/ui/fees_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

#include "ccms/service/ui/date_lists.h"
#include "ccms/service/ui/list_views.h"
#include "platform/ui/list_controls.h"
#include "shell/app_exception.h"
#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

const char kRefusedCommentKeys[] = "\"'()*,<=>[]^~";

// Sets the object name and returns the widget with its own type, so that creating, naming and
// storing fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

void AddRow(QGridLayout* grid, const char* caption, QWidget* control) {
  // An empty grid already reports one row, so the first pair lands in row 1 and row 0 stays empty
  // without taking space.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QLatin1String(caption), control->parentWidget()), row, 0);
  grid->addWidget(control, row, 1);
}

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxChars) {
  auto* edit = Named(new QLineEdit(parent), name);
  // A maxChars of 0 sets no limit here and leaves Qt's default in place.
  if (maxChars > 0) {
    edit->setMaxLength(maxChars);
  }
  return edit;
}

}  // namespace

TFeesFrame::TFeesFrame(QWidget* owner) : QFrame(owner) {
  auto* left = new QGroupBox(QStringLiteral("Date of Effect"), this);
  lbxFeeHeaderDoE = Named(new TRListBox(left), "lbxFeeHeaderDoE");
  btnAddFeeSet = Named(new QPushButton(QStringLiteral("Add Fee Set"), left), "btnAddFeeSet");
  btnSendFees = Named(new QPushButton(QStringLiteral("Send Fees"), left), "btnSendFees");
  // Starts disabled, and nothing in this class's code here enables it; that is left to the owner.
  btnSendFees->setEnabled(false);
  auto* dates = new QVBoxLayout(left);
  dates->addWidget(lbxFeeHeaderDoE, 1);
  dates->addWidget(btnAddFeeSet);
  dates->addWidget(btnSendFees);

  pnlFeeDetails = Named(new QWidget(this), "pnlFeeDetails");
  gbxFeeHeader = Named(new QGroupBox(QStringLiteral("Fee Header"), pnlFeeDetails), "gbxFeeHeader");
  lblFundingType = Named(new QLabel(gbxFeeHeader), "lblFundingType");
  lblDateOfEffect = Named(new QLabel(gbxFeeHeader), "lblDateOfEffect");
  cboTransport = Named(new QComboBox(gbxFeeHeader), "cboTransport");
  cboEducation = Named(new QComboBox(gbxFeeHeader), "cboEducation");
  cboExcursions = Named(new QComboBox(gbxFeeHeader), "cboExcursions");
  chkAdditionalLevy =
      Named(new QCheckBox(QStringLiteral("Additional Levy"), gbxFeeHeader), "chkAdditionalLevy");
  edtLevyAmount = NewEdit(gbxFeeHeader, "edtLevyAmount", 0);
  cboContactPerson = Named(new QComboBox(gbxFeeHeader), "cboContactPerson");
  edtPhone = NewEdit(gbxFeeHeader, "edtPhone", 30);
  edtEmail = NewEdit(gbxFeeHeader, "edtEmail", 50);
  edtWebsite = NewEdit(gbxFeeHeader, "edtWebsite", 0);
  mmoComment = Named(new QPlainTextEdit(gbxFeeHeader), "mmoComment");
  mmoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The filter sees key presses before the editor does, which lets eventFilter drop a character
  // without a subclass of the editor.
  mmoComment->installEventFilter(this);
  auto* header = new QGridLayout(gbxFeeHeader);
  AddRow(header, "Funding Type:", lblFundingType);
  AddRow(header, "Date of Effect:", lblDateOfEffect);
  AddRow(header, "Transport Service:", cboTransport);
  AddRow(header, "Education Programs:", cboEducation);
  AddRow(header, "Excursion/Incursion:", cboExcursions);
  header->addWidget(chkAdditionalLevy, header->rowCount(), 1);
  AddRow(header, "Levy Amount (per week)", edtLevyAmount);
  AddRow(header, "Contact Person:", cboContactPerson);
  AddRow(header, "Phone:", edtPhone);
  AddRow(header, "Email Address:", edtEmail);
  AddRow(header, "Website:", edtWebsite);
  AddRow(header, "Comment:", mmoComment);

  auto* fees = new QGroupBox(QStringLiteral("Age Group Fees"), pnlFeeDetails);
  lvwAgeGroupFees = NewListView(fees, "lvwAgeGroupFees",
                                {QStringLiteral("Age Group"), QStringLiteral("Fee Period"),
                                 QStringLiteral("Rate"), QStringLiteral("Inclusions")});
  lvwAgeGroupFees->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  pnlAddInclusion = Named(new QWidget(fees), "pnlAddInclusion");
  btnAddAgeGroupFee =
      Named(new QPushButton(QStringLiteral("Add"), pnlAddInclusion), "btnAddAgeGroupFee");
  auto* add = new QHBoxLayout(pnlAddInclusion);
  add->setContentsMargins(0, 0, 0, 0);
  add->addStretch();
  add->addWidget(btnAddAgeGroupFee);
  auto* feesLayout = new QVBoxLayout(fees);
  feesLayout->addWidget(lvwAgeGroupFees, 1);
  feesLayout->addWidget(pnlAddInclusion);

  gbxFeeStatus =
      Named(new QGroupBox(QStringLiteral("Fee Update Status"), pnlFeeDetails), "gbxFeeStatus");
  lblCurrent = Named(new QLabel(gbxFeeStatus), "lblCurrent");
  lblExpiryDate = Named(new QLabel(gbxFeeStatus), "lblExpiryDate");
  lvwFeeUpdates =
      NewListView(gbxFeeStatus, "lvwFeeUpdates",
                  {QStringLiteral("Updated"), QStringLiteral("FeeHeaderRowId"),
                   QStringLiteral("Status"), QStringLiteral("Reject Reason (if applicable)")});
  auto* statusRow = new QGridLayout();
  AddRow(statusRow, "Current Fee Set:", lblCurrent);
  AddRow(statusRow, "Expiry Date:", lblExpiryDate);
  auto* status = new QVBoxLayout(gbxFeeStatus);
  status->addLayout(statusRow);
  status->addWidget(lvwFeeUpdates, 1);

  auto* right = new QVBoxLayout();
  right->addWidget(fees, 1);
  right->addWidget(gbxFeeStatus, 1);
  auto* details = new QHBoxLayout(pnlFeeDetails);
  details->setContentsMargins(0, 0, 0, 0);
  details->addWidget(gbxFeeHeader, 1);
  details->addLayout(right, 1);
  // Stays hidden until there is a fee set to show, so the empty controls are not seen.
  pnlFeeDetails->hide();

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(left);
  layout->addWidget(pnlFeeDetails, 1);

  // itemClicked comes only from the user's mouse, not from setCurrentRow. Code that selects a date
  // itself must therefore also set the id and show the fee set.
  connect(lbxFeeHeaderDoE, &QListWidget::itemClicked, this,
          [this] { Guarded([this] { lbxFeeHeaderDoEClick(); }); });
  // activated fires only on a choice by the user, so filling or resetting the combos from code
  // does not write into NewFeeSet.
  connect(cboTransport, &QComboBox::activated, this, [this] { cboTransportSelect(); });
  connect(cboEducation, &QComboBox::activated, this, [this] { cboEducationSelect(); });
  connect(cboExcursions, &QComboBox::activated, this, [this] { cboExcursionsSelect(); });
  connect(cboContactPerson, &QComboBox::activated, this, [this] { cboContactPersonSelect(); });
  // Unlike activated, toggled also fires when code changes the check box, so the levy edit follows
  // in that case too.
  connect(chkAdditionalLevy, &QCheckBox::toggled, this, [this] { chkAdditionalLevyClick(); });
}

TFeesFrame::~TFeesFrame() = default;

void TFeesFrame::lbxFeeHeaderDoEClick() {
  // The id is stored before the callback, which receives only the frame and can find it there. An
  // untagged date gives 0.
  ShownFeeHeaderID = SelectedDateTag(lbxFeeHeaderDoE);
  if (OnShowFeeSet) {
    OnShowFeeSet(this);
  }
}

void TFeesFrame::cboTransportSelect() {
  // No NewFeeSet means that no entry is under way, and the choice is then ignored. The other three
  // combo handlers follow the same rule.
  if (NewFeeSet) {
    NewFeeSet->TransportServiceOptionID = ComboSelectedObject(cboTransport);
  }
}

void TFeesFrame::cboEducationSelect() {
  if (NewFeeSet) {
    NewFeeSet->EducationProgramsOptionID = ComboSelectedObject(cboEducation);
  }
}

void TFeesFrame::cboExcursionsSelect() {
  if (NewFeeSet) {
    NewFeeSet->ExcursionIncursionOptionID = ComboSelectedObject(cboExcursions);
  }
}

void TFeesFrame::cboContactPersonSelect() {
  if (NewFeeSet) {
    NewFeeSet->ContactPersonID = ComboSelectedObject(cboContactPerson);
  }
}

void TFeesFrame::chkAdditionalLevyClick() {
  edtLevyAmount->setEnabled(chkAdditionalLevy->isChecked());
}

bool TFeesFrame::mmoCommentKeyPress(QChar key) {
  // Both range tests protect the strchr call. It also finds the terminating zero, so a key of code
  // 0 would count as refused; and toLatin1 gives 0 for a character outside Latin-1, so the euro
  // sign would be refused as well.
  if (key.unicode() != 0 && key.unicode() < 128 &&
      std::strchr(kRefusedCommentKeys, key.toLatin1())) {
    QApplication::beep();
    return false;
  }
  return true;
}

bool TFeesFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mmoComment && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys without text, such as the arrows, skip the check and reach the editor. Returning true
    // marks the event as handled, so a refused character is never inserted; everything else goes
    // on to the base class.
    if (text.size() == 1 && !mmoCommentKeyPress(text.at(0))) {
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace qb
