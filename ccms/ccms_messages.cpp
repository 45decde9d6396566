/*
 * Turns the CCMSMessages table into display rows and, separately, asks the server for new
 * messages. LoadCCMSMessages reads the whole table into a sorted list, loads the lookup lists and
 * replaces the funding, source and type numbers by texts; the lists are freed on return.
 * RetrieveNewMessages hands nothing back, so a caller that wants to show what arrived has to load
 * again afterwards.
 */
#include "ccms/ccms_messages.h"

#include <memory>
#include <utility>
#include <vector>

#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "sessions/locations.h"

namespace qb {

namespace {

// The query sets no order; the rows get theirs from the compare of TCCMSMessagesList.
constexpr char kMessagesSql[] = "SELECT * FROM CCMSMessages;";
// RetrieveNewMessages reads these columns by position, so their order here matters.
constexpr char kApprovalsSql[] = "SELECT LocationID, CareType FROM Funding;";

template <class T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::unique_ptr<TCCMSMessagesList> ReadMessages(TVyDataModule& gateway) {
  auto messages = std::make_unique<TCCMSMessagesList>();
  ForEachRow(gateway, kMessagesSql, [&messages](Fields& f) {
    auto message = std::make_unique<TCCMSMessage>();
    message->MessageId = CutToChars(f["MessageId"].AsString(), kMessageIdChars);
    message->LocationID = f["LocationID"].AsInteger();
    message->CareType = f["CareType"].AsInteger();
    message->Updated = f["Updated"].AsDateTime();
    message->SourceType = f["SourceType"].AsInteger();
    message->SourceId = CutToChars(f["SourceId"].AsString(), kMessageSourceIdChars);
    message->MessageType = f["MessageType"].AsInteger();
    message->DateGenerated = f["DateGenerated"].AsInteger();
    message->DateOfEffect = f["DateOfEffect"].AsInteger();
    const Field& comments = f["Comments"];
    // A null column leaves Comments unset, which stays distinct from an empty comment.
    if (!comments.IsNull()) {
      message->Comments = CutToChars(comments.AsString(), kMessageCommentsChars);
    }
    message->Actioned = f["Actioned"].AsBoolean();
    messages->Add(std::move(message));
  });
  return messages;
}

}  // namespace

int CompareCCMSMessages(const TCCMSMessage* a, const TCCMSMessage* b) {
  // MessageId decides only between equal times, which gives messages with the same Updated a fixed
  // order.
  if (int c = Compare(a->Updated, b->Updated)) {
    return c;
  }
  return Compare(a->MessageId, b->MessageId);
}

TListRows LoadCCMSMessages(TVyDataModule& gateway) {
  const std::unique_ptr<TCCMSMessagesList> messages = ReadMessages(gateway);
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  const std::unique_ptr<TIDNameList> sources = LoadCCMSMessageSources(gateway);
  const std::unique_ptr<TIDNameList> types = LoadCCMSMessageTypes(gateway);
  TListRows rows;
  rows.reserve(static_cast<size_t>(messages->Count()));
  for (const TCCMSMessage* m : *messages) {
    // The cells stand in the order of the list's columns, so a moved cell would appear under
    // another heading; the detail text and the checked flag follow them.
    rows.push_back({{m->MessageId, DateTimeText12(m->Updated),
                     locations->CareTypeLabel(m->LocationID, m->CareType),
                     LookupNameOrUnspecified(*sources, m->SourceType), m->SourceId,
                     LookupNameOrUnspecified(*types, m->MessageType), DayNoToText(m->DateGenerated),
                     DayNoToText(m->DateOfEffect)},
                    m->Comments,
                    m->Actioned});
  }
  return rows;
}

void RetrieveNewMessages(TVyDataModule& gateway) {
  // The approvals are collected first, so that reading the recordset is over before the first
  // RetrieveMessages call.
  std::vector<std::pair<int32_t, int32_t>> approvals;
  ForEachRow(gateway, kApprovalsSql, [&approvals](Fields& f) {
    approvals.emplace_back(f[0].AsInteger(), f[1].AsInteger());
  });
  for (const auto& [locationID, careType] : approvals) {
    if (careType != 0) {
      gateway.RetrieveMessages(TMessageCriteria{locationID, careType, true, 0, 0});
    }
  }
}

}  // namespace qb
