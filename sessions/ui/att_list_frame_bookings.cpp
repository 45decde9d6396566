// The attendance list's commands that change the shown session's bookings:
// the Roll Marked box, editing the details of the selected bookings at once
// (attendance is marked this way) and deleting bookings. None acts while a
// load runs.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <utility>
#include <vector>

#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/wait_cursor.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/ui/att_list_frame.h"
#include "sessions/ui/att_list_view.h"
#include "sessions/ui/change_booking_detail_dlg.h"

namespace qb {

namespace {

// Changes the shown session on the server first and only then in ShownSession or Records, so a
// call that raises leaves the page's copy of that item as it was. The box writes one flag, the
// edit sends only the settings that differ for the children affected, and the delete goes booking
// by booking and then swaps in a list of what is left. Edit and delete take their rows from the
// list box, where a row number is an index into Records, and both refresh the label through
// UpdateBookingCount.
constexpr char kRollMarkedSql[] =
    "UPDATE Sessions SET Sessions.RollMarked = %s\r\nWHERE (((Sessions.SessionDate)=%d) AND "
    "((Sessions.SessTypeID)=%d));";
constexpr int kNoSelectionCaption = 331;
constexpr int kNoEditSelectionText = 332;
constexpr int kNothingChangedCaption = 333;
constexpr int kNothingChangedText = 334;
constexpr int kNoDeleteSelectionText = 335;
constexpr int kDeletedCaption = 336;
constexpr int kOneDeletedText = 337;
constexpr int kOneUpdatedText = 70320;
constexpr int kUpdatedText = 70321;
constexpr int kUpdatedCaption = 70322;
constexpr int kDeletedText = 70323;
constexpr int32_t kStatusAddt = 5;

std::vector<TSelectItem> SelectItems(const TIDNameList& list) {
  std::vector<TSelectItem> items;
  for (int i = 0; i < list.Count(); ++i) {
    items.push_back({list.Name(i), list.ID(i)});
  }
  return items;
}

// One setting sent to the server, and the record field it sets (none for
// the absence reason, which the list does not hold).
struct TSetting {
  const char* name;
  int32_t value;
  // A member pointer, so one loop can compare and write whichever fields were chosen; test it for
  // null before use.
  int32_t TAttendanceRecord::*field;
};

}  // namespace

// The click has already flipped the box when this runs, so isChecked() is the wanted state.
// RollMarked takes it over only after the update succeeds, because the failure path reads that
// field to put the box back.
void TAttListFrame::chkRollMarkedClick() {
  if (Loading || !ShownSession) {
    SetRollMarkedBox(!chkRollMarked->isChecked());
    return;
  }
  const bool marked = chkRollMarked->isChecked();
  try {
    gateway_.ExecuteSQL(Format(kRollMarkedSql, marked ? "True" : "False", ShownSession->SessDate,
                               ShownSession->SessTypeID));
  } catch (const std::exception&) {
    // The box shows what the session still holds.
    SetRollMarkedBox(ShownSession->RollMarked);
    return;
  }
  ShownSession->RollMarked = marked;
}

// Goes by the button's enabled state, so a double-click cannot edit while the command is disabled.
void TAttListFrame::lbxAttListDblClick() {
  if (btnChangeDetail->isEnabled()) {
    btnChangeDetailClick();
  }
}

// Fields on which the selected records agree open in the dialog with their value, the others with
// a "no choice" mark: 0, or -1 for the IS case. The answer is compared with the first record, ref,
// to build the settings. With statuses 1, 1 and 2 the dialog gets 0; picking 1 gives "Status = 1",
// sends only the third child's id and reports one booking updated. The pointers in selected lead
// into Records, which must not be replaced before the method ends.
void TAttListFrame::btnChangeDetailClick() {
  if (!ShownSession || Loading) {
    return;
  }
  const std::vector<int> rows = lbxAttList->SelectedRows();
  if (rows.empty()) {
    MsgBoxIds(OwnerWidget(), kNoEditSelectionText, kNoSelectionCaption, MB_ICONINFORMATION);
    return;
  }
  // Used when the session's type is not in SessTypes: the IS case query still gets the right
  // location, while times and care type keep their defaults.
  TSessType fallback;
  fallback.LocationID = ShownSession->LocationID;
  const TSessType* type = SessTypes.FindByID(ShownSession->SessTypeID);
  const TSessType& t = type ? *type : fallback;

  std::vector<TAttendanceRecord*> selected;
  TIntegerList childIDs;
  for (int row : rows) {
    selected.push_back(Records->Items(row));
    childIDs.Add(Records->Items(row)->ChildID);
  }
  const TAttendanceRecord& ref = *selected.front();
  auto shared = [&](int32_t TAttendanceRecord::*field) {
    for (const TAttendanceRecord* record : selected) {
      if (record->*field != ref.*field) {
        return false;
      }
    }
    return true;
  };
  const bool sameStatus = shared(&TAttendanceRecord::Status);
  const bool sameFrom = shared(&TAttendanceRecord::FromTime);
  const bool sameTo = shared(&TAttendanceRecord::ToTime);
  const bool sameType = shared(&TAttendanceRecord::BkgType);
  const bool sameCase = shared(&TAttendanceRecord::ISCaseDBID);

  TBookingDetail block;
  block.Status = sameStatus ? ref.Status : 0;
  block.FromTime = sameFrom ? ref.FromTime : 0;
  block.ToTime = sameTo ? ref.ToTime : 0;
  block.BkgType = sameType ? ref.BkgType : 0;
  // A shared id of 0 also becomes -1, because below any result of 0 or more counts as a choice.
  block.ISCaseDBID = sameCase && ref.ISCaseDBID != 0 ? ref.ISCaseDBID : -1;
  block.SessStart = t.StartTime;
  block.SessEnd = t.EndTime;
  block.AbsReasons = SelectItems(*LoadAdditionalAbsenceReasons(gateway_));
  block.ISCases = SelectItems(*LoadISCasesForChildren(gateway_, t.LocationID, t.CareType,
                                                      ShownSession->SessDate, childIDs));
  bool accepted = false;
  WithDialogOpen([&] {
    accepted = ScaleNum >= 13 ? ShowChangeBookingDetailLarge(OwnerWidget(), block)
                              : ShowChangeBookingDetail(OwnerWidget(), block);
  });
  if (!accepted) {
    return;
  }

  std::vector<TSetting> settings;
  auto choose = [&](const char* name, int32_t value, bool same, int32_t TAttendanceRecord::*field) {
    // 0 means the field was left alone. In a mixed selection a value equal to ref's still counts,
    // since other records differ from it.
    if (value != 0 && (!same || value != ref.*field)) {
      settings.push_back({name, value, field});
      return true;
    }
    return false;
  };
  if (choose("Status", block.Status, sameStatus, &TAttendanceRecord::Status) &&
      block.Status == kStatusAddt) {
    settings.push_back({"AdditAbsCode", block.AddAbsReason, nullptr});
  }
  choose("FromTime", block.FromTime, sameFrom, &TAttendanceRecord::FromTime);
  choose("ToTime", block.ToTime, sameTo, &TAttendanceRecord::ToTime);
  choose("BkgType", block.BkgType, sameType, &TAttendanceRecord::BkgType);
  // Kept apart from choose, which would drop 0: going from a shared 7 to 0 has to send "ISCaseDBID
  // = 0".
  if (block.ISCaseDBID >= 0 && (!sameCase || block.ISCaseDBID != ref.ISCaseDBID)) {
    settings.push_back({"ISCaseDBID", block.ISCaseDBID, &TAttendanceRecord::ISCaseDBID});
  }
  if (settings.empty()) {
    MsgBoxIds(OwnerWidget(), kNothingChangedText, kNothingChangedCaption, MB_ICONINFORMATION);
    return;
  }

  std::string text;
  for (const TSetting& setting : settings) {
    text += (text.empty() ? "" : ", ") + Format("%s = %d", setting.name, setting.value);
  }
  std::vector<TAttendanceRecord*> changing;
  TIntegerList changeIDs;
  for (TAttendanceRecord* record : selected) {
    for (const TSetting& setting : settings) {
      // One differing field is enough, and the break keeps a record from being listed twice. A
      // setting without a field never makes a record count as changed.
      if (setting.field && record->*setting.field != setting.value) {
        changing.push_back(record);
        changeIDs.Add(record->ChildID);
        break;
      }
    }
  }
  // The list changes only once the server took the change.
  if (!changing.empty()) {
    gateway_.UpdateBookingDetails(ShownSession->SessDate, ShownSession->SessTypeID, text,
                                  changeIDs);
  }
  for (TAttendanceRecord* record : changing) {
    for (const TSetting& setting : settings) {
      if (setting.field) {
        record->*setting.field = setting.value;
      }
    }
  }
  lbxAttList->clearSelection();
  UpdateBookingCount();
  const int count = static_cast<int>(changing.size());
  MessageBox(OwnerWidget(),
             count == 1 ? LoadStr(kOneUpdatedText) : Format(LoadStr(kUpdatedText), count),
             LoadStr(kUpdatedCaption), MB_ICONINFORMATION);
  // The new values were written straight into the records, so the visible rows need a repaint.
  lbxAttList->viewport()->update();
}

// Calls the server once per selected booking. A delete that raises shows its message, keeps that
// record in the list and goes on to the next, so the final count can be lower than the number
// confirmed.
void TAttListFrame::btnDeleteBkgsClick() {
  if (!ShownSession || Loading) {
    return;
  }
  const std::vector<int> rows = lbxAttList->SelectedRows();
  if (rows.empty()) {
    MsgBoxIds(OwnerWidget(), kNoDeleteSelectionText, kNoSelectionCaption, MB_ICONINFORMATION);
    return;
  }
  std::string names;
  for (int row : rows) {
    const TAttendanceRecord* record = Records->Items(row);
    names += (record->Child ? record->Child->Name : std::string()) + "\r\n";
  }
  if (MessageBox(OwnerWidget(), names,
                 rows.size() == 1 ? "Confirm Delete Booking" : "Confirm Delete Bookings",
                 MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  auto remaining = std::make_unique<TAttendanceRecordList>();
  int count = 0;
  std::vector<std::unique_ptr<TAttendanceRecord>> deleted;
  {
    TWaitCursor wait;
    // Walks every row, not just the selected ones, because remaining has to take over the
    // unselected records too.
    for (int row = 0; row < Records->Count(); ++row) {
      TAttendanceRecord* record = Records->Items(row);
      if (lbxAttList->Selected(row)) {
        try {
          gateway_.DeleteBooking(ShownSession->SessDate, ShownSession->SessTypeID, record->ChildID);
          // Reached only when the server call returned; the continue then keeps the record out of
          // remaining.
          deleted.emplace_back(record);
          continue;
        } catch (const std::exception& e) {
          MessageBox(OwnerWidget(), e.what(), "Error Deleting Booking", MB_ICONERROR);
        }
      }
      remaining->Add(record);
    }
    // Both lists now hold the records: the shown one lets go of them, and
    // the deleted ones are freed once the list no longer shows them.
    Records->SetOwnsObjects(false);
    // Selection goes by row number and rows move up: with row 1 of five deleted, the old row 3
    // becomes row 2. It is therefore cleared before the swap.
    lbxAttList->clearSelection();
    remaining->SetCompare(TAttendanceRecordList::CompareByName);
    ReplaceRecords(std::move(remaining));
    count = static_cast<int>(deleted.size());
    deleted.clear();
  }
  UpdateBookingCount();
  if (count == 1) {
    MsgBoxIds(OwnerWidget(), kOneDeletedText, kDeletedCaption, MB_ICONINFORMATION);
  } else {
    MsgBoxCaptionId(OwnerWidget(), Format(LoadStr(kDeletedText), count), kDeletedCaption,
                    MB_ICONINFORMATION);
  }
}

// Counts only status 1, so statuses 1, 1, 2 and 6 give "Bookings: 2" although four rows are
// listed. Call it after Records is altered or replaced.
void TAttListFrame::UpdateBookingCount() {
  int booked = 0;
  for (const TAttendanceRecord* record : *Records) {
    booked += record->Status == 1 ? 1 : 0;
  }
  lblBookingCount->setText(QStringLiteral("Bookings: %1").arg(booked));
}

}  // namespace qb
