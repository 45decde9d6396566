// The editing side of the fee schedules page: fees, bases, new schedules
// and sub-schedules, short stays, weekly fees, saving, cancelling and
// deleting.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/fee_schedule_reads.h"
#include "sessions/locations.h"
#include "sessions/ui/fee_scales_frame.h"
#include "sessions/ui/fee_schedule_dlgs.h"

namespace qb {

namespace {

// These ids must stay in step with the message table that MsgBoxIds and MsgBoxCaptionId read; here
// they are only passed on, the text id before the caption id.
constexpr int kMsgRateIncreases = 358;
constexpr int kMsgRateIncreasesCaption = 357;
constexpr int kMsgScheduleExistsCaption = 173;
constexpr int kMsgSubScheduleExists = 16;
constexpr int kMsgSubScheduleExistsCaption = 177;
constexpr int kMsgHourlyShortStays = 380;
constexpr int kMsgHourlyShortStaysCaption = 379;
constexpr int kMsgShortStayTooLong = 233;
constexpr int kMsgShortStayTooLongCaption = 232;
constexpr int kMsgHourlyWeekly = 382;
constexpr int kMsgHourlyWeeklyCaption = 381;
constexpr int kMsgSessionFeesIncomplete = 168;
constexpr int kMsgSessionFeesIncompleteCaption = 167;
constexpr int kMsgFeesIncomplete = 4;
constexpr int kMsgFeesIncompleteCaption = 171;
constexpr int kMsgDeleted = 175;
constexpr int kMsgDeletedCaption = 174;
// The result that RunNewFeeScaleDlg gives when its Create button succeeds; btnNewFeeScaleClick
// treats any other result as a cancel.
constexpr int kCreate = 112;
constexpr const char* kDefaultSupportSentence =
    "Please contact your software support provider for more information.";

// All four amounts are copied whatever the count is, so readers must go by Count: with a count of
// 2 the last two entries mean nothing.
TChildFees ToChildFees(int count, const TFourFees& fees) {
  TChildFees result;
  result.Count = count;
  std::copy(fees.begin(), fees.end(), result.Fees.begin());
  return result;
}

// Walks the owning pointers rather than the entries, so an empty chain and a filled one take the
// same path: the loop stops at the first null pointer, which may be head itself. The chain owns
// the new entry, and the order of adding is kept.
template <class Entry>
Entry& AppendEntry(std::unique_ptr<Entry>& head) {
  std::unique_ptr<Entry>* tail = &head;
  while (*tail) {
    tail = &(*tail)->Next;
  }
  *tail = std::make_unique<Entry>();
  return **tail;
}

// Clears a flag when the scope ends, however it ends.
class TClearOnExit {
 public:
  // Keeps a reference, so the flag must outlive this object. Setting the flag is left to the
  // caller.
  explicit TClearOnExit(bool& flag) : flag_(flag) {}
  ~TClearOnExit() { flag_ = false; }
  TClearOnExit(const TClearOnExit&) = delete;
  TClearOnExit& operator=(const TClearOnExit&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The third argument is the fallback sentence for a settings file that gives none.
std::string TFeeScalesFrame::SupportSentence() {
  return ReadSettingString("Deployment", "BackdatePassContact", kDefaultSupportSentence);
}

// Tags 0 to 3 are the permanent fees and 4 to 7 the casual ones, so tag 6 becomes k = 2 in
// CasChildFees and leaves a Count of 3. Text that can't be read is wiped and nothing is stored.
// Count follows the edit last left; btnSaveClick counts again from the filled edits.
void TFeeScalesFrame::edtPermChild1Exit(int tag) {
  QLineEdit* edit = FeeEdits[static_cast<size_t>(tag)];
  Currency amount;
  if (!ReadFeeEdit(edit, amount)) {
    edit->clear();
    return;
  }
  edit->setText(QString::fromStdString(CurrToStrF(amount, TFloatFormat::ffCurrency, 2)));
  TChildFees& fees = tag < 4 ? Rec.PermChildFees : Rec.CasChildFees;
  const int k = tag % 4;
  // A further child may cost as much as the one before but not more: after 10.00, a second fee of
  // 10.00 is stored and 12.00 is refused. The refused text stays in the edit while Rec keeps its
  // former amount, a difference that btnSaveClick looks for.
  if (k > 0 && fees.Fees[static_cast<size_t>(k - 1)] < amount) {
    MsgBoxIds(OwnerWidget(), kMsgRateIncreases, kMsgRateIncreasesCaption, MB_OK | MB_ICONWARNING);
    edit->setFocus();
    return;
  }
  fees.Fees[static_cast<size_t>(k)] = amount;
  fees.Count = k + 1;
}

void TFeeScalesFrame::SetFeeEditsFrame(bool raised) {
  for (QLineEdit* edit : FeeEdits) {
    edit->setFrame(raised);
  }
}

// Empties the fees and both chains of Rec, but leaves its session type, dates, times and bases,
// which the callers have filled in or want to keep from the schedule shown. A sub-schedule passes
// false, so its absence rules can't be changed. The weekly tab becomes visible with its panel
// still hidden.
void TFeeScalesFrame::StartEditing(bool withAbsences) {
  Rec.PermChildFees = {};
  Rec.CasChildFees = {};
  Rec.ShortStays.reset();
  Rec.WeeklyFees.reset();
  Editing = true;
  pnlFees->setEnabled(true);
  if (withAbsences) {
    pnlAbsences->setEnabled(true);
  }
  btnAddShortStay->show();
  SetFeeEditsFrame(true);
  btnSave->show();
  btnCancel->show();
  btnDeleteFeeSchedule->hide();
  pcFees->setTabVisible(pcFees->indexOf(tabshtWeekly), true);
  pnlWeekly->hide();
}

void TFeeScalesFrame::btnNewFeeScaleClick() {
  TNewFeeScaleData data;
  data.Locations = Locations.get();
  data.MultiSite = MultiSite;
  const TFeeTreeItem* selected = NodeItem(TreeView1->currentItem());
  // A session type or schedule node presets both the type and its site. With a site node, a
  // sub-schedule node or no selection, the dialog starts with the first site and no session type.
  if (selected && (selected->Kind == 'S' || selected->Kind == 'F')) {
    data.SessTypeID = selected->SessTypeID;
    const TFeeTreeItem* type = FindSessType(selected->SessTypeID);
    data.LocationID = type ? type->LocationID : 0;
  } else if (const TLocationRec* first = Locations->GetLocation(0)) {
    data.LocationID = first->LocationID;
  }
  if (RunNewFeeScaleDlg(OwnerWidget(), gateway_, data, ScaleNum >= 13) != kCreate) {
    return;
  }
  const TFeeTreeItem* type = FindSessType(data.SessTypeID);
  // Session type and start date together identify a schedule, so a second one with the same pair
  // is refused before Rec is touched. The test looks at the items already in the tree, not at the
  // server.
  if (FindSchedule(data.SessTypeID, data.StartDate)) {
    MsgBoxCaptionId(
        OwnerWidget(),
        Format("There is already a fee schedule for %s commencing on %s\r\n\r\nTo change the fees "
               "and/or policies from this date, delete the fee schedule first.",
               type ? type->Node->text(0).toStdString() : std::string(),
               DateToShortText(static_cast<TDateTime>(data.StartDate))),
        kMsgScheduleExistsCaption, MB_OK | MB_ICONERROR);
    return;
  }
  // A backdate pass counts for one date only: it must equal the chosen start date to skip this
  // test. Otherwise the start must fall after the last submitted week; if that week ends on day
  // 45000, a start on 45000 is refused and 45001 is accepted.
  if (gateway_.GetBackdatePass() != data.StartDate) {
    const int32_t weekEnd = LatestSubmittedWeekEnd(gateway_, data.SessTypeID);
    if (weekEnd >= data.StartDate) {
      MessageBox(OwnerWidget(),
                 Format("Attendance records have already been submitted up to week\r\nending %s "
                        "for the funding type used by this session.\r\n\r\nYou need to enter a "
                        "Backdate Pass to have a start date that\r\nis earlier than that. %s",
                        DayNoToText(weekEnd), SupportSentence()),
                 "Backdated Start Date", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  Rec.SessTypeID = data.SessTypeID;
  Rec.EffectiveDate = data.StartDate;
  Rec.StartTime = data.StartTime;
  Rec.EndTime = data.EndTime;
  Rec.CareType = data.CareType;
  // Times are in seconds. 09:00 to 15:00 is (54000 - 32400) / 3600 = 6 hours. For a session ending
  // the next day the dialog has already added 86400 to EndTime, so 22:00 to 06:00 is (108000 -
  // 79200) / 3600 = 8 hours. Short stays are measured against this figure.
  Rec.StdHours = static_cast<float>((data.EndTime - data.StartTime) / 3600.0);
  Rec.CatID = 0;
  // Starting values for a type without any schedule; when there is one, its stored bases replace
  // them below.
  Rec.SessChargeBasis = 1;
  Rec.AbsenceChargeBasis = Rec.LateCancBasis = Rec.ApprAbsenceBasis = 2;
  Rec.ChildCountBasis = 1;
  // The bases are copied from the last schedule under the type's node. This has to come before the
  // new node is added, since that node would then be the last child and has no stored row yet.
  if (type && type->Node->childCount() > 0) {
    const TFeeTreeItem* latest = NodeItem(type->Node->child(type->Node->childCount() - 1));
    auto rs = gateway_.GetRecordset(Format(
        "SELECT FeeScales.SessionChgBasis, FeeScales.AbsenceChgBasis, FeeScales.LateCancChgBasis, "
        "FeeScales.SickChgBasis, FeeScales.ChildCountBasis\r\nFROM FeeScales\r\nWHERE "
        "(((FeeScales.SessTypeID)=%d) AND ((FeeScales.EffectiveDate)=%d));",
        latest->SessTypeID, latest->EffectiveDate));
    if (!rs->Eof()) {
      Rec.SessChargeBasis = static_cast<uint8_t>(rs->Fields()[0].AsInteger());
      Rec.AbsenceChargeBasis = static_cast<uint8_t>(rs->Fields()[1].AsInteger());
      Rec.LateCancBasis = static_cast<uint8_t>(rs->Fields()[2].AsInteger());
      Rec.ApprAbsenceBasis = static_cast<uint8_t>(rs->Fields()[3].AsInteger());
      Rec.ChildCountBasis = static_cast<uint8_t>(rs->Fields()[4].AsInteger());
    }
  }
  // Rec must be complete by now except for the fees, which this call empties.
  StartEditing(true);
  auto item = std::make_unique<TFeeTreeItem>();
  item->Kind = 'F';
  item->SessTypeID = Rec.SessTypeID;
  item->EffectiveDate = Rec.EffectiveDate;
  item->CareType = Rec.CareType;
  item->Node = new QTreeWidgetItem(
      type->Node,
      {QString::fromStdString(DateToShortText(static_cast<TDateTime>(Rec.EffectiveDate)))});
  // The node carries a bare pointer to its item, while the list owns the item. Moving the
  // unique_ptr into the list doesn't move the item itself, so the pointer stays valid until the
  // item is erased.
  item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
  // EditNode and Editing are both set before the selection changes, so code that runs on the
  // change already finds the edit under way.
  EditNode = item->Node;
  ScheduleItems.push_back(std::move(item));
  TreeView1->setCurrentItem(EditNode);
}

// Builds on the schedule shown: Rec keeps its session type, date, times and bases, and only CatID
// and the fees change. A new category is stored on the server at once, so it remains even if the
// sub-schedule is refused or cancelled afterwards.
void TFeeScalesFrame::btnNewSubScheduleClick() {
  int32_t catID = 0;
  if (Categories.Count() > 0) {
    // The dialog itself appends a new description to Categories. With 3 categories before the
    // call, a result of 3 therefore means a new one, which still needs its id from the server; 0
    // to 2 are existing ones.
    const int formerCount = Categories.Count();
    const int index = ShowSelectParentCatDlg(OwnerWidget(), Categories);
    if (index < 0) {
      return;
    }
    if (index == formerCount) {
      catID = gateway_.StoreNewParentCat(Categories.GetString(index));
      Categories.SetData(index, catID);
    } else {
      catID = Categories.GetData(index);
    }
  } else {
    std::string description;
    if (ShowNewParentCatDlg(OwnerWidget(), description) <= 0) {
      return;
    }
    catID = gateway_.StoreNewParentCat(description);
    Categories.AddWithData(description, catID);
  }
  if (FindSubSchedule(Rec.SessTypeID, Rec.EffectiveDate, catID)) {
    MsgBoxIds(OwnerWidget(), kMsgSubScheduleExists, kMsgSubScheduleExistsCaption,
              MB_OK | MB_ICONWARNING);
    return;
  }
  // The parent is looked up by type and date rather than taken from the selection, because the
  // node selected may itself be a sub-schedule.
  const TFeeTreeItem* schedule = FindSchedule(Rec.SessTypeID, Rec.EffectiveDate);
  Rec.CatID = catID;
  StartEditing(false);
  auto item = std::make_unique<TFeeTreeItem>();
  item->Kind = 'C';
  item->SessTypeID = Rec.SessTypeID;
  item->EffectiveDate = Rec.EffectiveDate;
  item->CatID = catID;
  item->Node = new QTreeWidgetItem(schedule->Node, {QString::fromStdString(CategoryName(catID))});
  item->Node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item.get()));
  EditNode = item->Node;
  SubScheduleItems.push_back(std::move(item));
  TreeView1->setCurrentItem(EditNode);
}

void TFeeScalesFrame::btnAddShortStayClick() {
  if (Rec.SessChargeBasis == 2) {
    MsgBoxIds(OwnerWidget(), kMsgHourlyShortStays, kMsgHourlyShortStaysCaption,
              MB_OK | MB_ICONWARNING);
    return;
  }
  TShortStayDlgData data;
  data.Stepped = rbStepped->isChecked();
  if (!ShowShortStayDlg(OwnerWidget(), data, ScaleNum >= 13)) {
    return;
  }
  // The stay must be strictly shorter than the session. With StdHours at 6, a stay of 5 h 55 min
  // is accepted and one of 6 h is refused.
  if (!(data.DurationHours < Rec.StdHours)) {
    MsgBoxIds(OwnerWidget(), kMsgShortStayTooLong, kMsgShortStayTooLongCaption,
              MB_OK | MB_ICONWARNING);
    return;
  }
  // One pass through the dialog makes two entries of the same duration: BkgType 1 with the
  // permanent fees, then BkgType 2 with the casual ones.
  for (auto [bkgType, count, fees] :
       {std::tuple{1, data.PermCount, data.PermFees}, std::tuple{2, data.CasCount, data.CasFees}}) {
    TShortStayEntry& stay = AppendEntry(Rec.ShortStays);
    stay.Duration = data.DurationHours;
    stay.BkgType = bkgType;
    stay.ChildFees = ToChildFees(count, fees);
  }
  ShowShortStays();
}

// Weekly fees are entered only for the schedule being made: a saved
// schedule is never changed, so what was added to it could not be saved.
void TFeeScalesFrame::btnCreateWeeklyFeesClick() {
  if (!Editing) {
    return;
  }
  if (Rec.SessChargeBasis == 2) {
    MsgBoxIds(OwnerWidget(), kMsgHourlyWeekly, kMsgHourlyWeeklyCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  pcFees->setCurrentWidget(tabshtWeekly);
  AddingWeekly = true;
  ShowWeeklyFees();
  btnAddWeeklyFee->setFocus();
}

void TFeeScalesFrame::btnAddWeeklyFeeClick() {
  // Both rows need a session fee first. The permanent fees are then handed to the dialog as the
  // upper limit for the weekly ones.
  if (Rec.PermChildFees.Count == 0 || Rec.CasChildFees.Count == 0) {
    MsgBoxIds(OwnerWidget(), kMsgSessionFeesIncomplete, kMsgSessionFeesIncompleteCaption,
              MB_OK | MB_ICONWARNING);
    return;
  }
  TWeeklyFeeDlgData data;
  data.NormalCount = Rec.PermChildFees.Count;
  std::copy(Rec.PermChildFees.Fees.begin(), Rec.PermChildFees.Fees.end(), data.NormalFees.begin());
  if (!ShowAddWeeklyFeeDlg(OwnerWidget(), data)) {
    return;
  }
  TWeeklyFeeEntry& weekly = AppendEntry(Rec.WeeklyFees);
  weekly.ChildCountBasis = data.Stepped ? 2 : 1;
  weekly.TargetCount = data.TargetDays;
  weekly.ShortWeekOnly = data.ShortWeekOnly;
  weekly.ChildFees = ToChildFees(data.FeeCount, data.Fees);
  ShowWeeklyFees();
}

void TFeeScalesFrame::btnSaveClick() {
  if (!Editing) {
    return;
  }
  // Cleared before the checks, so that a second Save arriving while a message box or the server
  // call is running returns at once. The paths that fail have to set it back to true.
  Editing = false;
  if (FeeEdits[0]->text().isEmpty() || FeeEdits[4]->text().isEmpty()) {
    MsgBoxIds(OwnerWidget(), kMsgFeesIncomplete, kMsgFeesIncompleteCaption, MB_OK | MB_ICONWARNING);
    Editing = true;
    return;
  }
  // Recounts both rows from what is on screen. The first empty edit ends a row: with two amounts
  // and an empty third edit, Count becomes 2.
  for (auto [first, fees] : {std::pair{0, &Rec.PermChildFees}, std::pair{4, &Rec.CasChildFees}}) {
    int count = 0;
    while (count < 4 && !FeeEdits[static_cast<size_t>(first + count)]->text().isEmpty()) {
      // An amount refused on leaving its edit is still shown there but was
      // never stored: saving would send another amount than the one shown.
      QLineEdit* edit = FeeEdits[static_cast<size_t>(first + count)];
      Currency shown;
      if (!ReadFeeEdit(edit, shown) || shown != fees->Fees[static_cast<size_t>(count)]) {
        MsgBoxIds(OwnerWidget(), kMsgRateIncreases, kMsgRateIncreasesCaption,
                  MB_OK | MB_ICONWARNING);
        edit->setFocus();
        Editing = true;
        return;
      }
      ++count;
    }
    fees->Count = count;
  }
  try {
    gateway_.SaveFeeSchedule(Rec);
  } catch (...) {
    // Still unsaved: Save can be tried again, or Cancel drops it.
    Editing = true;
    throw;
  }
  // The node and item made for the edit stay in the tree and now stand for the saved schedule.
  EndEdit();
}

// Shared by Save and Cancel. It only resets flags and controls; Rec and the tree are left to the
// caller.
void TFeeScalesFrame::EndEdit() {
  Editing = false;
  lblWarning->hide();
  pnlFees->setEnabled(false);
  pnlAbsences->setEnabled(false);
  SetFeeEditsFrame(false);
  btnAddShortStay->hide();
  AddingWeekly = false;
  btnAddWeeklyFee->hide();
  btnDeleteFeeSchedule->show();
  btnSave->hide();
  btnCancel->hide();
  btnNewFeeScale->setEnabled(true);
  TreeView1->setFocus();
}

void TFeeScalesFrame::btnCancelClick() {
  // Editing has to be false before the node goes, because deleting the current node makes the tree
  // select another one.
  EndEdit();
  TFeeTreeItem* item = NodeItem(EditNode);
  QTreeWidgetItem* node = EditNode;
  EditNode = nullptr;
  if (!item) {
    return;
  }
  // The list is picked while the item still exists, and the node is deleted before the item it
  // points to.
  TFeeTreeItems& list = item->CatID != 0 ? SubScheduleItems : ScheduleItems;
  delete node;
  std::erase_if(list, [item](const std::unique_ptr<TFeeTreeItem>& i) { return i.get() == item; });
}

void TFeeScalesFrame::btnDeleteFeeScheduleClick() {
  if (Deleting) {
    return;
  }
  Deleting = true;
  // Clears Deleting on every return below and when the server call throws; otherwise the button
  // would stay dead.
  const TClearOnExit clear(Deleting);
  // What is deleted is the schedule held in Rec, found by its key, not whatever node the tree has
  // selected.
  TFeeTreeItem* item = Rec.CatID != 0
                           ? FindSubSchedule(Rec.SessTypeID, Rec.EffectiveDate, Rec.CatID)
                           : FindSchedule(Rec.SessTypeID, Rec.EffectiveDate);
  if (!item) {
    return;
  }
  if (MessageBox(OwnerWidget(),
                 "Delete fee schedule for " + item->Node->text(0).toStdString() + " starting on " +
                     DayNoToText(Rec.EffectiveDate) + " ?",
                 "Confirm Delete Fee Schedule", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The server comes first: if this throws, the tree and the lists are unchanged.
  gateway_.DeleteFeeSchedule(Rec.SessTypeID, Rec.EffectiveDate, Rec.CatID);
  // The node is kept aside because erasing from the list frees the item. Its parent links are
  // needed for the next erase, so the node itself is deleted last, and its child nodes go with it.
  QTreeWidgetItem* node = item->Node;
  std::erase_if(item->CatID != 0 ? SubScheduleItems : ScheduleItems,
                [item](const std::unique_ptr<TFeeTreeItem>& i) { return i.get() == item; });
  // The sub-schedules' items go with their schedule's node.
  std::erase_if(SubScheduleItems, [node](const std::unique_ptr<TFeeTreeItem>& i) {
    return i->Node->parent() == node;
  });
  MsgBoxIds(OwnerWidget(), kMsgDeleted, kMsgDeletedCaption, MB_OK | MB_ICONINFORMATION);
  delete node;
}

}  // namespace qb
