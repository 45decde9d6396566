// The sessions page's commands for the service's calendar: the term dates
// form and the public holidays dialog.

#include <QPushButton>

#include "platform/msgbox/message_box.h"
#include "platform/ui/repeat_click.h"
#include "server/gateway_callbacks.h"
#include "server/vy_data_module.h"
#include "sessions/ui/pub_hols_dlg.h"
#include "sessions/ui/sessions_frame.h"
#include "sessions/ui/term_dates_form.h"

namespace qb {

namespace {

constexpr int kMsgSelectState = 44;
constexpr int kMsgCaptionStateUnknown = 43;
constexpr int kMsgNoTerms = 42;
constexpr int kMsgCaptionNoTerms = 41;

}  // namespace

void TSessionsFrame::btnOpenTermDatesClick() {
  if (IsRepeatClick(btnOpenTermDates)) {
    return;
  }
  if (AusState == 0) {
    MsgBoxIds(OwnerWidget(), kMsgSelectState, kMsgCaptionStateUnknown, MB_ICONWARNING);
    return;
  }
  // Read before the form runs, so that presets are added only when the calendar goes from no
  // earliest start to having one, not after each later edit.
  const bool hadStart = Ranges.EarliestStart() != 0;
  ShowTermDatesForm(OwnerWidget(), gateway_, ScaleNum);
  // The form works through the gateway, so Ranges has to be reloaded before the start is tested
  // again.
  LoadTermRanges();
  if (!hadStart) {
    if (const int32_t earliest = Ranges.EarliestStart(); earliest != 0) {
      gateway_.AddPresetPubHols(AusState, earliest);
    }
  }
  LoadTerms();
  LoadPubHols();
}

void TSessionsFrame::btnPubHolsClick() {
  if (IsRepeatClick(btnPubHols)) {
    return;
  }
  if (Ranges.EarliestStart() == 0) {
    MsgBoxIds(OwnerWidget(), kMsgNoTerms, kMsgCaptionNoTerms, MB_ICONINFORMATION);
    return;
  }
  if (AusState == 0) {
    MsgBoxIds(OwnerWidget(), kMsgSelectState, kMsgCaptionStateUnknown, MB_ICONWARNING);
    return;
  }
  // The low and high halves hold the two ends of the selection, and equal halves mean a single
  // box. For 0x00050005 the date of box 5 is used; a wider selection, or none, falls back to the
  // server's date.
  const uint32_t bounds = SelectionBounds();
  const int32_t date = HasSelection() && (bounds & 0xFFFF) == (bounds >> 16)
                           ? GetBoxes()[bounds & 0xFFFF]->Date
                           : gateway_.ServerDate();
  // Only a positive result reloads the dates and holidays.
  if (ShowPubHolsDlg(OwnerWidget(), GetRecordsetCallback, ExecuteSQLCallback,
                     AddPublicHolidayCallback, date) > 0) {
    LoadSessionDates(CurSessTypeID);
    LoadPubHols();
  }
}

}  // namespace qb
