#pragma once
// Sends one of the service's stored e-mails to its recipient: one family,
// or a customer group whose members get blind copies while the e-mail is
// addressed to the service itself.

#include <cstdint>

class QWidget;

namespace qb {

class TVyDataModule;

// Sends the e-mail by the service's mail transport and stamps it sent.
// Answers the sent time (seconds since 1 Jan 2000, the server's), or 0
// when nothing was sent: no address to send to, or an attachment that is
// missing or no PDF file (each told in a box owned by ownerWnd). A failure
// of the transport raises after the session is closed; the e-mail then
// stays a draft.
int32_t SendCustomEmail(QWidget* ownerWnd, TVyDataModule& gateway, int32_t emailID);

}  // namespace qb
