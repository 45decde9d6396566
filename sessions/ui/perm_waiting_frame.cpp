/*
 * Shows the children waiting for a permanent place, with filtering, sorting and deletion. Activate
 * fills the session type lists and starts a background load into loadingList_; its completion
 * moves the result to Waiting and posts WM_SHOWLIST, which event passes to WMShowList to build the
 * rows. Changing the filter posts the same message, so it redraws from memory without a new query.
 * Waiting owns the children and each row carries a bare pointer to its child, so a child and its
 * row have to be removed together. EditingID names the child open in the details, 0 for none.
 */
#include "sessions/ui/perm_waiting_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/idle_hooks.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/message_box_str.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/tooltip_manager.h"
#include "shell/preview/background_worker.h"

namespace qb {

namespace {

// Ordered by site first, so that in both combo boxes the session types of one site stay together.
const char* const kSqlSessTypes =
    "SELECT SessTypeID, SessionType, LocationID\r\nFROM SessionTypes ORDER BY LocationID, "
    "SessionType;";
const char* const kSqlSessTypeAbbrevs =
    "SELECT SessionTypes.SessTypeID, SessionTypes.AbbrevName\r\nFROM SessionTypes;";
// The id is put in with Format as a number, so no quoting is needed.
const char* const kSqlDeleteChild =
    "DELETE FROM ChildWaiting\r\nWHERE ((ChildWaiting.ChildWaitingID)=%d);";

constexpr int kColumnCount = 8;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Day number 0 means no date and gives an empty cell.
std::string CellDate(int32_t day) {
  return day == 0 ? std::string() : DayNoToText(day);
}

std::string CellNumber(int32_t value) {
  return value == 0 ? std::string() : std::to_string(value);
}

// A birth date of 0 leaves the cell empty. Otherwise the age is worked out for the given day and
// its text cut to 15 characters.
std::string CellAge(int32_t birth, int32_t today) {
  return birth == 0 ? std::string() : CutToChars(AgeText(birth, today, 0), 15);
}

}  // namespace

TPermWaitingFrame::TPermWaitingFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("PermWaitingFrame"));
  Tag = 16;
  lblCaption->setText(QStringLiteral("Permnt Waiting"));
  // SessTypeAbbrev searches by the id stored with each entry, so sorting by text would gain
  // nothing.
  SessTypeAbbrevs.SetSorted(false);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  tabWaiting = new QWidget(PageControl1);
  tabWaiting->setObjectName(QStringLiteral("tabWaiting"));
  tabChildDetails = new QWidget(PageControl1);
  tabChildDetails->setObjectName(QStringLiteral("tabChildDetails"));
  PageControl1->addTab(tabWaiting, QStringLiteral("Waiting List"));
  PageControl1->addTab(tabChildDetails, QStringLiteral("Child Details"));
  // QTabWidget has no signal that can refuse a page change, so eventFilter catches the mouse press
  // and asks first. Without focus the tab bar gets no arrow keys, which would otherwise switch
  // pages past that check.
  PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
  PageControl1->tabBar()->installEventFilter(this);
  layout()->addWidget(PageControl1);
  qobject_cast<QVBoxLayout*>(layout())->setStretchFactor(PageControl1, 1);
  BuildWaitingTab();
  BuildDetailsTab();

  bgwGetWaiting = new TBackgroundWorker(this);
  bgwGetWaiting->setObjectName(QStringLiteral("bgwGetWaiting"));
  bgwGetWaiting->OnWork = [this](TBackgroundWorker&) { bgwGetWaitingWork(); };
  bgwGetWaiting->OnWorkComplete = [this](TBackgroundWorker&, bool) { bgwGetWaitingWorkComplete(); };

  ToolTipManager1 = new TToolTipManager(this);
  TToolTipItem* tip = ToolTipManager1->ToolTips().Add();
  tip->SetControl(Panel4);
  tip->IconType = TToolTipIcon::ttiInformation;
  tip->Title = QStringLiteral("Sort List");
  tip->Description = QStringLiteral("Click on column header to sort by column.");
  ToolTipManager1->Loaded();

  // Delete and View act on the list's selection.
  AddIdleHook(this, [this] {
    // In Qt a row can be current without being selected, so both are tested.
    const bool selected =
        lvwWaiting->currentItem() != nullptr && lvwWaiting->currentItem()->isSelected();
    btnDelete->setEnabled(selected);
    btnView->setEnabled(selected);
    return true;
  });
}

TPermWaitingFrame::~TPermWaitingFrame() {
  // The loads' completions are this page's: both end before it goes.
  detailThread_.reset();
  // The handler is taken off before Abandon, so that no completion can call into a page that is
  // being destroyed.
  bgwGetWaiting->OnWorkComplete = nullptr;
  bgwGetWaiting->Abandon();
}

void TPermWaitingFrame::BuildWaitingTab() {
  auto* layout = new QVBoxLayout(tabWaiting);
  Panel4 = new QWidget(tabWaiting);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* top = new QHBoxLayout(Panel4);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(new QLabel(QStringLiteral("Session Type:"), Panel4));
  cboSessTypesList = new QComboBox(Panel4);
  cboSessTypesList->setObjectName(QStringLiteral("cboSessTypesList"));
  cboSessTypesList->setMinimumWidth(220);
  top->addWidget(cboSessTypesList);
  top->addStretch();
  layout->addWidget(Panel4);
  // activated is raised by the user's choice and not by changes made in code, so refilling the box
  // in Activate does not trigger the filter.
  connect(cboSessTypesList, &QComboBox::activated, this,
          [this](int index) { Guarded([&] { cboSessTypesListSelect(index); }); });

  lvwWaiting = new QTreeWidget(tabWaiting);
  lvwWaiting->setObjectName(QStringLiteral("lvwWaiting"));
  lvwWaiting->setRootIsDecorated(false);
  lvwWaiting->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwWaiting->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwWaiting->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwWaiting->setColumnCount(kColumnCount);
  lvwWaiting->setHeaderLabels({QStringLiteral("Child Name"), QStringLiteral("Session"),
                               QStringLiteral("Priority"), QStringLiteral("Needs"),
                               QStringLiteral("Age"), QStringLiteral("Applied"),
                               QStringLiteral("Required"), QStringLiteral("Days")});
  const int widths[kColumnCount] = {180, 60, 55, 50, 60, 80, 80, 100};
  for (int i = 0; i < kColumnCount; ++i) {
    lvwWaiting->setColumnWidth(i, widths[i]);
  }
  QTreeWidgetItem* header = lvwWaiting->headerItem();
  header->setTextAlignment(2, Qt::AlignCenter);
  header->setTextAlignment(3, Qt::AlignCenter);
  for (int i = 4; i <= 6; ++i) {
    header->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
  }
  lvwWaiting->header()->setSectionsClickable(true);
  lvwWaiting->header()->setStretchLastSection(false);
  connect(lvwWaiting->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { lvwWaitingColumnClick(column); });
  connect(lvwWaiting, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { btnViewClick(); }); });
  layout->addWidget(lvwWaiting, 1);

  auto* commands = new QHBoxLayout();
  // One row per command button: where to keep the pointer, its object name, its caption and its
  // handler. The buttons appear in this order.
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
    void (TPermWaitingFrame::*click)();
  } buttons[] = {{&btnNew, "btnNew", "New", &TPermWaitingFrame::btnNewClick},
                 {&btnView, "btnView", "View", &TPermWaitingFrame::btnViewClick},
                 {&btnDelete, "btnDelete", "Delete", &TPermWaitingFrame::btnDeleteClick},
                 {&btnPrintListing, "btnPrintListing", "Print Listed",
                  &TPermWaitingFrame::btnPrintListingClick},
                 {&btnPrint, "btnPrint", "Print All Details", &TPermWaitingFrame::btnPrintClick}};
  for (const auto& b : buttons) {
    *b.button = new QPushButton(QString::fromLatin1(b.caption), tabWaiting);
    (*b.button)->setObjectName(QString::fromLatin1(b.name));
    commands->addWidget(*b.button);
    // The handler is copied into the lambda because the buttons array is gone once this method
    // returns.
    connect(*b.button, &QPushButton::clicked, this,
            [this, click = b.click] { Guarded([&] { (this->*click)(); }); });
  }
  commands->addStretch();
  layout->addLayout(commands);
}

// Parent for message boxes: the widget behind OwnerWnd, or this page's own top-level window when
// there is none.
QWidget* TPermWaitingFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// Reads back the address WMShowList stored in the row's first column. The child still belongs to
// Waiting and must not be deleted through this pointer. No row gives null.
TChildWaiting* TPermWaitingFrame::ItemChild(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TChildWaiting*>(item->data(0, Qt::UserRole).value<quintptr>())
              : nullptr;
}

// Searches the rows shown, not Waiting, so a child hidden by the filter gives null.
QTreeWidgetItem* TPermWaitingFrame::FindItem(int32_t childWaitingID) const {
  for (int i = 0; i < lvwWaiting->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvwWaiting->topLevelItem(i);
    if (ItemChild(item)->ChildWaitingID == childWaitingID) {
      return item;
    }
  }
  return nullptr;
}

bool TPermWaitingFrame::ListLoading() const {
  return bgwGetWaiting->IsRunning();
}

// An id that is not in the list gives an empty string, which leaves the Session cell blank.
std::string TPermWaitingFrame::SessTypeAbbrev(int32_t sessTypeID) const {
  for (int i = 0; i < SessTypeAbbrevs.Count(); ++i) {
    if (SessTypeAbbrevs.GetData(i) == sessTypeID) {
      return SessTypeAbbrevs.GetString(i);
    }
  }
  return {};
}

// Starts the page afresh: open details are dropped, the session types are read again, the filter
// goes back to all and the list is reloaded. The old rows stay until the load has finished.
void TPermWaitingFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  ToolTipManager1->Loaded();
  if (EditingID != 0) {
    ClearDetails();
    EditingID = 0;
  }
  const bool multisite = gateway_.IsMultisite();
  std::unique_ptr<TLocations> sites = LoadLocations(gateway_);
  cboSessTypes->setCurrentIndex(-1);
  cboSessTypes->clear();
  cboSessTypesList->clear();
  // The entry's data is 0, the value WMShowList takes as no filter.
  cboSessTypesList->addItem(QStringLiteral("[ALL]"), QVariant(0));
  auto rs = gateway_.GetRecordset(kSqlSessTypes);
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const int32_t id = f["SessTypeID"].AsInteger();
    const std::string name =
        f["SessionType"].IsNull() ? std::string() : f["SessionType"].AsString();
    std::string text = CutToChars(name, 50);
    if (multisite) {
      const int32_t location = f["LocationID"].IsNull() ? 0 : f["LocationID"].AsInteger();
      // The cut applies to the joined text, so the site shortens the name: a 4-letter abbreviation
      // and " - " leave 43 of the 50 characters.
      text = CutToChars(Format("%s - %s", sites->SiteAbbrev(location), name), 50);
    }
    cboSessTypes->addItem(Q(text), QVariant(id));
    cboSessTypesList->addItem(Q(text), QVariant(id));
  }
  rs->Close();
  cboSessTypesList->setCurrentIndex(0);
  SessTypeAbbrevs.Clear();
  auto abbrevs = gateway_.GetRecordset(kSqlSessTypeAbbrevs);
  for (; !abbrevs->Eof(); abbrevs->MoveNext()) {
    Fields& f = abbrevs->Fields();
    SessTypeAbbrevs.AddWithData(
        f["AbbrevName"].IsNull() ? std::string() : CutToChars(f["AbbrevName"].AsString(), 10),
        f["SessTypeID"].AsInteger());
  }
  abbrevs->Close();
  // Matches the [ALL] entry selected above. The load is started last because drawing its result
  // needs the filter and the abbreviations, and both recordsets are closed before the worker uses
  // the same gateway.
  FilterSessTypeID = 0;
  bgwGetWaiting->Start();
}

// Fills a separate list, because the rows on screen still point into Waiting while the load runs.
void TPermWaitingFrame::bgwGetWaitingWork() {
  loadingList_ = std::make_unique<TChildWaitingList>();
  LoadChildWaitingList(gateway_, *loadingList_);
}

void TPermWaitingFrame::bgwGetWaitingWorkComplete() {
  // The rows read before a failure are kept.
  Waiting = loadingList_ ? std::move(*loadingList_) : TChildWaitingList();
  loadingList_.reset();
  // Posted rather than called, so that the drawing runs from event, inside Guarded, as it does
  // after a filter change.
  PostMessage(WindowHandle(this), WM_SHOWLIST);
}

void TPermWaitingFrame::cboSessTypesListSelect(int index) {
  FilterSessTypeID = cboSessTypesList->itemData(index).toInt();
  PostMessage(WindowHandle(this), WM_SHOWLIST);
}

// The column numbers must agree with the header labels set in BuildWaitingTab. Priority, needs,
// age and dates that are 0 show as blank cells, not as 0.
void TPermWaitingFrame::FillItem(QTreeWidgetItem* item, const TChildWaiting& child, int32_t today) {
  item->setText(0, Q(CutToChars(child.LastName + ", " + child.FirstName, 80)));
  item->setText(1, Q(SessTypeAbbrev(child.SessTypeID)));
  item->setText(2, Q(CellNumber(child.Priority)));
  item->setText(3, Q(CellNumber(child.NeedsCount)));
  item->setText(4, Q(CellAge(child.DateOfBirth, today)));
  item->setText(5, Q(CellDate(child.DateApplied)));
  item->setText(6, Q(CellDate(child.ExpectedStart)));
  item->setText(7, Q(DaysOfWeekText(child.DaysOfWeekNeeded)));
}

void TPermWaitingFrame::WMShowList() {
  lvwWaiting->setUpdatesEnabled(false);
  lvwWaiting->clearSelection();
  lvwWaiting->clear();
  // Ages are worked out by the server's date, not this computer's. With no children the server is
  // not asked.
  const int32_t today = Waiting.empty() ? 0 : gateway_.ServerDate();
  QFont daysFont(QStringLiteral("Courier New"));
  daysFont.setBold(true);
  for (const auto& child : Waiting) {
    if (FilterSessTypeID != 0 && child->SessTypeID != FilterSessTypeID) {
      continue;
    }
    auto* item = new QTreeWidgetItem(lvwWaiting);
    // The tree item can't hold the pointer type directly, so the address is kept as an integer for
    // ItemChild to turn back. It is set before SortList, which reads it for each row.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
    FillItem(item, *child, today);
    item->setTextAlignment(2, Qt::AlignCenter);
    item->setTextAlignment(3, Qt::AlignCenter);
    for (int i = 4; i <= 6; ++i) {
      item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // In a fixed-pitch font the day characters line up from row to row.
    item->setFont(7, daysFont);
  }
  SortList();
  lvwWaiting->setUpdatesEnabled(true);
  // The rows are new, so the selection is gone. The child open in the details is selected again,
  // unless the filter hides it. This comes after the sort, which takes the rows out of the tree.
  if (EditingID != 0) {
    if (QTreeWidgetItem* item = FindItem(EditingID)) {
      lvwWaiting->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  // An empty list keeps the column widths it has.
  if (lvwWaiting->topLevelItemCount() > 0) {
    AutoSizeListViewColumns(lvwWaiting);
  }
}

// Takes the rows out, sorts them and puts them back. In between, the items belong to no tree and
// are held by the vector alone, so nothing here may return early.
void TPermWaitingFrame::SortList() {
  QTreeWidgetItem* current = lvwWaiting->currentItem();
  std::vector<QTreeWidgetItem*> items;
  while (lvwWaiting->topLevelItemCount() > 0) {
    items.push_back(lvwWaiting->takeTopLevelItem(0));
  }
  // Compares the children themselves, not the cell texts. The sort is stable: sorting by name and
  // then by priority leaves equal priorities in name order.
  std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return CompareChildWaiting(*ItemChild(a), *ItemChild(b), SortColumn, SortDescending) < 0;
  });
  for (QTreeWidgetItem* item : items) {
    lvwWaiting->addTopLevelItem(item);
  }
  // Taking the rows out loses the current one, so it was noted beforehand. setCurrentItem selects
  // the row as well.
  if (current) {
    lvwWaiting->setCurrentItem(current);
  }
}

// A second click on the same column turns the order round; another column starts ascending.
// Clicking Age twice gives column 4 descending, and a click on Days then gives column 7 ascending.
void TPermWaitingFrame::lvwWaitingColumnClick(int column) {
  if (column == SortColumn) {
    SortDescending = !SortDescending;
  } else {
    SortColumn = column;
    SortDescending = false;
  }
  SortList();
}

void TPermWaitingFrame::btnDeleteClick() {
  lvwWaiting->setFocus();
  QTreeWidgetItem* item = lvwWaiting->currentItem();
  // The button is enabled by an idle hook, which may lag behind the list, so the selection is
  // tested again.
  if (!item || !item->isSelected()) {
    return;
  }
  TChildWaiting* child = ItemChild(item);
  if (MessageBoxStr(OwnerWidget(), CutToChars(child->FirstName + " " + child->LastName, 80),
                    "Confirm Delete Child", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The id is copied because the child is freed below but still has to be compared with EditingID.
  // The database goes first: if the delete throws, the row and the child are both still there.
  const int32_t id = child->ChildWaitingID;
  gateway_.ExecuteSQL(Format(kSqlDeleteChild, id));
  // Deleting the item also takes it out of the tree. It goes before the child it points to, which
  // erase_if then destroys by matching the address.
  delete item;
  std::erase_if(Waiting, [child](const auto& c) { return c.get() == child; });
  if (id == EditingID) {
    ClearDetails();
    EditingID = 0;
  }
}

// Receives the messages posted to this page. They count as handled even when the number is not one
// of those listed; other events go to the base class.
bool TPermWaitingFrame::event(QEvent* e) {
  if (TWinMsgEvent* message = AsWinMsg(e)) {
    Guarded([&] {
      switch (message->Msg()) {
        case WM_SHOWLIST:
          WMShowList();
          break;
        case WM_LOADERROR:
          WMLoadError();
          break;
        case WM_SHOWDETAILS:
          WMShowDetails(message->TakeLObject<TChildWaitingFull>());
          break;
        default:
          break;
      }
    });
    return true;
  }
  return TPageFrame::event(e);
}

bool TPermWaitingFrame::eventFilter(QObject* watched, QEvent* e) {
  // Qt reports the second press of a double click as its own event type, so both are checked. A
  // press on the current tab, or beside the tabs where tabAt gives -1, goes through without
  // asking.
  if (watched == PageControl1->tabBar() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    const auto* mouse = static_cast<QMouseEvent*>(e);
    const int index = PageControl1->tabBar()->tabAt(mouse->position().toPoint());
    if (index >= 0 && index != PageControl1->currentIndex()) {
      // Starts as false, so the page changes only if PageControl1Changing ran to its end and
      // agreed. Returning true swallows the press and the tab bar never sees it.
      bool allowed = false;
      Guarded([&] { allowed = PageControl1Changing(); });
      if (!allowed) {
        return true;
      }
    }
    return false;
  }
  // EditBoxKeyPress: Enter moves on to the next control.
  if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Qt has separate codes for the main Enter key (Key_Return) and the one on the keypad
    // (Key_Enter).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FocusNextDlgControl(static_cast<QWidget*>(watched));
      return true;
    }
  }
  return TPageFrame::eventFilter(watched, e);
}

}  // namespace qb
