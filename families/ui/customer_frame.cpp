/*
 * Drives the customer page: the family list and record arrows, nine tabs, and the choice of which
 * family is shown. The constructor builds the controls; Activate then applies the user's lockouts,
 * loads the lists, settles ParentID and refreshes the page. The gateway's CurrParent and CurrChild
 * carry the current family and child between this page and others, and are read when the page
 * appears and written when it goes. Leaving the page or a tab first runs the exit handler of a
 * field still being edited, which can refuse through ExitRefused. Loads run on worker threads and
 * finish through a message posted to the page.
 */
#include "families/ui/customer_frame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settings_file.h"
#include "core/thread_handover.h"
#include "families/ccb_assessments.h"
#include "families/fam_summary.h"
#include "families/jfa_lists.h"
#include "families/parent_relns.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/attendances_tab.h"
#include "families/ui/bookings_sheet.h"
#include "families/ui/enrolments_tab.h"
#include "platform/msgbox/message_box.h"
#include "platform/ui/post_message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/domain_lists.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/tooltip_manager.h"
#include "shell/options/service_options.h"
#include "shell/user_lockouts.h"

namespace qb {

namespace {

// "You cannot enter information about a customer until the Family Name has
// been recorded." under "Family Name Needed First".
constexpr int kMsgFamilyNameFirst = 390;
constexpr int kMsgCaptionFamilyNameFirst = 389;
// Activate cuts a longer setting to its first 172 characters.
constexpr int kChildDocsRootMax = 172;

// Upper case whether typed or shown; a typed change stays modified.
void MakeUpperCase(QLineEdit* edit) {
  // setText emits textChanged again, but on that second pass the text is already upper case and
  // the handler stops. setText also moves the cursor to the end and clears the modified mark, so
  // both are saved and put back. Without the mark, ModifiedActiveEdit would miss a typed change.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    if (upper != text) {
      const int pos = edit->cursorPosition();
      const bool modified = edit->isModified();
      edit->setText(upper);
      edit->setCursorPosition(pos);
      edit->setModified(modified);
    }
  });
}

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QTreeWidget* NewListView(QWidget* parent, const char* name, const QStringList& columns) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setHeaderLabels(columns);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // One line of text a row: the list need not measure every row to lay out.
  list->setUniformRowHeights(true);
  return list;
}

}  // namespace

TPageClass CustomerFramePageClass(TVyDataModule& gateway) {
  // Both the factory and every page it makes keep a reference to the gateway, which must outlive
  // them.
  return {"TCustomerFrame",
          [&gateway](QWidget* owner) -> TPageFrame* { return new TCustomerFrame(owner, gateway); },
          [](const TPageFrame* frame) {
            return dynamic_cast<const TCustomerFrame*>(frame) != nullptr;
          }};
}

TCustomerFrame::TCustomerFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("CustomerFrame"));
  // The loads' worker stays ready, so a load does not wait for a thread to
  // be started.
  loadWorkers_.setExpiryTimeout(-1);
  Tag = 4;
  lblCaption->setText(QStringLiteral("Customers"));
  BuildTopBar();
  BuildTabs();
  BuildNavigator();

  // The settings come after the controls, because the sort order label written to below is created
  // by BuildNavigator.
  ShowFullCC = TSettingsFile(SettingsFileName()).ReadBool("Settings", "ShowFullCC", false);
  SortOrder = ReadSettingInteger("Settings", "CustomerSortOrder", soOrderAdded);
  // The label is built reading "[order added]", so only the other order needs a new text.
  if (SortOrder == soAlphabetical) {
    lblSortOrder->setText(QStringLiteral("[alphabetical]"));
  }
}

TCustomerFrame::~TCustomerFrame() {
  // Set before anything else, so that a tab change arriving during the teardown does not start a
  // refresh.
  Destroying = true;
  // A load still running is stopped and waited for before the page goes.
  if (SummaryThread) {
    SummaryThread->Terminate();
  }
  // The work running on the pool uses this page, so none of its members may go before it has
  // ended.
  loadWorkers_.waitForDone();
  // Pairs with the HandOver at the end of each load, and comes after the wait so that every load
  // has made its handover.
  TakeOver(this);
}

// Runs work on a pool thread and sends done back to the page as the payload of WM_LOADDONE. Work
// must therefore keep away from the controls, which belong to the page's thread; whatever touches
// them goes into done.
void TCustomerFrame::RunLoad(std::function<void()> work, std::function<void()> done) {
  // The completion travels as a posted message rather than a queued call, so
  // that everything the worker wrote, the completion included, is handed over
  // before the page's thread reads it.
  const HWND page = WindowHandle(this);
  // The window handle is taken beforehand on the calling thread and captured by value. The lambda
  // is mutable because done is moved out of it into the message.
  loadWorkers_.start([this, page, work = std::move(work), done = std::move(done)]() mutable {
    work();
    HandOver(this);  // for the destructor, which frees the loads once the workers are done
    PostMessage(page, WM_LOADDONE, 0,
                TPayload(std::make_unique<std::function<void()>>(std::move(done))));
  });
}

void TCustomerFrame::BuildTopBar() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Customer:"), Panel1);
  cboCustomers = new QComboBox(Panel1);
  cboCustomers->setObjectName(QStringLiteral("cboCustomers"));
  cboCustomers->setEditable(true);
  cboCustomers->setInsertPolicy(QComboBox::NoInsert);
  cboCustomers->setMaxVisibleItems(16);
  cboCustomers->setMinimumContentsLength(30);
  label->setBuddy(cboCustomers);
  spbtnActive = NewButton(Panel1, "spbtnActive", "Active");
  spbtnAll = NewButton(Panel1, "spbtnAll", "All");
  spbtnNew = NewButton(Panel1, "spbtnNew", "New");
  btnDelete = NewButton(Panel1, "btnDelete", "Delete");
  btnPrint = NewButton(Panel1, "btnPrint", "Print");
  btnFind = NewButton(Panel1, "btnFind", "Find");
  spbtnActive->setProperty("Tag", 0);
  spbtnAll->setProperty("Tag", 1);
  // A button group is exclusive, so checking Active unchecks All and the reverse. The New button
  // is checkable too but stays outside the group, and its state changes independently of the
  // filter.
  auto* filter = new QButtonGroup(Panel1);
  for (QPushButton* b : {spbtnActive, spbtnAll}) {
    b->setCheckable(true);
    filter->addButton(b);
    connect(b, &QPushButton::clicked, this, [this, b] { spbtnFilterClick(b); });
  }
  spbtnActive->setChecked(true);
  spbtnNew->setCheckable(true);
  bar->addWidget(label);
  bar->addWidget(cboCustomers, 1);
  for (QPushButton* b : {spbtnActive, spbtnAll, spbtnNew, btnDelete, btnPrint, btnFind}) {
    bar->addWidget(b);
  }
  layout()->addWidget(Panel1);

  // activated and textEdited report what the user does, not what code sets, so filling the box or
  // selecting a family in it does not run these handlers.
  connect(cboCustomers, qOverload<int>(&QComboBox::activated), this,
          &TCustomerFrame::cboCustomersSelect);
  connect(cboCustomers->lineEdit(), &QLineEdit::textEdited, this,
          &TCustomerFrame::cboCustomersChange);
  connect(spbtnNew, &QPushButton::clicked, this, &TCustomerFrame::spbtnNewClick);
  connect(btnDelete, &QPushButton::clicked, this, &TCustomerFrame::btnDeleteClick);
  connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { btnPrintClick(); }); });
  connect(btnFind, &QPushButton::clicked, this, &TCustomerFrame::btnFindClick);
}

void TCustomerFrame::BuildNavigator() {
  pnlNavigator = new QGroupBox(QStringLiteral("Record"), this);
  pnlNavigator->setObjectName(QStringLiteral("pnlNavigator"));
  auto* row = new QHBoxLayout(pnlNavigator);
  // The table holds the addresses of the member pointers, because the buttons do not exist yet;
  // the loop creates each button and stores it through its address.
  const struct {
    TArrowButton** button;
    const char* name;
    TOrientation orientation;
    bool endStop;
    int tag;
  } arrows[] = {{&arwbtnFirst, "arwbtnFirst", TOrientation::orLeft, true, 1},
                {&arwbtnPrev, "arwbtnPrev", TOrientation::orLeft, false, 2},
                {&arwbtnNext, "arwbtnNext", TOrientation::orRight, false, 3},
                {&arwbtnLast, "arwbtnLast", TOrientation::orRight, true, 4}};
  edtRecNum = new QLineEdit(pnlNavigator);
  edtRecNum->setObjectName(QStringLiteral("edtRecNum"));
  edtRecNum->setReadOnly(true);
  edtRecNum->setMaximumWidth(60);
  lblRecordCount = new QLabel(QStringLiteral("of 0"), pnlNavigator);
  lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
  for (const auto& a : arrows) {
    auto* button = new TArrowButton(pnlNavigator);
    button->setObjectName(QString::fromLatin1(a.name));
    button->SetOrientation(a.orientation);
    button->SetEndStop(a.endStop);
    button->setProperty("Tag", a.tag);
    button->setFixedSize(28, 24);
    // Copied so that the lambda does not refer to the table, which is gone when a button is
    // clicked.
    const int tag = a.tag;
    connect(button, &QPushButton::clicked, this, [this, tag] { tbtnNavBtnClick(tag); });
    *a.button = button;
  }
  // Laid out by hand after the loop, since the record number and count stand between the second
  // and third arrows.
  row->addWidget(arwbtnFirst);
  row->addWidget(arwbtnPrev);
  row->addWidget(edtRecNum);
  row->addWidget(lblRecordCount);
  row->addWidget(arwbtnNext);
  row->addWidget(arwbtnLast);
  row->addSpacing(16);
  lblSortOrder = new QLabel(QStringLiteral("[order added]"), pnlNavigator);
  lblSortOrder->setObjectName(QStringLiteral("lblSortOrder"));
  btnSortOrder = NewButton(pnlNavigator, "btnSortOrder", "Sort Order..");
  row->addWidget(lblSortOrder);
  row->addWidget(btnSortOrder);
  row->addStretch();
  layout()->addWidget(pnlNavigator);
  connect(btnSortOrder, &QPushButton::clicked, this, &TCustomerFrame::btnSortOrderClick);
}

void TCustomerFrame::BuildTabs() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The order of the entries is the order of the tabs, while the tag identifies a sheet whatever
  // its position: Bookings is at index 3 but has tag 7. Code that asks which tab is active goes by
  // the tag, so entries can be reordered as long as their tags stay the same. The object names
  // matter too, because lockouts find sheets by them.
  const struct {
    QWidget** sheet;
    const char* name;
    const char* caption;
    int tag;
  } sheets[] = {{&pgSummary, "pgSummary", "Summary", 0},
                {&pgParents, "pgParents", "Customer", 1},
                {&pgChildren, "pgChildren", "Children", 2},
                {&pgBookings, "pgBookings", "Bookings", 7},
                {&pgContacts, "pgContacts", "Contacts", 3},
                {&pgAcctHist, "pgAcctHist", "Account History", 6},
                {&pgCCB, "pgCCB", "CCB", 5},
                {&pgEnrolments, "pgEnrolments", "CCMS Enrolments", 4},
                {&pgAttendances, "pgAttendances", "CCMS Attendances", 8}};
  for (const auto& s : sheets) {
    auto* sheet = new QWidget(PageControl1);
    sheet->setObjectName(QString::fromLatin1(s.name));
    sheet->setProperty("Tag", s.tag);
    PageControl1->addTab(sheet, QString::fromUtf8(s.caption));
    *s.sheet = sheet;
  }
  // The builders need the sheet pointers that the loop above has just filled in.
  BuildSummaryTab(pgSummary);
  BuildCustomerTab(pgParents);
  BuildChildrenTab(pgChildren);
  BuildContactsTab(pgContacts);
  BuildDoctorGroup(pgContacts);
  BuildCCBTab(pgCCB);
  AcctHistSheet = new TAcctHistSheet(*this, gateway_, pgAcctHist);
  (new QVBoxLayout(pgAcctHist))->addWidget(AcctHistSheet);
  BookingsSheet = new TBookingsSheet(*this, gateway_, pgBookings);
  (new QVBoxLayout(pgBookings))->addWidget(BookingsSheet);
  EnrolmentsTab = std::make_unique<TEnrolmentsTab>(*this, gateway_, pgEnrolments);
  AttendancesTab = std::make_unique<TAttendancesTab>(*this, gateway_, pgAttendances);
  ConnectFamilyFieldSaves();
  ConnectCCMSFlags();
  layout()->addWidget(PageControl1);
  qobject_cast<QVBoxLayout*>(layout())->setStretchFactor(PageControl1, 1);
  // The filter sees a mouse press before the tab bar does, so a change can be refused before it
  // happens. Changes made in other ways are caught by the handler below.
  PageControl1->tabBar()->installEventFilter(this);
  // Connected after the tabs were added, since adding the first tab to an empty tab widget already
  // reports a change.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (revertingTab_) {
      return;
    }
    // A tab approved at the mouse press is not asked about again, which would run the exit handler
    // or show the message twice. For a change by keyboard the question comes after the fact, so a
    // refusal has to go back to shownTab_. revertingTab_ keeps that step from being taken for a
    // new change.
    if (index != approvedTab_ && !PageControl1Changing()) {
      revertingTab_ = true;
      PageControl1->setCurrentIndex(shownTab_);
      revertingTab_ = false;
      return;
    }
    // An approval is good for one change only; the next one must be asked about again.
    approvedTab_ = -1;
    shownTab_ = index;
    PageControl1Change();
  });
}

void TCustomerFrame::BuildSummaryTab(QWidget* sheet) {
  auto* sheetLayout = new QVBoxLayout(sheet);
  pnlSummary = new QWidget(sheet);
  pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
  sheetLayout->addWidget(pnlSummary);
  auto* columns = new QHBoxLayout(pnlSummary);

  auto* left = new QVBoxLayout();
  grpFamilyDetails = new QGroupBox(QStringLiteral("Family Details"), pnlSummary);
  grpFamilyDetails->setObjectName(QStringLiteral("grpFamilyDetails"));
  auto* grid = new QGridLayout(grpFamilyDetails);
  edtFamilyName = NewEdit(grpFamilyDetails, "edtFamilyName", 25);
  MakeUpperCase(edtFamilyName);
  edtBPAYCustRef = NewEdit(grpFamilyDetails, "edtBPAYCustRef", 20);
  edtAccountName = NewEdit(grpFamilyDetails, "edtAccountName", 50);
  edtHomePhone = NewEdit(grpFamilyDetails, "edtHomePhone", 14);
  edtHAddress1 = NewEdit(grpFamilyDetails, "edtHAddress1", 50);
  edtHAddress2 = NewEdit(grpFamilyDetails, "edtHAddress2", 50);
  edtMAddress1 = NewEdit(grpFamilyDetails, "edtMAddress1", 50);
  edtMAddress2 = NewEdit(grpFamilyDetails, "edtMAddress2", 50);
  edtMMobile = NewEdit(grpFamilyDetails, "edtMMobile", 15);
  const struct {
    const char* caption;
    QLineEdit* edit;
  } rows[] = {{"Family Name:", edtFamilyName},    {"Customer ID", edtBPAYCustRef},
              {"Account Name:", edtAccountName},  {"Home Phone:", edtHomePhone},
              {"Home Address:", edtHAddress1},    {"", edtHAddress2},
              {"Mailing Address:", edtMAddress1}, {"", edtMAddress2},
              {"Mobile Phone:", edtMMobile}};
  int r = 0;
  // The position in the table is the grid row. The two captions left empty belong to the second
  // lines of the addresses.
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromUtf8(row.caption), grpFamilyDetails);
    label->setBuddy(row.edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(row.edit, r, 1);
    // Lets eventFilter turn Enter into a move to the next control.
    row.edit->installEventFilter(this);
    ++r;
  }
  spbtnCopyHAddress = NewButton(grpFamilyDetails, "spbtnCopyHAddress", "Copy Down");
  // Row 7 is the second mailing address line; its caption is empty, so the button takes the
  // label's place there.
  grid->addWidget(spbtnCopyHAddress, 7, 0);
  left->addWidget(grpFamilyDetails);
  auto* emailRow = new QGridLayout();
  edtEmailAddresses = NewEdit(pnlSummary, "edtEmailAddresses", 100);
  edtEmailAddresses->installEventFilter(this);
  auto* emailLabel = new QLabel(QStringLiteral("E-mail Address"), pnlSummary);
  emailLabel->setBuddy(edtEmailAddresses);
  chkEmailInvoice = new QCheckBox(QStringLiteral("Send invoices by email"), pnlSummary);
  chkEmailInvoice->setObjectName(QStringLiteral("chkEmailInvoice"));
  emailRow->addWidget(emailLabel, 0, 0);
  emailRow->addWidget(edtEmailAddresses, 0, 1);
  emailRow->addWidget(chkEmailInvoice, 1, 1);
  left->addLayout(emailRow);
  left->addStretch();
  columns->addLayout(left, 1);

  auto* right = new QVBoxLayout();
  lvwChildren = NewListView(pnlSummary, "lvwChildren", {"First Name", "Age", "Status"});
  lvwChildren->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  right->addWidget(lvwChildren, 1);
  btnChangeStatus = NewButton(pnlSummary, "btnChangeStatus", "Change Status");
  auto* childButtons = new QHBoxLayout();
  childButtons->addStretch();
  childButtons->addWidget(btnChangeStatus);
  right->addLayout(childButtons);
  lvwParentNotes = NewListView(pnlSummary, "lvwParentNotes", {"Date", "First line of note"});
  right->addWidget(lvwParentNotes, 2);
  auto* noteButtons = new QHBoxLayout();
  btnAddParentNote = NewButton(pnlSummary, "btnAddParentNote", "Add");
  edtEditParentNote = NewButton(pnlSummary, "edtEditParentNote", "Edit");
  btnDeleteParentNote = NewButton(pnlSummary, "btnDeleteParentNote", "Delete");
  noteButtons->addStretch();
  for (QPushButton* b : {btnAddParentNote, edtEditParentNote, btnDeleteParentNote}) {
    noteButtons->addWidget(b);
  }
  right->addLayout(noteButtons);
  auto* distribRow = new QHBoxLayout();
  cboDistribChild = new QComboBox(pnlSummary);
  cboDistribChild->setObjectName(QStringLiteral("cboDistribChild"));
  auto* distribLabel = new QLabel(QStringLiteral("Invoice Distribution Child:"), pnlSummary);
  distribLabel->setBuddy(cboDistribChild);
  distribRow->addWidget(distribLabel);
  distribRow->addWidget(cboDistribChild, 1);
  right->addLayout(distribRow);
  columns->addLayout(right, 1);

  ToolTipManager1 = new TToolTipManager(this);
  const struct {
    QLineEdit* edit;
    const char* title;
    const char* text;
  } hints[] = {{edtFamilyName, "Family Name",
                "Suggest using children's surname\r\nif it is different to the parent's"},
               {edtBPAYCustRef, "Customer ID",
                "Appears on invoice payment slips\r\nto uniquely identify the customer.\r\n(See "
                "Settings form Preferences)"},
               {edtAccountName, "Account Name",
                "The name the family is billed under, printed on its invoices,\r\neg. \"Mr & Mrs J "
                "Citizen\""}};
  for (const auto& hint : hints) {
    TToolTipItem* item = ToolTipManager1->ToolTips().Add();
    item->IconType = TToolTipIcon::ttiInformation;
    item->Title = QString::fromUtf8(hint.title);
    item->Description = QString::fromUtf8(hint.text);
    item->SetControl(hint.edit);
  }

  // Registered as well as connected: the signal covers the field losing focus, while the map lets
  // CanLeave and PageControl1Changing run the same handler while the field still has it.
  exitHandlers_[edtFamilyName] = [this] { edtFamilyNameExit(); };
  connect(edtFamilyName, &QLineEdit::editingFinished, this, &TCustomerFrame::edtFamilyNameExit);
  connect(btnAddParentNote, &QPushButton::clicked, this, &TCustomerFrame::btnAddParentNoteClick);
  connect(edtEditParentNote, &QPushButton::clicked, this, &TCustomerFrame::edtEditParentNoteClick);
  connect(btnDeleteParentNote, &QPushButton::clicked, this,
          &TCustomerFrame::btnDeleteParentNoteClick);
}

bool TCustomerFrame::eventFilter(QObject* watched, QEvent* e) {
  if (watched == PageControl1->tabBar() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    const auto* mouse = static_cast<QMouseEvent*>(e);
    const int index = PageControl1->tabBar()->tabAt(mouse->position().toPoint());
    // Only a press that would really change the tab is asked about; one on the current tab, on a
    // disabled tab or beside the tabs passes through.
    if (index >= 0 && index != PageControl1->currentIndex() && PageControl1->isTabEnabled(index)) {
      if (!PageControl1Changing()) {
        // Swallowing the press keeps the tab bar from seeing it, so the old tab never leaves the
        // screen.
        return true;
      }
      // Remembered for the currentChanged handler, which then lets this change through without
      // asking.
      approvedTab_ = index;
    }
    return false;
  }
  // EditBoxKeyPress: Enter moves on to the next control, whose focus runs
  // the field's exit handler.
  if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FocusNextDlgControl(static_cast<QWidget*>(watched));
      // The key goes no further, so the line edit does not report the end of editing once for
      // Enter and again for the lost focus.
      return true;
    }
  }
  return TPageFrame::eventFilter(watched, e);
}

QWidget* TCustomerFrame::OwnerWidget() {
  return qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
}

// Without a current sheet the answer is 0, the same as for the Summary tab.
int TCustomerFrame::ActiveTag() const {
  QWidget* sheet = PageControl1->currentWidget();
  return sheet ? sheet->property("Tag").toInt() : 0;
}

// Null for an unknown name. Lockout entries are looked up this way, and both loops in
// ApplyLockouts pass over a name that matches no sheet.
QWidget* TCustomerFrame::SheetByName(const std::string& name) const {
  for (int i = 0; i < PageControl1->count(); ++i) {
    QWidget* sheet = PageControl1->widget(i);
    if (sheet->objectName().toStdString() == name) {
      return sheet;
    }
  }
  return nullptr;
}

void TCustomerFrame::PostShown(bool shown) {
  PostMessage(WindowHandle(window()), WM_CUSTOMERPAGESHOWN, shown ? 1 : 0);
}

// The order matters: the family list must be loaded before ChooseCurrentFamily can look for the
// family in it, and ParentID must be settled before RefreshPage shows it. The lockouts come first,
// so the refresh already works on a tab the user may use.
void TCustomerFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  TWaitCursor wait;
  ToolTipManager1->Loaded();
  // Pending events are handled here, before the lists below are loaded, so a handler that runs now
  // meets the page in its earlier state.
  QCoreApplication::processEvents();
  UsesPelvoro = !GetServiceStringOption(gateway_, "FirstPelvoro4Batch").empty();
  lblEzidebitUser->hide();
  ApplyLockouts();
  Locations = LoadLocations(gateway_);
  LoadFamilyList(gateway_, SortOrder, Lists);
  ChooseCurrentFamily();
  FillFamilyBox();
  LoadChildGroupNames();
  LoadChildOptionNames();
  ChildDocsRoot = ReadSettingString("Settings", "ChildDocsRoot", "").substr(0, kChildDocsRootMax);
  CardKey = LoadCardKey();
  ResetCardBox();
  LoadParentCategories();
  LoadParentRelns();
  RefreshPage();
  PostShown(true);
}

void TCustomerFrame::ApplyLockouts() {
  // Hiding the active tab moves the selection: that is no user's tab change.
  revertingTab_ = true;
  // Everything is unlocked first, so locks from an earlier activation do not linger when they no
  // longer apply.
  for (int i = 0; i < PageControl1->count(); ++i) {
    PageControl1->setTabVisible(i, true);
    PageControl1->setTabEnabled(i, true);
  }
  spbtnNew->setEnabled(true);
  btnDelete->setEnabled(true);
  LockChildDetails(false);
  for (const std::string& action : ReadUserLockouts(gateway_, "Customers")) {
    if (QWidget* sheet = SheetByName(action)) {
      PageControl1->setTabVisible(PageControl1->indexOf(sheet), false);
      // Losing the Summary tab, whether hidden here or disabled below, also takes away New and
      // Delete.
      if (sheet == pgSummary) {
        spbtnNew->setEnabled(false);
        btnDelete->setEnabled(false);
      }
    }
  }
  for (const std::string& action : ReadUserLockouts(gateway_, "CustomerDisableTabs")) {
    QWidget* sheet = SheetByName(action);
    if (!sheet) {
      continue;
    }
    if (sheet == pgSummary) {
      spbtnNew->setEnabled(false);
      btnDelete->setEnabled(false);
    }
    const int index = PageControl1->indexOf(sheet);
    if (sheet == pgChildren) {
      // The child list stays usable; the details cannot be changed.
      LockChildDetails(true);
    } else if (PageControl1->isTabVisible(index)) {
      PageControl1->setTabEnabled(index, false);
    }
  }
  // The first tab the user may use becomes the active one.
  const int current = PageControl1->currentIndex();
  // If no tab is both visible and enabled, the loop finds nothing and the current index stays.
  if (!PageControl1->isTabVisible(current) || !PageControl1->isTabEnabled(current)) {
    for (int i = 0; i < PageControl1->count(); ++i) {
      if (PageControl1->isTabVisible(i) && PageControl1->isTabEnabled(i)) {
        PageControl1->setCurrentIndex(i);
        break;
      }
    }
  }
  // Set by hand because the change handler returned early while revertingTab_ was set. With a
  // stale value here, the next refused change would jump back to the wrong tab.
  shownTab_ = PageControl1->currentIndex();
  revertingTab_ = false;
}

// Keeps the gateway's current family if either list has it, and otherwise takes the highest ID:
// with 12, 40 and 31 on file and 7 current, 40 is chosen. The active list is preferred for moving
// through the records whenever it contains the family.
void TCustomerFrame::ChooseCurrentFamily() {
  if (Lists.AllParents.Count() == 0) {
    ParentID = 0;
    NavList = &Lists.AllParents;
    spbtnAll->setChecked(true);
    // Posted rather than called, so it is handled after this method has returned.
    PostMessage(WindowHandle(this), WM_PRESSNEW);
    return;
  }
  ParentID = gateway_.CurrParent.load();
  const bool active = Lists.ActiveParents.IndexOf(ParentID) >= 0;
  if (!active && Lists.AllParents.IndexOf(ParentID) < 0) {
    int32_t highest = 0;
    for (int i = 0; i < Lists.AllParents.Count(); ++i) {
      highest = std::max(highest, Lists.AllParents[i]);
    }
    ParentID = highest;
  }
  // Written back because the ID may just have been replaced; otherwise PageShowing would see a
  // difference and load the missing family.
  gateway_.CurrParent = ParentID;
  SetNavList(Lists.ActiveParents.IndexOf(ParentID) >= 0);
}

// NavList points into Lists rather than holding a copy, so it follows whatever the lists contain.
// Checking the button from code does not emit clicked, so the filter handler does not run.
void TCustomerFrame::SetNavList(bool active) {
  NavList = active ? &Lists.ActiveParents : &Lists.AllParents;
  (active ? spbtnActive : spbtnAll)->setChecked(true);
}

void TCustomerFrame::PageShowing(bool showing) {
  if (showing) {
    PostShown(true);
    // Another page may have changed the current family meanwhile; this page then follows it. With
    // the family unchanged, only the CCMS Attendances tab, tag 8, is refreshed on each showing,
    // and the others keep what they had.
    if (gateway_.CurrParent.load() != ParentID) {
      ParentID = gateway_.CurrParent.load();
      RefreshPage();
    } else if (ActiveTag() == 8) {
      RefreshPage();
    }
    return;
  }
  if (ParentID != 0) {
    PostShown(false);
    PublishCurrentChild();
  }
}

void TCustomerFrame::Deactivate() {
  BookingsSheet->SessionNamesLoaded = false;
  EnrolmentsTab->Forget();
  PostShown(false);
  // Stored so that the next activation starts from this family.
  gateway_.CurrParent = ParentID;
  PublishCurrentChild();
}

// Publishes the child selected here if it belongs to the family, else the family's first child,
// else 0. With children 7, 9 and 12, a ChildID of 9 gives 9, and a ChildID of 5 left from another
// family gives 7.
void TCustomerFrame::PublishCurrentChild() {
  if (ParentID == 0) {
    gateway_.CurrChild = 0;
    return;
  }
  std::unique_ptr<TShortStringList> children = LoadParentChildren(gateway_, ParentID);
  int32_t child = 0;
  for (int i = 0; i < children->Count(); ++i) {
    const int32_t id = static_cast<int32_t>(children->GetData(i));
    if (i == 0 || id == ChildID) {
      child = id;
    }
    if (id == ChildID) {
      break;
    }
  }
  gateway_.CurrChild = child;
}

bool TCustomerFrame::CanLeave(bool /*prompt*/) {
  // A load still pending keeps the user on the page, before any field is looked at.
  if (LoadsPending()) {
    return false;
  }
  if (QLineEdit* edit = ModifiedActiveEdit()) {
    // Cleared before the handler runs, so that an earlier refusal does not count against this
    // attempt.
    ExitRefused = false;
    RunExitHandler(edit);
    return !ExitRefused;
  }
  return true;
}

// Finds the one field whose change may not have been dealt with: a line edit on this page that has
// the focus and was altered. In every other case the answer is null and there is nothing to run.
QLineEdit* TCustomerFrame::ModifiedActiveEdit() const {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!edit || !isAncestorOf(edit) || !edit->isModified()) {
    return nullptr;
  }
  return edit;
}

// A field without a registered handler is passed over; ExitRefused then stays false and the caller
// may go on.
void TCustomerFrame::RunExitHandler(QLineEdit* edit) {
  const auto found = exitHandlers_.find(edit);
  if (found != exitHandlers_.end()) {
    found->second();
  }
}

// Answers whether the current tab may be left, and is asked either at the mouse press or from the
// currentChanged handler. Without a family every change is refused with a message, which holds a
// new customer on the current tab until there is an ID to load the others for.
bool TCustomerFrame::PageControl1Changing() {
  if (ParentID == 0) {
    MsgBoxIds(OwnerWidget(), kMsgFamilyNameFirst, kMsgCaptionFamilyNameFirst,
              MB_OK | MB_ICONWARNING);
    return false;
  }
  if (QLineEdit* edit = ModifiedActiveEdit()) {
    ExitRefused = false;
    RunExitHandler(edit);
    return !ExitRefused;
  }
  return true;
}

void TCustomerFrame::PageControl1Change() {
  if (!Destroying) {
    RefreshPage();
  }
}

}  // namespace qb
