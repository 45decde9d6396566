// The family's CCMS flags changed at once on the server from the Customer
// tab (the enrolment type and Request JFA Details), and a child made active
// or inactive from the Summary tab.

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "core/text_helpers.h"
#include "families/ui/contacts_rows.h"
#include "families/ui/customer_frame.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// "Click on child whose Status you want to change." under "No Child Selected".
constexpr int kMsgChangeWhichChild = 138;
constexpr int kMsgCaptionNoChild = 33;
// Limits each session type name in the message, not the joined list.
constexpr int kSessionTypeNameMax = 30;

// Gives each session type once however many bookings it has, because EXISTS tests for a booking
// instead of joining to them: three bookings of one type give one name. Bookings on the given day
// itself do not count, only later ones, and those with Status 4 are passed over.
const char* const kSqlFutureBookingTypes =
    "SELECT SessionTypes.SessionType\r\nFROM SessionTypes\r\nWHERE (((Exists (SELECT * FROM "
    "Bookings WHERE (((Bookings.SessionDate)>%d) AND "
    "((Bookings.SessTypeID)=(SessionTypes.SessTypeID)) AND ((Bookings.ChildID)=%d) AND "
    "((Bookings.Status)<>4))))=True));";
// The first value is the bare word True or False, put in without quotes.
const char* const kSqlSetChildActive =
    "UPDATE Child SET Active = %s\r\nWHERE ((Child.ChildID)=%d);";

}  // namespace

void TCustomerFrame::ConnectCCMSFlags() {
  // Each button's Tag has to be 1, 2 or 3 as rbEnrolmentTypeClick expects; a missing property
  // reads as 0 and changes nothing. No Guarded is used here because that method catches the
  // gateway's Exception itself.
  for (QRadioButton* button : {rbNormalEnrolment, rbAMEPOther, rbServiceSCCB}) {
    connect(button, &QRadioButton::clicked, this,
            [this, button] { rbEnrolmentTypeClick(button->property("Tag").toInt()); });
  }
  AttachEnrolmentTypeClicks(true);
  connect(chkRequestJFA, &QCheckBox::clicked, this,
          [this] { Guarded([this] { chkRequestJFAClick(); }); });
  connect(btnChangeStatus, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnChangeStatusClick(); }); });
}

// The connections stay in place; this only sets the flag that makes rbEnrolmentTypeClick return at
// once.
void TCustomerFrame::AttachEnrolmentTypeClicks(bool attached) {
  enrolmentTypeClicks_ = attached;
}

// Tag 1 turns both flags off, 2 sets AMEP Other and 3 sets Service SCCB. A flag that is on is
// turned off before the other is set, so this method does not ask the server to hold both. After a
// refusal the clicks stay off until WMEnrolmentTypeRefused has run.
void TCustomerFrame::rbEnrolmentTypeClick(int tag) {
  if (!enrolmentTypeClicks_) {
    return;
  }
  AttachEnrolmentTypeClicks(false);
  // The button ticked again when the next call is refused. Each flag is
  // noted as soon as its call succeeds, so that the buttons end as the
  // server's flags are.
  QRadioButton* putBack = nullptr;
  try {
    switch (tag) {
      case 1:
        if (AMEPShown) {
          putBack = rbAMEPOther;
          gateway_.SetAMEPOther(ParentID, false);
          AMEPShown = false;
        }
        if (ServiceSCCBShown) {
          putBack = rbServiceSCCB;
          gateway_.SetServiceSCCB(ParentID, false);
          ServiceSCCBShown = false;
        }
        break;
      case 2:
        putBack = ServiceSCCBShown ? rbServiceSCCB : rbNormalEnrolment;
        if (ServiceSCCBShown) {
          gateway_.SetServiceSCCB(ParentID, false);
          ServiceSCCBShown = false;
        }
        gateway_.SetAMEPOther(ParentID, true);
        AMEPShown = true;
        break;
      case 3:
        // Suppose AMEP Other is on, its removal succeeds and the next call is refused. AMEP Other
        // is ticked again for the moment, but AMEPShown is already false, so
        // WMEnrolmentTypeRefused ends on the normal enrolment button.
        putBack = AMEPShown ? rbAMEPOther : rbNormalEnrolment;
        if (AMEPShown) {
          gateway_.SetAMEPOther(ParentID, false);
          AMEPShown = false;
        }
        gateway_.SetServiceSCCB(ParentID, true);
        ServiceSCCBShown = true;
        break;
      default:
        break;
    }
  } catch (const Exception& e) {
    if (putBack) {
      SetCheckedNoClick(putBack, true);
    }
    // The text is kept in a member because the exception is gone by the time the posted message
    // arrives. Posting lets the click finish before the box opens.
    enrolmentTypeError_ = e.what();
    PostMessage(WindowHandle(this), WM_ENROLTYPEREFUSED);
    return;
  }
  AttachEnrolmentTypeClicks(true);
}

// Ends a refused change. Events still waiting are handled while clicks are off, so a queued click
// on a button cannot start another change; only then is the button matching the noted flags ticked
// and the clicks turned on again.
void TCustomerFrame::WMEnrolmentTypeRefused() {
  MessageBox(OwnerWidget(), enrolmentTypeError_, "Cannot Change Enrolment Type",
             MB_OK | MB_ICONWARNING);
  QCoreApplication::processEvents();
  QRadioButton* matching =
      AMEPShown ? rbAMEPOther : (ServiceSCCBShown ? rbServiceSCCB : rbNormalEnrolment);
  SetCheckedNoClick(matching, true);
  AttachEnrolmentTypeClicks(true);
}

void TCustomerFrame::chkRequestJFAClick() {
  const bool requested = chkRequestJFA->isChecked();
  try {
    gateway_.SetRequestJFA(ParentID, requested);
  } catch (...) {
    // The click has already flipped the box, so the opposite of its new state is what it showed
    // before. The exception goes on to Guarded.
    SetCheckedNoClick(chkRequestJFA, !requested);
    throw;
  }
}

void TCustomerFrame::btnChangeStatusClick() {
  if (IsRepeatClick(btnChangeStatus)) {
    return;
  }
  QTreeWidgetItem* row = SelectedRow(lvwChildren);
  if (!row) {
    MsgBoxIds(OwnerWidget(), kMsgChangeWhichChild, kMsgCaptionNoChild, MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t childID = row->data(0, Qt::UserRole).toInt();
  // The state is taken from the text in the row, so the words written at the end of this method
  // have to stay the same as the one compared here.
  const bool active = row->text(2) == QStringLiteral("Active");
  // Future bookings matter only when an active child is to be made inactive; making a child active
  // skips the query.
  if (active) {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kSqlFutureBookingTypes, gateway_.ServerDate(), childID));
    std::string names;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      names += (names.empty() ? "" : ", ") +
               CutToChars(rs->Fields()[0].IsNull() ? "" : rs->Fields()[0].AsString(),
                          kSessionTypeNameMax);
    }
    if (!names.empty()) {
      MessageBox(OwnerWidget(),
                 Format("The child still has future bookings for %s.\r\n\r\nYou need to delete "
                        "these bookings yourself using the Block\r\nBookings form before you can "
                        "make the child Inactive.",
                        names),
                 "Future Bookings Found", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  gateway_.ExecuteSQL(Format(kSqlSetChildActive, active ? "False" : "True", childID));
  // Changed only after the update has succeeded, so an exception leaves the row showing the old
  // status.
  row->setText(2, active ? QStringLiteral("Inactive") : QStringLiteral("Active"));
}

}  // namespace qb
