#pragma once
// The messages CCMS sent the service for its funding approvals, as the
// server keeps them in CCMSMessages, and the request that fetches new ones.

#include <cstdint>
#include <optional>
#include <string>

#include "ccms/list_rows.h"
#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

// Widths of the texts kept from a message row; longer values are cut.
constexpr int kMessageIdChars = 31;
constexpr int kMessageSourceIdChars = 99;
constexpr int kMessageCommentsChars = 253;

struct TCCMSMessage {
  std::string MessageId;
  int32_t LocationID = 0, CareType = 0;
  // When the service received it.
  double Updated = 0;
  int32_t SourceType = 0;
  std::string SourceId;
  int32_t MessageType = 0;
  int32_t DateGenerated = 0, DateOfEffect = 0;
  // None when the column is null.
  std::optional<std::string> Comments;
  bool Actioned = false;
};

// Updated, then MessageId byte by byte ("M10" before "M9").
int CompareCCMSMessages(const TCCMSMessage* a, const TCCMSMessage* b);

class TCCMSMessagesList : public TSortedObjectList<TCCMSMessage> {
 public:
  TCCMSMessagesList() { SetCompare(CompareCCMSMessages); }
};

// The rows of the messages list in list order: "MessageId", "Received",
// "Funding", "Source", "SourceId", "Message Type", "Generated",
// "Date of Effect", checked when actioned, the comments as detail. Server
// failures pass to the caller.
TListRows LoadCCMSMessages(TVyDataModule& gateway);

// Asks the server to fetch CCMS's new messages for every funding approval
// but registered care, in the server's order; the first failure ends the
// round and passes to the caller.
void RetrieveNewMessages(TVyDataModule& gateway);

}  // namespace qb
