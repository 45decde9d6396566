/*
 * Builds the page's controls, keeps the estimate's inputs and the ticks in step with them, and
 * saves changed ticks as bookings. Background loads fill the lists and report through posted
 * messages that end in WMShowSessions, which draws one row per session. An edit of an input or a
 * tick updates the page's fields and posts WM_RECALCESTIMATE, so the totals are redrawn after the
 * handler has returned. Booked holds the tick and WasBooked the saved state; where they differ
 * there is something to save or undo. SelectionDirty asks the idle handler to bring the two
 * buttons up to date.
 */
#include "sessions/ui/fee_estimator_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/trim.h"
#include "platform/ui/idle_hooks.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/window_messages.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/fee_estimate.h"
#include "sessions/locations.h"
#include "sessions/ui/calendar_panel.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kFeeEstimatorTag = 3;
constexpr int kPermanentBooking = 1;
const char* const kColumns[] = {"Date", "Session Type", "Full Fee", "Bkings", "Places", "Waiting"};
constexpr int kColumnWidths[] = {90, 220, 80, 60, 60, 60};
// kColumns, kColumnWidths and this enum are matched by position, so a new column needs an entry at
// the same place in all three. colDate also carries the row's check box.
enum TColumn { colDate, colSessionType, colFullFee, colBkings, colPlaces, colWaiting };

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The plural text brings its own leading space because the count is put directly before it: 3
// gives "3 bookings were added.", while 1 returns the singular text unchanged.
std::string CountText(int count, const char* one, const char* many) {
  return count == 1 ? std::string(one) : Format("%d%s", count, many);
}

}  // namespace

// Sessions is built on SessTypes and Fees, so both must stay declared before it in the class. The
// idle hook is added once here and does nothing until RecalcEstimate sets IdleAttached.
TFeeEstimatorFrame::TFeeEstimatorFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), Sessions(SessTypes, Fees), gateway_(gateway) {
  setObjectName("FeeEstimatorFrame");
  Tag = kFeeEstimatorTag;
  lblCaption->setText(QStringLiteral("Fee Estimator"));
  BuildControls();
  ConnectHandlers();
  AddIdleHook(this, [this] {
    if (IdleAttached) {
      ApplicationEvents1Idle();
    }
    return true;
  });
}

// The loads were handed lists that are members of this page, so they must have ended before any
// member is destroyed. Destroying is set first so that a late change of a row is ignored by
// lvwSessionsChange.
TFeeEstimatorFrame::~TFeeEstimatorFrame() {
  Destroying = true;
  IdleAttached = false;
  StopLoads();
  ClearRows();
}

void TFeeEstimatorFrame::BuildControls() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(0, 0, 0, 0);
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text), Panel1);
    l->setBuddy(buddy);
    return l;
  };

  cboChild = new QComboBox(Panel1);
  cboChild->setObjectName("cboChild");
  cboChild->setEditable(true);
  cboChild->setInsertPolicy(QComboBox::NoInsert);
  cboChild->setMinimumContentsLength(28);
  edtCCBHrs = new QLineEdit(QStringLiteral("50"), Panel1);
  edtCCBHrs->setObjectName("edtCCBHrs");
  edtCCBHrs->setAlignment(Qt::AlignCenter);
  // The validator limits what can be typed but still lets the box be emptied; edtCCBHrsChange
  // reads that as 0 hours.
  edtCCBHrs->setValidator(new QIntValidator(0, 999, edtCCBHrs));
  edtCCBHrs->setMaximumWidth(60);
  cboCCBPct = new QComboBox(Panel1);
  cboCCBPct->setObjectName("cboCCBPct");
  cboCCBPct->setEditable(true);
  cboCCBPct->setInsertPolicy(QComboBox::NoInsert);
  cboCCBPct->setMinimumContentsLength(8);
  cboPeriod = new QComboBox(Panel1);
  cboPeriod->setObjectName("cboPeriod");
  cboPeriod->setMinimumContentsLength(20);
  cboWeek = new QComboBox(Panel1);
  cboWeek->setObjectName("cboWeek");
  cboWeek->setMinimumContentsLength(4);
  chkCCR = new QCheckBox(QStringLiteral("Deduct CCR"), Panel1);
  chkCCR->setObjectName("chkCCR");

  grid->addWidget(label("Child", cboChild), 0, 0);
  grid->addWidget(cboChild, 0, 1);
  grid->addWidget(label("Max CCB Hrs", edtCCBHrs), 0, 2);
  grid->addWidget(edtCCBHrs, 0, 3);
  grid->addWidget(label("CCB Percent", cboCCBPct), 0, 4);
  grid->addWidget(cboCCBPct, 0, 5);
  grid->addWidget(label("Period:", cboPeriod), 1, 0);
  grid->addWidget(cboPeriod, 1, 1);
  grid->addWidget(label("Week:", cboWeek), 1, 2);
  grid->addWidget(cboWeek, 1, 3);
  grid->addWidget(chkCCR, 1, 4, 1, 2);
  grid->setColumnStretch(6, 1);

  lvwSessions = new QTreeWidget(this);
  lvwSessions->setObjectName("lvwSessions");
  lvwSessions->setRootIsDecorated(false);
  lvwSessions->setUniformRowHeights(true);
  lvwSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwSessions->setColumnCount(static_cast<int>(std::size(kColumns)));
  QStringList headers;
  for (const char* column : kColumns) {
    headers << QString::fromLatin1(column);
  }
  lvwSessions->setHeaderLabels(headers);
  for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column) {
    lvwSessions->setColumnWidth(column, kColumnWidths[column]);
  }

  pnlTotal = new QWidget(this);
  pnlTotal->setObjectName("pnlTotal");
  auto* totals = new QHBoxLayout(pnlTotal);
  totals->setContentsMargins(0, 0, 0, 0);
  lblTotalCost = new QLabel(QStringLiteral("$0.00"), pnlTotal);
  lblTotalCost->setObjectName("lblTotalCost");
  lblNumSelected = new QLabel(QStringLiteral("0"), pnlTotal);
  lblNumSelected->setObjectName("lblNumSelected");
  lblCancelOrSave =
      new QLabel(QStringLiteral("You must cancel or save before changing child -->"), pnlTotal);
  lblCancelOrSave->setObjectName("lblCancelOrSave");
  lblCancelOrSave->setAutoFillBackground(true);
  lblCancelOrSave->setStyleSheet(QStringLiteral("color: maroon;"));
  lblCancelOrSave->hide();
  btnConfirmBkgs = new QPushButton(QStringLiteral("Save Changes"), pnlTotal);
  btnConfirmBkgs->setObjectName("btnConfirmBkgs");
  // Both buttons start disabled; ApplicationEvents1Idle enables them once some tick differs from
  // its saved state.
  btnConfirmBkgs->setEnabled(false);
  btnUndo = new QPushButton(QStringLiteral("Undo Changes"), pnlTotal);
  btnUndo->setObjectName("btnUndo");
  btnUndo->setEnabled(false);
  totals->addWidget(new QLabel(QStringLiteral("Total Cost"), pnlTotal));
  totals->addWidget(lblTotalCost);
  totals->addSpacing(20);
  totals->addWidget(new QLabel(QStringLiteral("Bookings Selected:"), pnlTotal));
  totals->addWidget(lblNumSelected);
  totals->addStretch(1);
  totals->addWidget(lblCancelOrSave);
  totals->addWidget(btnConfirmBkgs);
  totals->addWidget(btnUndo);

  // The base page must have a QVBoxLayout as its layout: the cast is not checked. The list takes
  // the spare height through its stretch of 1.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(Panel1);
  layout->addWidget(lvwSessions, 1);
  layout->addWidget(pnlTotal);
}

// The activated and clicked signals come from the user only, so code may set those controls
// freely. The editTextChanged, textChanged and itemChanged signals also follow changes made by
// code; whoever fills those controls has to block signals or set Filling first.
void TFeeEstimatorFrame::ConnectHandlers() {
  connect(cboChild, &QComboBox::activated, this, [this](int index) { cboChildSelect(index); });
  connect(cboChild, &QComboBox::editTextChanged, this, [this] { cboChildChange(); });
  cboChild->installEventFilter(this);
  if (cboChild->lineEdit()) {
    cboChild->lineEdit()->installEventFilter(this);
  }
  connect(edtCCBHrs, &QLineEdit::textChanged, this, [this] { edtCCBHrsChange(); });
  connect(cboCCBPct, &QComboBox::editTextChanged, this, [this] { cboCCBPctChange(); });
  connect(cboCCBPct, &QComboBox::activated, this, [this](int index) { cboCCBPctSelect(index); });
  connect(cboPeriod, &QComboBox::activated, this, [this](int index) { cboPeriodSelect(index); });
  connect(cboWeek, &QComboBox::activated, this, [this](int index) { cboWeekSelect(index); });
  connect(chkCCR, &QCheckBox::clicked, this, [this] { chkCCRClick(); });
  connect(lvwSessions, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { lvwSessionsChange(item); });
  connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
  connect(btnConfirmBkgs, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnConfirmBkgsClick(); }); });
}

QWidget* TFeeEstimatorFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// An editable combo box can take focus itself or through its line edit, so both are watched. The
// event is passed on to the base in either case.
bool TFeeEstimatorFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn &&
      (watched == cboChild || watched == cboChild->lineEdit())) {
    cboChildEnter();
  }
  return TPageFrame::eventFilter(watched, event);
}

bool TFeeEstimatorFrame::CanLeave(bool /*prompt*/) {
  return !Loading();
}

// The abbreviations are null until their load ends, and with fewer than two sites a prefix would
// tell nothing; both cases give an empty string.
std::string TFeeEstimatorFrame::SitePrefix(int32_t locationID) const {
  if (!SiteAbbrevs || SiteAbbrevs->Count() < 2) {
    return {};
  }
  return LookupNameByID(*SiteAbbrevs, locationID, "") + " - ";
}

// A request made while data is still loading is dropped, not queued. WMShowSessions and
// WMChildParams post their own recalculation once the data is in place.
void TFeeEstimatorFrame::PostRecalc() {
  if (!ChildParamsLoading && SessionsLoaded && !SessionsLoading) {
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
  }
}

// ---- Children and the estimate's inputs ----

void TFeeEstimatorFrame::cboChildSelect(int index) {
  // The ID comes from the item's data, not from its position, because the box is sorted after
  // filling and no longer follows the order of Children. No item gives 0, which stands for no
  // child.
  const int32_t chosen = index >= 0 ? cboChild->itemData(index).toInt() : 0;
  if (chosen == ChildID) {
    return;
  }
  ChildID = chosen;
  // While a parameter load runs, no second one is started: ChildEstParamsDone compares its child
  // with ChildID and loads again for the new one.
  if (ChildID != 0 && !ChildParamsLoading) {
    StartChildEstParams(ChildID);
  }
  ReloadChildBookings();
}

void TFeeEstimatorFrame::cboChildChange() {
  // Picking an item also sets the text: only typing drops the child.
  const int index = cboChild->currentIndex();
  if (ChildID == 0 || (index >= 0 && cboChild->currentText() == cboChild->itemText(index))) {
    return;
  }
  ChildID = 0;
  ReloadChildBookings();
}

// Keeps the user from changing child with unsaved ticks by moving the focus to the save button and
// showing the hint. While SelectionDirty is set the button's state may be out of date, so the
// focus is left alone; btnUndoClick and btnConfirmBkgsClick rely on this.
void TFeeEstimatorFrame::cboChildEnter() {
  if (btnConfirmBkgs->isEnabled() && !SelectionDirty) {
    btnConfirmBkgs->setFocus();
    lblCancelOrSave->show();
  }
}

// Signals are blocked so that clearing and filling do not reach cboChildChange as if the user had
// typed. The selection is cleared at the end because a combo box selects the first item added to
// it.
void TFeeEstimatorFrame::WMChildrenLoaded() {
  const QSignalBlocker blocker(cboChild);
  cboChild->clear();
  for (const TChildRecord* child : Children) {
    cboChild->addItem(Q(child->Name), QVariant(child->ChildID));
  }
  cboChild->model()->sort(0);
  cboChild->setCurrentIndex(-1);
  cboChild->setEditText({});
}

// Replaces the inputs with the child's own values. The controls are set with their handlers kept
// silent and the fields are assigned directly, so one recalculation is posted at the end instead
// of one for each control.
void TFeeEstimatorFrame::WMChildParams(std::unique_ptr<TChildEstParams> params, int32_t childID) {
  if (!params) {
    return;
  }
  MaxCCBHours = params->MaxCCBHours;
  {
    const QSignalBlocker blocker(cboCCBPct);
    cboCCBPct->setCurrentIndex(-1);
    cboCCBPct->clear();
    for (const TChildEstParams::TPercent& percent : params->Percents) {
      cboCCBPct->addItem(Q(percent.Text), QVariant(percent.Value));
    }
    cboCCBPct->setCurrentIndex(-1);
    cboCCBPct->setEditText({});
  }
  // The percentage list is offered without a selection, so the estimate starts from 0 until the
  // user picks or types one.
  CCBPercent = 0;
  {
    const QSignalBlocker blocker(edtCCBHrs);
    edtCCBHrs->setText(QString::number(MaxCCBHours));
  }
  const TChildRecord* child = FindChildRecord(Children, childID);
  DeductCCR = child && child->HasCCR;
  SetCheckedNoClick(chkCCR, DeductCCR);
  if (SessionsLoaded && !SessionsLoading) {
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
  }
}

// Text that is not a whole number, such as an empty box, counts as 0 hours. An unchanged value
// posts nothing.
void TFeeEstimatorFrame::edtCCBHrsChange() {
  bool ok = false;
  const int value = edtCCBHrs->text().trimmed().toInt(&ok);
  const int32_t hours = ok ? value : 0;
  if (hours == MaxCCBHours) {
    return;
  }
  MaxCCBHours = hours;
  PostRecalc();
}

void TFeeEstimatorFrame::cboCCBPctChange() {
  std::string text = cboCCBPct->currentText().toStdString();
  // Keeps what stands before a percent sign, trimmed: "85 %" becomes "85". The result is copied
  // into a string because strtod needs text that ends in a null character.
  text = std::string(Trim(std::string_view(text).substr(0, text.find('%'))));
  char* end = nullptr;
  const double number = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // The whole text must have been read as a number: "85" gives 0.85, while "8x" stops at the x and
  // counts as 0.
  const bool readable = !text.empty() && end && *end == '\0';
  const float percent = readable ? static_cast<float>(number / 100) : 0.0f;
  if (percent == CCBPercent) {
    return;
  }
  CCBPercent = percent;
  PostRecalc();
}

void TFeeEstimatorFrame::cboCCBPctSelect(int index) {
  if (index < 0) {
    return;
  }
  // The item data holds hundredths of a percent, so 8500 is 85 percent and becomes the fraction
  // 0.85. The two divisions are done in floating point; whole-number division would lose the
  // fraction.
  CCBPercent = static_cast<float>(cboCCBPct->itemData(index).toInt() / 100.0 / 100.0);
  PostRecalc();
}

void TFeeEstimatorFrame::chkCCRClick() {
  DeductCCR = chkCCR->isChecked();
  PostRecalc();
}

// The qb:: prefix is needed because this method's name hides the free function that does the sum.
// CCBRates may still be null here; CCBRatesDone asks for another estimate when the rates arrive.
void TFeeEstimatorFrame::RecalcEstimate() {
  const TEstimate estimate =
      qb::RecalcEstimate(Sessions, {MaxCCBHours, CCBPercent, DeductCCR, CCBRates.get()});
  lblNumSelected->setText(QString::number(estimate.Count));
  lblTotalCost->setText(Q(CurrToStrF(estimate.TotalCost(), TFloatFormat::ffCurrency, 2)));
  IdleAttached = true;
}

// ---- The list ----

void TFeeEstimatorFrame::ClearRows() {
  // The former value is put back instead of false, so a caller that is itself filling the list
  // stays protected from itemChanged.
  const bool filling = Filling;
  Filling = true;
  lvwSessions->clear();
  Filling = filling;
}

// Row numbers and list positions are the same, because WMShowSessions adds the rows in list order.
// Sorting the tree by itself would break this and book the wrong session.
TSessionRecord* TFeeEstimatorFrame::RowSession(QTreeWidgetItem* item) const {
  const int row = lvwSessions->indexOfTopLevelItem(item);
  return row >= 0 && row < Sessions.Count() ? Sessions[row] : nullptr;
}

// Receives the period and week the list was loaded for. If the user has chosen others since, the
// result is not shown and the current choice is loaded instead.
void TFeeEstimatorFrame::WMShowSessions(int periodIndex, int weekIndex) {
  SessionsLoading = false;
  if (periodIndex != cboPeriod->currentIndex() || weekIndex != cboWeek->currentIndex()) {
    LoadSessions();
    return;
  }
  // Another child was chosen since the bookings were read.
  if (!Sessions.Empty() && bookingsChildID_ != ChildID) {
    SessionsLoading = true;
    StartBookingCounts();
    StartExistingBookings();
    return;
  }
  Filling = true;
  lvwSessions->setUpdatesEnabled(false);
  lvwSessions->clear();
  if (!Sessions.Empty()) {
    // The order is set before the rows are built, since RowSession and btnUndoClick find a session
    // by its row number.
    Sessions.SetCompare(CompareSessionsForList);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(Sessions.Count());
    for (const TSessionRecord* session : Sessions) {
      const TSessTypeInfo& type = *session->SessType;
      auto* item = new QTreeWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setText(colDate, Q(FormatDateTime("ddd dd mmm", session->SessionDate)));
      item->setText(colSessionType, Q(SitePrefix(type.LocationID) + type.SessionType));
      item->setText(colFullFee, session->HasFee
                                    ? Q(CurrToStrF(session->FullFee, TFloatFormat::ffCurrency, 2))
                                    : QStringLiteral("not set"));
      item->setText(colBkings, QString::number(session->Bookings));
      // A limit of 0 means no limit and leaves the cell blank. With a limit of 20, 18 bookings
      // show 2 places, and 20 or more show FULL.
      if (type.MaxAttend != 0) {
        const int places = type.MaxAttend - session->Bookings;
        item->setText(colPlaces, places > 0 ? QString::number(places) : QStringLiteral("FULL"));
      }
      // The stars mark that the child is on this waiting list: "*3*" is three waiting with this
      // child among them, "3" is three others.
      item->setText(colWaiting, session->OnWaitingList
                                    ? QStringLiteral("*%1*").arg(session->Waiting)
                                    : QString::number(session->Waiting));
      item->setCheckState(colDate, session->Booked ? Qt::Checked : Qt::Unchecked);
      const QBrush background(ToQColor(static_cast<TColor>(type.SessionColor)));
      for (int column = 0; column < lvwSessions->columnCount(); ++column) {
        item->setBackground(column, background);
      }
      rows.append(item);
    }
    lvwSessions->addTopLevelItems(rows);
  }
  lvwSessions->setUpdatesEnabled(true);
  Filling = false;
  // With the child's parameters still on their way, the recalculation is left to WMChildParams, so
  // the total is not first worked out with the former child's inputs.
  if (!Sessions.Empty() && !ChildParamsLoading) {
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
  }
}

// The week found for the site and care type is compared with the session's date, and an equal date
// counts as submitted. Without a child nothing is submitted, so a true result also means that the
// child's record exists.
bool TFeeEstimatorFrame::Submitted(const TSessionRecord& session) const {
  const TChildRecord* child = FindChildRecord(Children, ChildID);
  if (!child) {
    return false;
  }
  const TSessTypeInfo& type = *session.SessType;
  return GetMaxAttWeek(*child, type.LocationID, type.CareType) >= session.SessionDate;
}

// Ticks set while the list is filled or loaded are ignored, since Booked already holds their value
// then. The order of the checks matters: a return to the saved state is accepted before the
// submitted check, so undoing never raises the warning.
void TFeeEstimatorFrame::lvwSessionsChange(QTreeWidgetItem* item) {
  if (!item || Destroying || Filling || !SessionsLoaded || SessionsLoading) {
    return;
  }
  TSessionRecord* session = RowSession(item);
  const bool ticked = item->checkState(colDate) == Qt::Checked;
  if (!session || ticked == session->Booked) {
    return;
  }
  session->Booked = ticked;
  if (session->Booked == session->WasBooked) {
    SelectionDirty = true;
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
    return;
  }
  // Without a child the ticks only feed the estimate. SelectionDirty stays as it was, so such a
  // tick does not ask for the save button to be enabled.
  if (ChildID == 0) {
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
    return;
  }
  if (!Submitted(*session)) {
    SelectionDirty = true;
    PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
    return;
  }
  const TSessTypeInfo& type = *session->SessType;
  const TChildRecord* child = FindChildRecord(Children, ChildID);
  // The child can be used without a null check here, because Submitted has just returned true for
  // it.
  const int32_t weekEnd = GetMaxAttWeek(*child, type.LocationID, type.CareType);
  const std::string label = SitePrefix(type.LocationID) + TLocations::CareTypeCode(type.CareType);
  MessageBox(
      this,
      label + " bookings prior to " + DateToStr(weekEnd) + " for this child\r\ncannot be modified.",
      "Attendance Record Submitted", MB_ICONWARNING);
  // The refused tick is taken back in the record first and then in the row. Signals are blocked
  // for the row so that this handler is not entered again.
  session->Booked = !session->Booked;
  {
    const QSignalBlocker blocker(lvwSessions);
    item->setCheckState(colDate, session->Booked ? Qt::Checked : Qt::Unchecked);
  }
  SelectionDirty = true;
  PostMessage(WindowHandle(this), WM_RECALCESTIMATE);
}

// Runs at idle moments, so the scan of the sessions is done only after SelectionDirty was set.
// During a load the flag is kept and the scan waits until the list is shown again.
void TFeeEstimatorFrame::ApplicationEvents1Idle() {
  if (!SelectionDirty || !SessionsLoaded || SessionsLoading) {
    return;
  }
  SelectionDirty = false;
  if (Sessions.Empty()) {
    return;
  }
  bool changed = false;
  for (const TSessionRecord* session : Sessions) {
    changed = changed || session->Booked != session->WasBooked;
  }
  btnConfirmBkgs->setEnabled(changed);
  btnUndo->setEnabled(changed);
  lblCancelOrSave->hide();
}

// Only the check boxes are set here. Each change comes back through lvwSessionsChange, which
// corrects Booked and posts the recalculation.
void TFeeEstimatorFrame::btnUndoClick() {
  if (IsRepeatClick(btnUndo)) {
    return;
  }
  for (int row = 0; row < lvwSessions->topLevelItemCount() && row < Sessions.Count(); ++row) {
    const TSessionRecord* session = Sessions[row];
    if (session->Booked != session->WasBooked) {
      lvwSessions->topLevelItem(row)->setCheckState(
          colDate, session->WasBooked ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Must come before setFocus: with the flag still clear and the save button still enabled,
  // cboChildEnter would send the focus straight back to that button.
  SelectionDirty = true;
  cboChild->setFocus();
}

// ---- Save ----

void TFeeEstimatorFrame::btnConfirmBkgsClick() {
  if (IsRepeatClick(btnConfirmBkgs)) {
    return;
  }
  if (ChildID == 0) {
    MessageBox(this, "Please reselect child required.", "No Child Selected", MB_ICONWARNING);
    return;
  }
  const TChildRecord* child = FindChildRecord(Children, ChildID);
  int added = 0, deleted = 0, waitAdded = 0, refused = 0;
  bool failed = false;
  // Each change is a separate call, so an exception ends the loop but what was saved before it
  // stays saved. The default percentage and the summary are then left out, and LoadSessions below
  // reads the stored state again.
  try {
    for (TSessionRecord* session : Sessions) {
      if (session->Booked == session->WasBooked) {
        continue;
      }
      const TSessTypeInfo& type = *session->SessType;
      // Checked again at save time, because ticks made before a child was chosen were not checked
      // against that child's submitted weeks.
      if (Submitted(*session)) {
        ++refused;
        continue;
      }
      TIntegerList days;
      days.SetSorted(true);
      days.SetUnique(true);
      days.Add(session->SessionDate);
      if (session->Booked) {
        // With a limit of 20, the 20th booking makes the session full; a limit of 0 is never full.
        const bool full = type.MaxAttend > 0 && type.MaxAttend - session->Bookings < 1;
        // A free place goes to the child only if nobody is waiting or the child is already on the
        // waiting list. Otherwise the child joins the list, and a child already waiting for a full
        // session is left as it is.
        if (!full && (session->Waiting == 0 || session->OnWaitingList)) {
          gateway_.AddChildBookings(ChildID, type.SessTypeID, type.StartTime, type.EndTime,
                                    kPermanentBooking, {.AddBkgs = &days});
          ++added;
          session->WasBooked = true;
          ++session->Bookings;
        } else if (!session->OnWaitingList) {
          gateway_.AddChildBookings(ChildID, type.SessTypeID, type.StartTime, type.EndTime,
                                    kPermanentBooking, {.AddWaiting = &days});
          session->OnWaitingList = true;
          ++session->Waiting;
          ++waitAdded;
        }
      } else {
        gateway_.DeleteBooking(session->SessionDate, type.SessTypeID, ChildID);
        ++deleted;
        session->WasBooked = false;
        --session->Bookings;
      }
    }
    if (CCBPercent != 0 && child) {
      // The family's default percentage is kept as a percentage: 85, not 0.85.
      gateway_.SetDefaultPct(child->ParentID, CCBPercent * 100);
    }
  } catch (const std::exception& e) {
    failed = true;
    HandleException(e);
  }
  if (!failed) {
    std::string summary;
    auto part = [&summary](int count, const char* one, const char* many) {
      if (count > 0) {
        summary += (summary.empty() ? "" : "\r\n") + CountText(count, one, many);
      }
    };
    part(added, "1 booking was added.", " bookings were added.");
    part(deleted, "1 booking was deleted.", " bookings were deleted.");
    part(waitAdded, "1 waiting was added.", " waitings were added.");
    if (!summary.empty()) {
      MessageBox(this, summary, "Done", MB_ICONINFORMATION);
    }
    if (refused > 0) {
      MessageBox(this,
                 Format("%d", refused) +
                     " bookings could not be changed since the child's\r\nrelated Attendance "
                     "Records are already submitted.\r\n\r\nTo add or change these bookings you "
                     "need to edit\r\nthe Attendance List directly",
                 "Some Bookings Not Changed", MB_ICONWARNING);
    }
  }
  // The reload sets SessionsLoading, so the flag set next is kept until the fresh list is shown
  // and the buttons are then judged by it. Until that moment it also lets the focus enter
  // cboChild.
  LoadSessions();
  SelectionDirty = true;
  cboChild->setFocus();
}

}  // namespace qb
