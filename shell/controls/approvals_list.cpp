/*
 * Reads funding rows from a recordset into a list of approvals ordered by site and care type. The
 * constructor installs the ordering before Load can add anything. Load picks one of two queries,
 * turns each row into an approval and hands its ownership to the list, without clearing earlier
 * items.
 */
#include "shell/controls/approvals_list.h"

#include <memory>

#include "core/scrambler.h"

namespace qb {

const char* const kFundingSql = "SELECT * FROM Funding;";
const char* const kFundedOnlySql = "SELECT * FROM Funding WHERE ((Funding.CareType)<>0);";

namespace {

constexpr size_t kMaxShortText = 15;
constexpr size_t kMaxStoredPassword = 32;

std::string TextOrEmpty(const Field& field, size_t maxChars) {
  return field.IsNull() ? std::string() : field.AsString().substr(0, maxChars);
}

// An open approval has no end date: a null number reads as 0 (no date).
int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

}  // namespace

// Compares explicitly rather than by subtraction, which could overflow. Site 1 with care type 5
// comes before site 2 with care type 0.
TApprovalsList::TApprovalsList() : TSortedObjectList<TApproval>(true) {
  SetCompare([](const TApproval* a, const TApproval* b) {
    if (a->LocationID != b->LocationID) {
      return a->LocationID < b->LocationID ? -1 : 1;
    }
    return a->CareType < b->CareType ? -1 : (a->CareType > b->CareType ? 1 : 0);
  });
}

void TApprovalsList::Load(bool fundedOnly, const TRecordsetSource& source) {
  std::unique_ptr<Recordset> rs = source(fundedOnly ? kFundedOnlySql : kFundingSql);
  if (rs->RecordCount() > 0) {
    Fields& fields = rs->Fields();
    // The fields are looked up once; the same references give the current row's values as the
    // recordset moves.
    const Field& locationId = fields["LocationID"];
    const Field& careType = fields["CareType"];
    const Field& approvalId = fields["CCBApprovalId"];
    const Field& approvalDate = fields["ApprovalDate"];
    const Field& enrolmentAdvance = fields["EnrolmentAdvance"];
    const Field& places = fields["Places"];
    const Field& loginName = fields["CCMSLoginName"];
    const Field& password = fields["CCMSPassword"];
    const Field& endDate = fields["EndDate"];
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      // Owned locally until Add, so a read that throws frees the unfinished approval.
      auto approval = std::make_unique<TApproval>();
      approval->LocationID = locationId.AsInteger();
      approval->CareType = careType.AsInteger();
      approval->CCBApprovalId = TextOrEmpty(approvalId, kMaxShortText);
      approval->ApprovalDate = IntOrZero(approvalDate);
      approval->EnrolmentAdvance = !enrolmentAdvance.IsNull() && enrolmentAdvance.AsBoolean();
      approval->Places = IntOrZero(places);
      approval->CCMSLoginName = TextOrEmpty(loginName, kMaxShortText);
      // The two limits apply to different texts: at most 32 stored characters are unscrambled,
      // then the result is cut to 15.
      approval->CCMSPassword =
          UnscrambleText(TextOrEmpty(password, kMaxStoredPassword)).substr(0, kMaxShortText);
      approval->EndDate = IntOrZero(endDate);
      Add(std::move(approval));
    }
  }
  rs->Close();
}

}  // namespace qb
