// The attendance list page's roll: which children it lists, the layout the
// session type chooses, one roll or one per child group, and printing it
// straight away or previewing it.

#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/report/page_file_tools.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "reports/forms/att_roll_variants.h"
#include "server/vy_data_module.h"
#include "sessions/roll_child_groups.h"
#include "sessions/ui/att_list_frame.h"
#include "shell/options/service_options.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/paper_check.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

// Turns the shown session's records into printed or previewed roll pages. btnPrintRollClick
// settles whether only a blank page is wanted, reads the roll type from the server and passes
// control to PrintRoll for a single report, or to PrintRollsPerGroup, which saves a page file per
// group and merges them. Both take their children from RollChildIDs and need ShownSession set. The
// RollPrinted mark that PrintRoll leaves makes a later click ask about an extra page.
constexpr int kRollTypeSql = 64904;
// The roll type that means one roll per child group; other values, 0 included, go to PrintRoll.
constexpr int kRollsPerGroup = 9;
constexpr int kMergeFailedText = 70450;
constexpr char kExtraPageText[] =
    "You have already printed this session's Attendance Roll.\r\n\r\nDo you want to print an "
    "extra page with only blank lines?";
constexpr char kExtraPageCaption[] = "Print Extra Page?";
constexpr char kRollCaption[] = "Attendance Roll";

// Page files removed when they go out of scope, whatever happened.
class TTempPageFiles {
 public:
  TTempPageFiles() = default;
  // A copy would remove the same files when it went, while the first object still names them.
  TTempPageFiles(const TTempPageFiles&) = delete;
  TTempPageFiles& operator=(const TTempPageFiles&) = delete;
  ~TTempPageFiles() {
    for (const std::string& name : Names) {
      // The result is ignored, so a name whose file does not exist does no harm.
      std::remove(name.c_str());
    }
  }
  std::vector<std::string> Names;
};

}  // namespace

void TAttListFrame::rbPrintClick(QRadioButton* sender) {
  // Only the button now checked sets the caption, so the one being switched off cannot overwrite
  // it. A Tag that is 0 or not set reads as print.
  if (sender->isChecked()) {
    btnPrintRoll->setText(sender->property("Tag").toInt() == 0 ? QStringLiteral("Print Roll")
                                                               : QStringLiteral("Preview Roll"));
  }
}

// For example, child 12 with status 3, child 7 with 1, child 9 with 4 and child 15 with 3 give 7,
// 12, 15 if status 3 is charged, after one server query, and otherwise just 7.
std::unique_ptr<TIntegerList> TAttListFrame::RollChildIDs() {
  auto ids = std::make_unique<TIntegerList>();
  ids->SetSorted(true);
  ids->SetUnique(true);
  std::map<uint8_t, bool> charged;
  for (const TAttendanceRecord* record : *Records) {
    bool listed = false;
    switch (record->Status) {
      case 1:
      case 6:
        listed = true;
        break;
      case 2:
      case 3:
      case 5: {
        auto known = charged.find(record->Status);
        if (known == charged.end()) {
          known = charged
                      .emplace(record->Status,
                               gateway_.NonAttCharged(ShownSession->SessDate,
                                                      ShownSession->SessTypeID, record->Status))
                      .first;
        }
        listed = known->second;
        break;
      }
      default:
        break;
    }
    if (listed) {
      ids->Add(record->ChildID);
    }
  }
  return ids;
}

void TAttListFrame::btnPrintRollClick() {
  if (IsRepeatClick(btnPrintRoll) || !ShownSession) {
    return;
  }
  bool blankPage = false;
  if (ShownSession->RollPrinted) {
    const int answer = MessageBox(OwnerWidget(), kExtraPageText, kExtraPageCaption,
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      return;
    }
    // Yes asks for the blank page only, No prints the full roll again, and Cancel has already
    // left.
    blankPage = answer == IDYES;
  }
  CheckA4Paper(OwnerWidget());
  int rollType = 0;
  {
    auto rs = gateway_.GetRecordset(Format(LoadStr(kRollTypeSql), ShownSession->SessTypeID));
    const Field& type = rs->Fields()["RollType"];
    // A null roll type counts as 0. The value is copied out before Close because type refers to a
    // field of the recordset.
    rollType = type.IsNull() ? 0 : type.AsInteger();
    rs->Close();
  }
  if (rollType == kRollsPerGroup) {
    PrintRollsPerGroup(blankPage);
  } else {
    PrintRoll(rollType, blankPage);
  }
}

void TAttListFrame::PrintRoll(int rollType, bool blankPage) {
  std::unique_ptr<TAttRollForm> roll = CreateAttRollForm(gateway_, rollType);
  // The service option is looked up only when the roll is not yet marked.
  roll->NoExtraPages =
      ShownSession->RollMarked || GetServiceBooleanOption(gateway_, "NoExtraAttRollPages");
  roll->ChildIDs = RollChildIDs();
  roll->SessionDate = ShownSession->SessDate;
  roll->SessTypeID = ShownSession->SessTypeID;
  roll->AusState = gateway_.GetAusState();
  roll->BlankPageOnly = blankPage;
  roll->ServiceName = CutToChars(gateway_.GetServiceName(), kRollServiceNameMax);
  {
    TWaitCursor wait;
    roll->Prepare();
    if (rbPrint->isChecked()) {
      PrintReportDirect(*roll->QuickRep1);
    } else {
      TPreviewForm::CreateFromReport(window(), *roll->QuickRep1)->show();
    }
  }
  // Set after a preview as well as a print, and last, so a report that raises leaves the mark as
  // it was.
  ShownSession->RollPrinted = true;
}

void TAttListFrame::PrintRollsPerGroup(bool blankPage) {
  std::vector<TRollChildGroup> groups = LoadRollChildGroups(
      gateway_, ShownSession->SessDate, ShownSession->SessTypeID, *RollChildIDs());
  const int ausState = gateway_.GetAusState();
  // The group rolls hold children's names: they go as soon as they are
  // joined, or when a roll fails. The joined file has a name of its own.
  TTempPageFiles groupFiles;
  TTempPageFiles merged;
  int result = 0;
  {
    TWaitCursor wait;
    for (TRollChildGroup& group : groups) {
      TAttRollForm roll(gateway_);
      roll.NoExtraPages = true;
      roll.ChildIDs = std::move(group.ChildIDs);
      roll.SessionDate = ShownSession->SessDate;
      roll.SessTypeID = ShownSession->SessTypeID;
      roll.AusState = ausState;
      roll.BlankPageOnly = blankPage;
      roll.ServiceName = group.HeaderText;
      roll.Prepare();
      // QuickReport's Prepare builds the pages in the report's printer object, which Save then
      // writes out.
      roll.QuickRep1->Prepare();
      // The name is listed before the file is written, so a Save that raises midway still has its
      // file removed.
      groupFiles.Names.push_back(NewQRPTempFile());
      roll.QuickRep1->QRPrinter()->Save(groupFiles.Names.back());
    }
    merged.Names.push_back(NewTempPageFile("AttRollGroups", ".qrp"));
    result = MergeQRPFiles(merged.Names.back(), &groupFiles.Names);
  }
  // A negative result is the merge's error number, shown in the message; returning lets both file
  // lists clean up.
  if (result < 0) {
    MessageBox(OwnerWidget(), Format(LoadStr(kMergeFailedText), result), kRollCaption,
               MB_ICONERROR);
    return;
  }
  if (rbPrint->isChecked()) {
    // Local to this block, so it is gone before merged removes the file it was loaded from.
    TQRPrinter pages;
    pages.Load(merged.Names.back());
    PrintPagesDirect(pages);
  } else {
    // The name stays in merged until the preview exists, so the file is still removed if creating
    // the preview raises.
    TPreviewForm* preview = TPreviewForm::CreateFromFile(window(), merged.Names.back());
    // The preview deletes the file when it closes.
    merged.Names.clear();
    preview->show();
  }
}

}  // namespace qb
