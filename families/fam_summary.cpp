/*
 * Reads a family, its children and its notes in three queries and gathers them in one TFamSummary,
 * with helpers that make the age and note texts for display. Execute fills a local summary and
 * hands it to the thread object only after the last read, so a failed or stopped load leaves no
 * partial result. Stop requests are checked between the queries. The outcome sits in plain members
 * without a lock, which is why it may be read only after Execute has returned.
 */
#include "families/fam_summary.h"

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlSummaryFamily =
    "SELECT Parents.FamilyName, Parents.HomePhone, Parents.HAddress1, Parents.HAddress2, "
    "Parents.MAddress1, Parents.MAddress2, Parents.EmailAddresses, Parents.EmailInvoice, "
    "Parents.AccountName, Parents.BPAYCustRef, Parents.MMobile, Parents.DistribChild\r\nFROM "
    "Parents\r\nWHERE (((Parents.ParentID)=%d));";
const char* const kSqlSummaryChildren =
    "SELECT Child.ChildID, Child.FirstName, Child.Active, Child.BirthDate, Child.Grade\r\nFROM "
    "Child\r\nWHERE ((Child.ParentID)=%d);";
const char* const kSqlSummaryNotes =
    "SELECT ParentNotes.NoteID, ParentNotes.NoteDate, ParentNotes.Notes\r\nFROM "
    "ParentNotes\r\nWHERE ((ParentNotes.ParentID)=%d);";

namespace {

constexpr int kFirstLineChars = 50;

std::string Text(Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

// Zero stands for Null in the dates read through here, and AgeInYearsText relies on that for a
// missing birth date.
int32_t IntOrZero(Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

// The notes query has no ORDER BY, so this comparison is what puts the highest NoteID first.
int CompareNewestFirst(const TParentNote* a, const TParentNote* b) {
  return a->NoteID > b->NoteID ? -1 : (a->NoteID < b->NoteID ? 1 : 0);
}

void ReadFamily(Recordset& rs, TFamSummary& s) {
  Fields& f = rs.Fields();
  s.FamilyName = Text(f["FamilyName"], 25);
  s.HomePhone = Text(f["HomePhone"], 14);
  s.HAddress1 = Text(f["HAddress1"], 50);
  s.HAddress2 = Text(f["HAddress2"], 50);
  s.MAddress1 = Text(f["MAddress1"], 50);
  s.MAddress2 = Text(f["MAddress2"], 50);
  s.EmailAddresses = Text(f["EmailAddresses"], 100);
  // The Null test must come first: it keeps AsBoolean from being called on a Null, which counts as
  // false.
  s.EmailInvoice = !f["EmailInvoice"].IsNull() && f["EmailInvoice"].AsBoolean();
  s.AccountName = Text(f["AccountName"], 50);
  s.BPAYCustRef = Text(f["BPAYCustRef"], 20);
  s.MMobile = Text(f["MMobile"], 15);
  s.DistribChild = IntOrZero(f["DistribChild"]);
}

void ReadChildren(Recordset& rs, TChildSummaryList& children) {
  if (rs.RecordCount() == 0) {
    return;
  }
  Fields& f = rs.Fields();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    auto child = std::make_unique<TChildSummary>();
    child->ChildID = f["ChildID"].AsInteger();
    // Only Null gives the placeholder; a stored empty name stays empty.
    child->FirstName = f["FirstName"].IsNull() ? "<blank>" : Text(f["FirstName"], 50);
    child->Active = !f["Active"].IsNull() && f["Active"].AsBoolean();
    child->BirthDate = IntOrZero(f["BirthDate"]);
    child->Grade = Text(f["Grade"], 10);
    children.Add(std::move(child));
  }
}

void ReadNotes(Recordset& rs, TParentNotesList& notes) {
  if (rs.RecordCount() == 0) {
    return;
  }
  Fields& f = rs.Fields();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    auto note = std::make_unique<TParentNote>();
    note->NoteID = f["NoteID"].AsInteger();
    note->NoteDate = IntOrZero(f["NoteDate"]);
    // Kept at full length; NoteFirstLine does the shortening for the list.
    note->Notes = f["Notes"].IsNull() ? std::string() : f["Notes"].AsString();
    notes.Add(std::move(note));
  }
}

}  // namespace

TParentNotesList::TParentNotesList() {
  SetCompare(&CompareNewestFirst);
}

std::string AgeInYearsText(int32_t birthDate, int32_t today) {
  if (birthDate == 0) {
    return {};
  }
  int by = 0, bm = 0, bd = 0, ty = 0, tm = 0, td = 0;
  DecodeDayNo(birthDate, by, bm, bd);
  DecodeDayNo(today, ty, tm, td);
  int years = ty - by;
  // Takes off the year whose birthday is still to come. Born 20 June 2015, a child is 8 on 19 June
  // 2024 and 9 a day later. A birthday on 29 February counts from 1 March in a common year.
  if (tm < bm || (tm == bm && td < bd)) {
    --years;
  }
  return std::to_string(years);
}

std::string NoteFirstLine(const std::string& notes) {
  // Line feeds are converted first, so a note with bare line feeds also has a CR to be cut at. The
  // 50 characters are counted before trimming, so leading blanks use some of them up.
  std::string line = CutToChars(FixCRLFText(notes), kFirstLineChars);
  TrimPChar(line);
  const size_t cr = line.find('\r');
  if (cr != std::string::npos) {
    line.resize(cr);
  }
  return line;
}

void TSummaryPageThread::Execute() {
  auto summary = std::make_unique<TFamSummary>();
  try {
    ReadFamily(*gateway_.GetRecordset(Format(kSqlSummaryFamily, ParentID)), *summary);
    // A query already running is not interrupted; the request takes effect once it has returned.
    if (Terminated()) {
      stoppedEarly_ = true;
      return;
    }
    // The inner try keeps a failure to get the server's date from failing the whole load; the
    // local clock's date is used instead.
    try {
      summary->Children.Today = gateway_.ServerDate();
    } catch (const std::exception&) {
      summary->Children.Today = static_cast<int32_t>(DateOf(Now()));
    }
    ReadChildren(*gateway_.GetRecordset(Format(kSqlSummaryChildren, ParentID)), summary->Children);
    if (Terminated()) {
      stoppedEarly_ = true;
      return;
    }
    ReadNotes(*gateway_.GetRecordset(Format(kSqlSummaryNotes, ParentID)), summary->Notes);
  } catch (const std::exception& e) {
    failed_ = true;
    errorText_ = e.what();
    return;
  }
  summary_ = std::move(summary);
}

}  // namespace qb
