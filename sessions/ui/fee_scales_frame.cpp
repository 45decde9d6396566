/*
 * Shows an organisation's fee schedules as a tree beside a detail panel, and lets the selected one
 * be edited. Activate rebuilds the tree from the server; each tree node carries a raw pointer to
 * an item owned by one of four lists. Selecting a node runs TreeView1Change, which steps down to a
 * schedule, puts its key in Rec, loads the rest through LoadSchedule and paints it with
 * ShowSchedule. Rec is the shared working copy: the radio buttons write to it directly, and during
 * an edit it holds unsaved values, so it is redrawn without reloading. The tree signal must be
 * detached while nodes and items are replaced.
 */
#include "sessions/ui/fee_scales_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/post_message.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/fee_schedule_reads.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// The two kStr ids go to LoadStr and the two kMsg ids to MsgBoxIds, so the value 18 appears once
// for each use.
constexpr int kStrNoSessTypes = 18;
constexpr int kStrNoSchedules = 19;
constexpr int kMsgAbortEditing = 18;
constexpr int kMsgAbortEditingCaption = 178;
constexpr int kSiteNameMax = 26;
constexpr int kFeePageTag = 11;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QString MoneyText(Currency amount) {
  return Q(CurrToStrF(amount, TFloatFormat::ffCurrency, 2));
}

// The day number converts directly because a TDateTime counts whole days in its integer part,
// which makes the result midnight of that day.
QString ShortDate(int32_t dayNo) {
  return Q(DateToShortText(static_cast<TDateTime>(dayNo)));
}

// A radio group of two buttons, "No Charge" and "Full Charge" by default.
QButtonGroup* AddRadioGroup(QWidget* parent, QBoxLayout* layout, const char* name,
                            const char* caption, const char* first, const char* second) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromUtf8(name));
  // The group is parented to the box, so both are destroyed together. It has no visible part and
  // is not added to the layout.
  auto* group = new QButtonGroup(box);
  group->setObjectName(QString::fromUtf8(name));
  auto* boxLayout = new QVBoxLayout(box);
  // Ids follow caption order, 0 then 1. The click handlers and ShowSchedule depend on this when
  // they convert between a button id and a stored basis.
  int id = 0;
  for (const char* text : {first, second}) {
    auto* button = new QRadioButton(QString::fromUtf8(text), box);
    group->addButton(button, id++);
    boxLayout->addWidget(button);
  }
  layout->addWidget(box);
  return group;
}

QTreeWidget* AddListView(QWidget* parent, const char* name, const QStringList& columns) {
  auto* view = new QTreeWidget(parent);
  view->setObjectName(QString::fromUtf8(name));
  view->setRootIsDecorated(false);
  view->setHeaderLabels(columns);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < columns.size(); ++i) {
    view->setColumnWidth(i, i == 0 ? 64 : 72);
  }
  return view;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

// Linear search that returns the first match, or null when there is none. The pointer is borrowed
// from the list's unique_ptr, so it stays good while the list grows but dies when Activate clears
// the list.
TFeeTreeItem* FindIn(const TFeeTreeItems& items,
                     const std::function<bool(const TFeeTreeItem&)>& match) {
  const auto found =
      std::find_if(items.begin(), items.end(),
                   [&](const std::unique_ptr<TFeeTreeItem>& item) { return match(*item); });
  return found == items.end() ? nullptr : found->get();
}

}  // namespace

// Builds the widgets without reading any schedules; the tree stays empty until Activate runs. The
// gateway is held by reference and must outlive the frame.
TFeeScalesFrame::TFeeScalesFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("FeeScalesFrame"));
  Tag = kFeePageTag;
  lblCaption->setText(QStringLiteral("Fee Schedules"));
  BuildControls();
}

// Qt deletes the child widgets in the base class destructor, after this class's members are gone.
// Detaching the tree first keeps a late selection change from reaching TreeView1Change, and the
// flag stops that handler as well.
TFeeScalesFrame::~TFeeScalesFrame() {
  Destroying = true;
  AttachTree(false);
}

// Creates the widgets first and connects them last, because the connections use buttons that
// BuildFeesTab and BuildWeeklyTab create. Panels that need a schedule start hidden or disabled.
void TFeeScalesFrame::BuildControls() {
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setMinimumWidth(200);

  btnNewFeeScale = AddButton(this, "btnNewFeeScale", "New Fee Schedule");
  btnNewSubSchedule = AddButton(this, "btnNewSubSchedule", "New Sub Schedule");
  btnPrintFeeScales = AddButton(this, "btnPrintFeeScales", "Print Fee Schedules");
  btnDeleteFeeSchedule = AddButton(this, "btnDeleteFeeSchedule", "Delete Fee Schedule");
  btnSave = AddButton(this, "btnSave", "Save");
  btnCancel = AddButton(this, "btnCancel", "Cancel");
  btnSave->hide();
  btnCancel->hide();
  lblWarning =
      new QLabel(QStringLiteral("To quit editting this schedule use Cancel or Save"), this);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  lblWarning->setStyleSheet(QStringLiteral("color: red"));
  lblWarning->hide();
  lblNoFeeSchedule = new QLabel(this);
  lblNoFeeSchedule->setObjectName(QStringLiteral("lblNoFeeSchedule"));
  lblNoFeeSchedule->setWordWrap(true);
  lblNoFeeSchedule->setText(Q(LoadStr(kStrNoSchedules)));
  lblNoFeeSchedule->setAlignment(Qt::AlignCenter);

  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* props = new QGridLayout;
  // Adds a fixed caption and, one column to its right, the value label it returns. Each property
  // therefore takes two grid columns, which is why the second pair starts at column 2.
  const auto addProp = [&](int row, int column, const char* caption, const char* name) {
    auto* label = new QLabel(pnlMain);
    label->setObjectName(QString::fromUtf8(name));
    props->addWidget(new QLabel(QString::fromUtf8(caption), pnlMain), row, column);
    props->addWidget(label, row, column + 1);
    return label;
  };
  lblSessionName = addProp(0, 0, "Session Type:", "lblSessionName");
  lblEffDate = addProp(0, 2, "Effective Date:", "lblEffDate");
  lblTimeStart = addProp(1, 0, "Start Time:", "lblTimeStart");
  lblTimeEnd = addProp(1, 2, "Finish Time:", "lblTimeEnd");
  lblSessStdHours = addProp(2, 0, "Standard Hours:", "lblSessStdHours");
  lblCareType = addProp(2, 2, "Care Type:", "lblCareType");

  pnlAbsences = new QWidget(pnlMain);
  pnlAbsences->setObjectName(QStringLiteral("pnlAbsences"));
  auto* absences = new QHBoxLayout(pnlAbsences);
  absences->setContentsMargins(0, 0, 0, 0);
  rgAbsenceRule = AddRadioGroup(pnlAbsences, absences, "rgAbsenceRule", "Absence (without notice)",
                                "No Charge", "Full Charge");
  rgLateCancellation = AddRadioGroup(pnlAbsences, absences, "rgLateCancellation",
                                     "Late Cancellation", "No Charge", "Full Charge");
  rgApprovedAbsences = AddRadioGroup(pnlAbsences, absences, "rgApprovedAbsences",
                                     "Approved Absences", "No Charge", "Full Charge");
  pnlAbsences->setEnabled(false);

  // Both tab builders use pcFees as the parent of their page, so it has to exist before they are
  // called.
  pcFees = new QTabWidget(pnlMain);
  pcFees->setObjectName(QStringLiteral("pcFees"));
  tabshtFees = BuildFeesTab();
  pcFees->addTab(tabshtFees, QStringLiteral("Session Fees"));
  tabshtWeekly = BuildWeeklyTab();
  pcFees->addTab(tabshtWeekly, QStringLiteral("Weekly Fees"));
  // The weekly page stays hidden until ShowWeeklyFees finds fees to show or an edit in progress.
  pcFees->setTabVisible(1, false);

  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->addLayout(props);
  mainLayout->addWidget(pnlAbsences);
  mainLayout->addWidget(pcFees, 1);
  pnlMain->hide();

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnNewFeeScale, btnNewSubSchedule, btnPrintFeeScales,
                              btnDeleteFeeSchedule, btnSave, btnCancel}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(buttons);
  right->addWidget(lblWarning);
  right->addWidget(lblNoFeeSchedule);
  right->addWidget(pnlMain, 1);
  auto* layout = new QHBoxLayout;
  layout->addWidget(TreeView1);
  layout->addLayout(right, 1);
  // The cast is unchecked: it relies on the base frame having installed a QVBoxLayout as its
  // top-level layout.
  static_cast<QVBoxLayout*>(this->layout())->addLayout(layout, 1);

  // Turns a member function into a slot that runs inside Guarded, as the tree handler does. The
  // handler pointer is captured by value because the slot outlives this call.
  const auto guarded = [this](void (TFeeScalesFrame::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(btnNewFeeScale, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnNewFeeScaleClick));
  connect(btnNewSubSchedule, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnNewSubScheduleClick));
  connect(btnDeleteFeeSchedule, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnDeleteFeeScheduleClick));
  connect(btnSave, &QPushButton::clicked, this, guarded(&TFeeScalesFrame::btnSaveClick));
  connect(btnCancel, &QPushButton::clicked, this, guarded(&TFeeScalesFrame::btnCancelClick));
  connect(btnAddShortStay, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnAddShortStayClick));
  connect(btnCreateWeeklyFees, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnCreateWeeklyFeesClick));
  connect(btnAddWeeklyFee, &QPushButton::clicked, this,
          guarded(&TFeeScalesFrame::btnAddWeeklyFeeClick));
  // Stored bases count from 1 while button ids count from 0, so clicking "Full Charge", id 1,
  // stores 2. The slot keeps a reference into Rec, so Rec must remain the same object for as long
  // as the frame lives.
  const auto basis = [](uint8_t& field) {
    return [&field](int index) { field = static_cast<uint8_t>(index + 1); };
  };
  connect(rgSessChargeBasis, &QButtonGroup::idClicked, this, basis(Rec.SessChargeBasis));
  connect(rgAbsenceRule, &QButtonGroup::idClicked, this, basis(Rec.AbsenceChargeBasis));
  connect(rgLateCancellation, &QButtonGroup::idClicked, this, basis(Rec.LateCancBasis));
  connect(rgApprovedAbsences, &QButtonGroup::idClicked, this, basis(Rec.ApprAbsenceBasis));
  // Two button pairs share the single field ChildCountBasis: 1 is flat and sessional, 2 is
  // stepped, 3 is flat and daily. The handlers below keep the pairs to those three combinations.
  connect(rbFlat, &QRadioButton::clicked, this, [this] {
    Rec.ChildCountBasis = 1;
    rbSessional->setEnabled(true);
    rbDaily->setEnabled(true);
    lblChildren->setText(QStringLiteral("Children"));
  });
  // Stepped has no daily variant, so the count is forced to Sessional and both count buttons are
  // locked until Flat is clicked. The caption becomes singular because each column then stands for
  // one child's own position.
  connect(rbStepped, &QRadioButton::clicked, this, [this] {
    Rec.ChildCountBasis = 2;
    SetCheckedNoClick(rbSessional, true);
    rbSessional->setEnabled(false);
    rbDaily->setEnabled(false);
    lblChildren->setText(QStringLiteral("Child"));
  });
  connect(rbSessional, &QRadioButton::clicked, this,
          [this] { Rec.ChildCountBasis = rbFlat->isChecked() ? 1 : 2; });
  // Daily exists only together with Flat, so the rate button is set to match the stored 3.
  connect(rbDaily, &QRadioButton::clicked, this, [this] {
    Rec.ChildCountBasis = 3;
    SetCheckedNoClick(rbFlat, true);
  });
  connect(chkNoWklyCasDiscount, &QCheckBox::clicked, this,
          [this](bool checked) { Rec.NoWklyDiscForCasBkgs = checked; });
}

QWidget* TFeeScalesFrame::BuildFeesTab() {
  auto* tab = new QWidget(pcFees);
  tab->setObjectName(QStringLiteral("tabshtFees"));
  pnlFees = new QWidget(tab);
  pnlFees->setObjectName(QStringLiteral("pnlFees"));
  auto* feesLayout = new QVBoxLayout(pnlFees);
  rgSessChargeBasis = AddRadioGroup(pnlFees, feesLayout, "rgSessChargeBasis", "Charge Basis",
                                    "Sessional", "Hourly");
  auto* grid = new QGridLayout;
  lblChildren = new QLabel(QStringLiteral("Children"), pnlFees);
  lblChildren->setObjectName(QStringLiteral("lblChildren"));
  grid->addWidget(lblChildren, 0, 0);
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::number(i + 1), pnlFees);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 0, i + 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("Permnt"), pnlFees), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Casual"), pnlFees), 2, 0);
  // One tag addresses a box everywhere: 0 to 3 are permanent fees, 4 to 7 casual ones. Tag 6, for
  // example, gives edtCasChild3 in grid row 6 / 4 + 1 = 2 and column 6 % 4 + 1 = 3. ShowSchedule
  // splits the tag the same way, so both must change together.
  for (int tag = 0; tag < 8; ++tag) {
    auto* edit = new QLineEdit(pnlFees);
    edit->setObjectName(Q(Format(tag < 4 ? "edtPermChild%d" : "edtCasChild%d", tag % 4 + 1)));
    edit->setAlignment(Qt::AlignCenter);
    edit->setProperty("Tag", tag);
    edit->setFrame(false);
    // Sized from the font's own measurements, so a four-digit amount with cents fits whatever font
    // is in use.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("$8,888.88")) + 16);
    grid->addWidget(edit, tag / 4 + 1, tag % 4 + 1);
    FeeEdits[static_cast<size_t>(tag)] = edit;
    // Despite its name, edtPermChild1Exit serves all eight boxes and tells them apart by the tag.
    // The signal comes from Enter or loss of focus, not from setText, so painting a schedule does
    // not trigger it.
    connect(edit, &QLineEdit::editingFinished, this, [this, tag] { edtPermChild1Exit(tag); });
    // Enter moves on to the next field, except in the last casual box, where focus stays put.
    if (tag != 7) {
      connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
  }
  feesLayout->addLayout(grid);
  auto* siblings = new QHBoxLayout;
  // Radio buttons exclude each other among siblings of one parent. Separate group boxes therefore
  // let the rate and the count each keep a checked button.
  auto* rate = new QGroupBox(QStringLiteral("Sibling Rate"), pnlFees);
  rbFlat = new QRadioButton(QStringLiteral("Flat"), rate);
  rbFlat->setObjectName(QStringLiteral("rbFlat"));
  rbStepped = new QRadioButton(QStringLiteral("Stepped"), rate);
  rbStepped->setObjectName(QStringLiteral("rbStepped"));
  auto* rateLayout = new QVBoxLayout(rate);
  rateLayout->addWidget(rbFlat);
  rateLayout->addWidget(rbStepped);
  auto* count = new QGroupBox(QStringLiteral("Sibling Count"), pnlFees);
  rbSessional = new QRadioButton(QStringLiteral("Sessional"), count);
  rbSessional->setObjectName(QStringLiteral("rbSessional"));
  rbDaily = new QRadioButton(QStringLiteral("Daily"), count);
  rbDaily->setObjectName(QStringLiteral("rbDaily"));
  auto* countLayout = new QVBoxLayout(count);
  countLayout->addWidget(rbSessional);
  countLayout->addWidget(rbDaily);
  siblings->addWidget(rate);
  siblings->addWidget(count);
  feesLayout->addLayout(siblings);
  // The fee boxes start read-only. The short stay panel is a sibling rather than a child of
  // pnlFees, so its list is not disabled along with them.
  pnlFees->setEnabled(false);

  pnlShortStays = new QGroupBox(QStringLiteral("Short Stay Fees"), tab);
  pnlShortStays->setObjectName(QStringLiteral("pnlShortStays"));
  lvwShortStays = AddListView(pnlShortStays, "lvwShortStays",
                              {"Mode", "Hours", "Child1", "Child2", "Child3", "Child4"});
  btnAddShortStay = AddButton(pnlShortStays, "btnAddShortStay", "Add...");
  btnAddShortStay->hide();
  auto* stays = new QVBoxLayout(pnlShortStays);
  stays->addWidget(lvwShortStays);
  stays->addWidget(btnAddShortStay, 0, Qt::AlignLeft);

  auto* layout = new QHBoxLayout(tab);
  pnlFees->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  layout->addWidget(pnlFees, 0);
  layout->addWidget(pnlShortStays, 1);
  return tab;
}

// The list, its Add button and the casual check box all sit in pnlWeekly, so ShowWeeklyFees can
// hide or disable them in one step while the instruction and the create button stay outside.
QWidget* TFeeScalesFrame::BuildWeeklyTab() {
  auto* tab = new QWidget(pcFees);
  tab->setObjectName(QStringLiteral("tabshtWeekly"));
  auto* instruction = new QLabel(
      QStringLiteral("Weekly fees reduce the session fee once a child attends the target number "
                     "of days in a week. Use \"Create Weekly Fees\" to enter them."),
      tab);
  instruction->setWordWrap(true);
  btnCreateWeeklyFees = AddButton(tab, "btnCreateWeeklyFees", "Create Weekly Fees");
  pnlWeekly = new QWidget(tab);
  pnlWeekly->setObjectName(QStringLiteral("pnlWeekly"));
  lvwWeeklyFees = AddListView(pnlWeekly, "lvwWeeklyFees",
                              {"Days", "Child1", "Child2", "Child3", "Child4", "Sibling rate"});
  btnAddWeeklyFee = AddButton(pnlWeekly, "btnAddWeeklyFee", "Add...");
  btnAddWeeklyFee->hide();
  chkNoWklyCasDiscount = new QCheckBox(
      QStringLiteral("Exclude Casual bookings from weekly fee reduction.\n(ie. always charge "
                     "casual bookings at normal rate)"),
      pnlWeekly);
  chkNoWklyCasDiscount->setObjectName(QStringLiteral("chkNoWklyCasDiscount"));
  auto* weekly = new QVBoxLayout(pnlWeekly);
  weekly->addWidget(lvwWeeklyFees);
  weekly->addWidget(btnAddWeeklyFee, 0, Qt::AlignLeft);
  weekly->addWidget(chkNoWklyCasDiscount);
  pnlWeekly->hide();
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(instruction);
  layout->addWidget(btnCreateWeeklyFees, 0, Qt::AlignLeft);
  layout->addWidget(pnlWeekly, 1);
  return tab;
}

// Picks the parent for message boxes: the widget behind OwnerWnd, or this frame's top-level window
// when that handle does not lead to a widget.
QWidget* TFeeScalesFrame::OwnerWidget() {
  auto* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// Connects or disconnects the selection handler. Repeated calls with the same state do nothing,
// which matters because a second connection would run TreeView1Change twice per selection.
void TFeeScalesFrame::AttachTree(bool attach) {
  if (attach == treeAttached_) {
    return;
  }
  treeAttached_ = attach;
  if (attach) {
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { Guarded([&] { TreeView1Change(node); }); });
  } else {
    // The null slot removes every connection from this signal to the frame, so another slot added
    // to the same signal would be dropped too.
    disconnect(TreeView1, &QTreeWidget::currentItemChanged, this, nullptr);
  }
}

void TFeeScalesFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // The tree is rebuilt from the server, so an unsaved schedule's node goes
  // with it: the editing ends first.
  if (Editing) {
    EndEdit();
    EditNode = nullptr;
  }
  // Order matters here. With the signal off, clearing the tree cannot start a load, and the nodes
  // go before the items because they hold raw pointers to them. The signal returns only after
  // BuildTree has finished.
  AttachTree(false);
  TreeView1->clear();
  SiteItems.clear();
  SessTypeItems.clear();
  ScheduleItems.clear();
  SubScheduleItems.clear();
  Rec.ShortStays.reset();
  Rec.WeeklyFees.reset();
  Categories.Clear();
  BuildTree();
  AttachTree(true);
}

// Fills the tree from the top down: sites, session types, schedules, then sub schedules. Each
// level looks up its parent in the list built just before it, so the queries cannot be reordered.
// Categories come first because sub schedule nodes take their text from them.
void TFeeScalesFrame::BuildTree() {
  auto rs = gateway_.GetRecordset("SELECT * FROM ParentCategories WHERE CatID > 0;");
  for (; !rs->Eof(); rs->MoveNext()) {
    // SELECT * is read by position, so this depends on the table's first column being the id and
    // its second the name.
    Categories.AddWithData(rs->Fields()[1].AsString(), rs->Fields()[0].AsInteger());
  }
  Locations = LoadLocations(gateway_);
  MultiSite = Locations->CountLocations() > 1;
  for (int i = 0; const TLocationRec* site = Locations->GetLocation(i); ++i) {
    auto item = std::make_unique<TFeeTreeItem>();
    item->Kind = 'L';
    item->LocationID = site->LocationID;
    // With a single site the item is still recorded but gets no node, so the session types become
    // the top level of the tree.
    if (MultiSite) {
      item->Node = new QTreeWidgetItem(TreeView1, {Q(LocationName(*site)).left(kSiteNameMax)});
      // The node borrows the item's address. Moving the unique_ptr into the list afterwards does
      // not move the item itself, so the pointer stays correct.
      item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
    }
    SiteItems.push_back(std::move(item));
  }
  rs = gateway_.GetRecordset(
      "SELECT SessTypeID, SessionType, LocationID\r\nFROM SessionTypes ORDER BY LocationID, "
      "SessionType;");
  for (; !rs->Eof(); rs->MoveNext()) {
    auto item = std::make_unique<TFeeTreeItem>();
    item->Kind = 'S';
    item->SessTypeID = rs->Fields()[0].AsInteger();
    item->LocationID = rs->Fields()[2].AsInteger();
    const TFeeTreeItem* site = FindSite(item->LocationID);
    const QStringList text{Q(rs->Fields()[1].AsString())};
    // A type goes to the top level when its site has no node or is not in the list, so it stays
    // reachable either way.
    item->Node = site && site->Node ? new QTreeWidgetItem(site->Node, text)
                                    : new QTreeWidgetItem(TreeView1, text);
    item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
    SessTypeItems.push_back(std::move(item));
  }
  // The date order is relied on later: TreeView1Change opens the last child of a session type as
  // its latest schedule.
  rs = gateway_.GetRecordset(
      "SELECT SessTypeID, EffectiveDate, CareType\r\nFROM FeeScales\r\nORDER BY SessTypeID, "
      "EffectiveDate;");
  for (; !rs->Eof(); rs->MoveNext()) {
    const TFeeTreeItem* type = FindSessType(rs->Fields()[0].AsInteger());
    // A schedule whose session type was not loaded has no parent node, so it is left out. Its sub
    // schedules then find no schedule and are skipped as well.
    if (!type) {
      continue;
    }
    auto item = std::make_unique<TFeeTreeItem>();
    item->Kind = 'F';
    item->SessTypeID = type->SessTypeID;
    item->EffectiveDate = rs->Fields()[1].AsInteger();
    item->CareType = static_cast<uint8_t>(rs->Fields()[2].AsInteger());
    item->Node = new QTreeWidgetItem(type->Node, {ShortDate(item->EffectiveDate)});
    item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
    ScheduleItems.push_back(std::move(item));
  }
  rs = gateway_.GetRecordset(
      "SELECT SessTypeID, EffectiveDate, CatID\r\nFROM ParentCatFees ORDER BY SessTypeID, "
      "EffectiveDate, CatID;");
  for (; !rs->Eof(); rs->MoveNext()) {
    const TFeeTreeItem* schedule =
        FindSchedule(rs->Fields()[0].AsInteger(), rs->Fields()[1].AsInteger());
    if (!schedule) {
      continue;
    }
    auto item = std::make_unique<TFeeTreeItem>();
    item->Kind = 'C';
    // The key is copied from the parent schedule, but CareType is not; TreeView1Change reads it
    // from the parent's item.
    item->SessTypeID = schedule->SessTypeID;
    item->EffectiveDate = schedule->EffectiveDate;
    item->CatID = rs->Fields()[2].AsInteger();
    item->Node = new QTreeWidgetItem(schedule->Node, {Q(CategoryName(item->CatID))});
    item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
    SubScheduleItems.push_back(std::move(item));
  }
  TreeView1->expandAll();
}

TFeeTreeItem* TFeeScalesFrame::FindSite(int32_t locationID) const {
  return FindIn(SiteItems, [&](const TFeeTreeItem& i) { return i.LocationID == locationID; });
}

TFeeTreeItem* TFeeScalesFrame::FindSessType(int32_t sessTypeID) const {
  return FindIn(SessTypeItems, [&](const TFeeTreeItem& i) { return i.SessTypeID == sessTypeID; });
}

TFeeTreeItem* TFeeScalesFrame::FindSchedule(int32_t sessTypeID, int32_t effectiveDate) const {
  return FindIn(ScheduleItems, [&](const TFeeTreeItem& i) {
    return i.SessTypeID == sessTypeID && i.EffectiveDate == effectiveDate;
  });
}

TFeeTreeItem* TFeeScalesFrame::FindSubSchedule(int32_t sessTypeID, int32_t effectiveDate,
                                               int32_t catID) const {
  return FindIn(SubScheduleItems, [&](const TFeeTreeItem& i) {
    return i.SessTypeID == sessTypeID && i.EffectiveDate == effectiveDate && i.CatID == catID;
  });
}

// Returns the item behind a node. The result is null for a null node and also for one without
// stored data, since an empty QVariant yields a null pointer.
TFeeTreeItem* TFeeScalesFrame::NodeItem(const QTreeWidgetItem* node) {
  return node ? static_cast<TFeeTreeItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Returns an empty string for an id that is not in the list.
std::string TFeeScalesFrame::CategoryName(int32_t catID) const {
  for (int i = 0; i < Categories.Count(); ++i) {
    if (Categories.GetData(i) == catID) {
      return Categories.GetString(i);
    }
  }
  return {};
}

// Setting the current item emits the signal again at once, so this handler re-enters itself.
// Selecting a site with types moves to its first type, then to that type's last schedule, and the
// innermost call does the loading. The outer calls must return straight after setCurrentItem, or
// they would act on the old node.
void TFeeScalesFrame::TreeView1Change(QTreeWidgetItem* node) {
  TFeeTreeItem* item = NodeItem(node);
  if (Destroying || !item) {
    return;
  }
  // An edit pins the selection to its own node. Moving away shows the warning and jumps back, and
  // the nested call then passes this test and redraws the unsaved schedule.
  if (Editing && item != NodeItem(EditNode)) {
    lblWarning->show();
    TreeView1->setCurrentItem(EditNode);
    return;
  }
  switch (item->Kind) {
    case 'L':
      if (node->childCount() > 0) {
        TreeView1->setCurrentItem(node->child(0));
        return;
      }
      lblNoFeeSchedule->setText(Q(LoadStr(kStrNoSessTypes)));
      NoSessTypesShown = true;
      pnlMain->hide();
      lblNoFeeSchedule->show();
      btnNewFeeScale->setEnabled(false);
      btnNewSubSchedule->setEnabled(false);
      return;
    case 'S':
      // Children are in date order, so with three schedules index 2, the latest, is opened.
      if (node->childCount() > 0) {
        Rec.CatID = 0;
        TreeView1->setCurrentItem(node->child(node->childCount() - 1));
        return;
      }
      // One label serves both messages. The flag records that the site message replaced the
      // initial text, so the text is reloaded only when it has to change back.
      if (NoSessTypesShown) {
        lblNoFeeSchedule->setText(Q(LoadStr(kStrNoSchedules)));
        NoSessTypesShown = false;
      }
      pnlMain->hide();
      lblNoFeeSchedule->show();
      btnNewFeeScale->setEnabled(true);
      btnNewSubSchedule->setEnabled(false);
      return;
    default:
      break;
  }
  // Rec holds unsaved values here, so it is displayed as it stands. Falling through to
  // LoadSchedule would overwrite them.
  if (Editing) {
    ShowSchedule();
    pcFees->setCurrentIndex(0);
    FeeEdits[0]->setFocus();
    btnNewFeeScale->setEnabled(false);
    btnNewSubSchedule->setEnabled(false);
    return;
  }
  // A sub schedule's parent node is its schedule, which supplies the date and care type. CatID 0
  // marks the main schedule; BuildTree reads only categories above 0, so the two do not collide.
  const TFeeTreeItem* schedule = item->Kind == 'F' ? item : NodeItem(node->parent());
  Rec.CatID = item->Kind == 'F' ? 0 : item->CatID;
  Rec.SessTypeID = schedule->SessTypeID;
  Rec.EffectiveDate = schedule->EffectiveDate;
  Rec.CareType = schedule->CareType;
  btnNewFeeScale->setEnabled(Rec.CatID == 0);
  btnNewSubSchedule->setEnabled(Rec.CatID == 0);
  // LoadSchedule passes nothing but the gateway and Rec, so the key fields above must be set
  // before this call.
  LoadSchedule();
  ShowSchedule();
}

void TFeeScalesFrame::LoadSchedule() {
  LoadFeeSchedule(gateway_, Rec);
}

// Paints the whole panel from Rec without touching the server, so it serves loaded and unsaved
// schedules alike. It needs Locations, which BuildTree fills.
void TFeeScalesFrame::ShowSchedule() {
  lblNoFeeSchedule->hide();
  pnlMain->show();
  lblEffDate->setText(ShortDate(Rec.EffectiveDate));
  const TFeeTreeItem* type = FindSessType(Rec.SessTypeID);
  QString name = type ? type->Node->text(0) : QString();
  if (MultiSite && type) {
    name = Q(Locations->SiteAbbrev(type->LocationID)) + " - " + name;
  }
  lblSessionName->setText(name);
  lblCareType->setText(Q(Locations->CareTypeLabel(type ? type->LocationID : 0, Rec.CareType)));
  lblTimeStart->setText(Q(SecondsToTimeText(Rec.StartTime)));
  lblTimeEnd->setText(Q(SecondsToTimeText(Rec.EndTime)));
  lblSessStdHours->setText(QString::number(static_cast<double>(Rec.StdHours), 'f', 2));
  for (int tag = 0; tag < 8; ++tag) {
    const TChildFees& fees = tag < 4 ? Rec.PermChildFees : Rec.CasChildFees;
    const int k = tag % 4;
    // Boxes beyond the count are blanked, which also clears text left by the previous schedule.
    // With a count of 2, the first two boxes show amounts and the other two stay empty rather than
    // showing a zero fee.
    FeeEdits[static_cast<size_t>(tag)]->setText(
        k < fees.Count ? MoneyText(fees.Fees[static_cast<size_t>(k)]) : QString());
  }
  ShowShortStays();
  // Reverses the + 1 applied by the click handlers: a stored 2 selects index 1, the second button.
  SetRadioIndexNoClick(rgSessChargeBasis, Rec.SessChargeBasis - 1);
  SetRadioIndexNoClick(rgAbsenceRule, Rec.AbsenceChargeBasis - 1);
  SetRadioIndexNoClick(rgLateCancellation, Rec.LateCancBasis - 1);
  SetRadioIndexNoClick(rgApprovedAbsences, Rec.ApprAbsenceBasis - 1);
  SetChildCountBasis(Rec.ChildCountBasis);
  ShowWeeklyFees();
}

// Shows the sibling basis without changing it.
void TFeeScalesFrame::SetChildCountBasis(uint8_t basis) {
  // Decodes the field the click handlers write: 1 checks Flat and Sessional, 2 Stepped and
  // Sessional, 3 Flat and Daily. The enabling and caption must match those handlers, or a loaded
  // schedule would behave differently from a clicked one.
  const bool stepped = basis == 2;
  SetCheckedNoClick(stepped ? rbStepped : rbFlat, true);
  SetCheckedNoClick(basis == 3 ? rbDaily : rbSessional, true);
  rbSessional->setEnabled(!stepped);
  rbDaily->setEnabled(!stepped);
  lblChildren->setText(stepped ? QStringLiteral("Child") : QStringLiteral("Children"));
}

void TFeeScalesFrame::ShowShortStays() {
  lvwShortStays->clear();
  // Follows the linked list through borrowed pointers; Rec keeps ownership of the entries.
  for (const TShortStayEntry* stay = Rec.ShortStays.get(); stay; stay = stay->Next.get()) {
    static const char* const kModes[] = {"", "Permnt", "Casual", "MakeUp"};
    // The range test protects the array index. A type outside 1 to 3 gives an empty first cell.
    QStringList row{stay->BkgType >= 1 && stay->BkgType <= 3 ? kModes[stay->BkgType] : ""};
    // Shows at least one decimal, so a whole number such as 3 reads 3.0.
    const int decimals = std::max(1, DecimalsNeeded(1, stay->Duration));
    row << QString::number(static_cast<double>(stay->Duration), 'f', decimals);
    for (int k = 0; k < stay->ChildFees.Count; ++k) {
      row << MoneyText(stay->ChildFees.Fees[static_cast<size_t>(k)]);
    }
    // The view passed as parent takes ownership of the row, and the clear at the start of the next
    // call deletes it.
    new QTreeWidgetItem(lvwShortStays, row);
  }
}

void TFeeScalesFrame::ShowWeeklyFees() {
  const int weeklyTab = pcFees->indexOf(tabshtWeekly);
  // Outside an edit, a schedule without weekly fees hides the tab altogether. During an edit the
  // tab stays visible so that the fees can be created.
  if (!Editing && !Rec.WeeklyFees) {
    pcFees->setTabVisible(weeklyTab, false);
    return;
  }
  pcFees->setTabVisible(weeklyTab, true);
  btnCreateWeeklyFees->setEnabled(Editing);
  // While AddingWeekly is set the panel is shown even with an empty list, and it accepts input.
  // Otherwise existing fees are displayed read-only.
  pnlWeekly->setVisible(AddingWeekly || Rec.WeeklyFees);
  btnAddWeeklyFee->setVisible(AddingWeekly);
  pnlWeekly->setEnabled(AddingWeekly);
  SetCheckedNoClick(chkNoWklyCasDiscount, Rec.NoWklyDiscForCasBkgs);
  lvwWeeklyFees->clear();
  for (const TWeeklyFeeEntry* weekly = Rec.WeeklyFees.get(); weekly; weekly = weekly->Next.get()) {
    // The plus sign marks a target that also covers higher day counts: 3 shows as "3+", but as "3"
    // when ShortWeekOnly is set. A target of 5 is shown bare.
    QStringList row{weekly->TargetCount == 5 || weekly->ShortWeekOnly
                        ? QString::number(weekly->TargetCount)
                        : QString::number(weekly->TargetCount) + "+"};
    // Writes four cells whatever the count, padding with blanks, so that the sibling rate below
    // lands in the sixth column.
    for (int k = 0; k < 4; ++k) {
      row << (k < weekly->ChildFees.Count
                  ? MoneyText(weekly->ChildFees.Fees[static_cast<size_t>(k)])
                  : QString());
    }
    row << (weekly->ChildCountBasis == 1 ? QStringLiteral("Flat") : QStringLiteral("Stepped"));
    new QTreeWidgetItem(lvwWeeklyFees, row);
  }
}

// Without an edit this returns true and no box appears. During one, only OK permits leaving. The
// edit is not ended here; Activate does that when the page is next opened.
bool TFeeScalesFrame::CanLeave(bool /*prompt*/) {
  return !Editing || MsgBoxIds(OwnerWidget(), kMsgAbortEditing, kMsgAbortEditingCaption,
                               MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void TFeeScalesFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  // The scale is a fraction over 10, so 12 means 1.2 times. At 10 the ratio is 1 and the columns
  // can keep their widths.
  if (numerator != 10) {
    ScaleListViewColumns(lvwShortStays, numerator, 10);
    ScaleListViewColumns(lvwWeeklyFees, numerator, 10);
  }
}

}  // namespace qb
