/*
 * Orders, loads and writes out the data of the waiting list. CompareChildWaiting sorts rows that
 * LoadChildWaitingList has read in short form, while TChildWaitingThread fetches one child's whole
 * row and note in the background and hands them over in Result. TFieldValueList gathers column
 * names and SQL values in two parallel lists, which InsertSQL joins into one statement.
 */
#include "sessions/child_waiting.h"

#include <QString>
#include <bit>

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

const char* const kSqlWaitingList =
    "SELECT ChildWaitingID, FirstName, LastName, DateOfBirth, Priority, SessTypeID, "
    "DateApplied, ExpectedStart, DaysOfWeekNeeded, NeedsCategories\r\nFROM ChildWaiting;";
const char* const kSqlWaitingChild =
    "SELECT * FROM ChildWaiting\r\nWHERE ((ChildWaiting.ChildWaitingID)=%d);";

// Null becomes an empty string, and longer text is cut to the field's limit.
std::string Text(const Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

// The callers widen to 64 bits before subtracting, so that two distant 32-bit values can't
// overflow and turn the order round.
int Sign(int64_t difference) {
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// The first weekday (Monday first) needed by only one of the two: the one
// that needs it comes first.
int CompareDays(uint8_t a, uint8_t b) {
  // With Monday and Wednesday (5) against Monday and Tuesday (3), Monday ties and Tuesday is
  // needed by the second alone, so the second comes first.
  for (uint8_t bit = kWaitMon; bit <= kWaitFri; bit = static_cast<uint8_t>(bit << 1)) {
    if ((a & bit) != (b & bit)) {
      return (a & bit) ? -1 : 1;
    }
  }
  return 0;
}

int CompareKey(const TChildWaiting& a, const TChildWaiting& b, int column) {
  switch (column) {
    case wcSession:
      return Sign(int64_t{a.SessTypeID} - b.SessTypeID);
    case wcPriority:
      return Sign(int64_t{a.Priority} - b.Priority);
    case wcNeeds:
      return Sign(int64_t{a.NeedsCount} - b.NeedsCount);
    case wcAge:
      // The operands are swapped: a later date of birth means a lower age, so ascending order
      // starts with the youngest.
      return Sign(int64_t{b.DateOfBirth} - a.DateOfBirth);
    case wcApplied:
      return Sign(int64_t{a.DateApplied} - b.DateApplied);
    case wcRequired:
      return Sign(int64_t{a.ExpectedStart} - b.ExpectedStart);
    case wcDays:
      return CompareDays(a.DaysOfWeekNeeded, b.DaysOfWeekNeeded);
    // The name column ends here too: its key ties, leaving the order to the names, so descending
    // does not change it.
    default:
      return 0;
  }
}

int CompareNoCase(const std::string& a, const std::string& b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                          Qt::CaseInsensitive);
}

}  // namespace

std::string DaysOfWeekText(uint8_t days) {
  std::string text = "M T W T F";
  for (int day = 0; day < 5; ++day) {
    // The letters stand at the even positions, so day 2 (Wednesday) is at index 4. For days = 5
    // only M and W remain, and the text keeps its nine characters.
    if ((days & (1u << day)) == 0) {
      text[static_cast<size_t>(day) * 2] = ' ';
    }
  }
  return text;
}

int CountNeeds(int32_t needsCategories) {
  // The cast drops the higher bits before counting: 0x103 gives 2, not 3.
  return std::popcount(static_cast<uint8_t>(needsCategories));
}

int CompareChildWaiting(const TChildWaiting& a, const TChildWaiting& b, int column,
                        bool descending) {
  if (const int key = CompareKey(a, b, column); key != 0) {
    // Only the column's key is reversed; the names below stay ascending in both directions.
    return descending ? -key : key;
  }
  if (const int last = CompareNoCase(a.LastName, b.LastName); last != 0) {
    return last;
  }
  return CompareNoCase(a.FirstName, b.FirstName);
}

// Appends to whatever list already holds; it does not clear it first.
void LoadChildWaitingList(TVyDataModule& gateway, TChildWaitingList& list) {
  auto rs = gateway.GetRecordset(kSqlWaitingList);
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    auto child = std::make_unique<TChildWaiting>();
    child->ChildWaitingID = f["ChildWaitingID"].AsInteger();
    child->FirstName = Text(f["FirstName"], 50);
    child->LastName = Text(f["LastName"], 50);
    child->DateOfBirth = f["DateOfBirth"].AsInteger();
    child->Priority = f["Priority"].AsInteger();
    child->SessTypeID = f["SessTypeID"].AsInteger();
    child->DateApplied = f["DateApplied"].AsInteger();
    child->ExpectedStart = f["ExpectedStart"].AsInteger();
    child->DaysOfWeekNeeded = static_cast<uint8_t>(f["DaysOfWeekNeeded"].AsInteger());
    child->NeedsCount = CountNeeds(f["NeedsCategories"].AsInteger());
    list.push_back(std::move(child));
  }
  rs->Close();
}

TChildWaitingThread::TChildWaitingThread(TVyDataModule& gateway, int32_t childWaitingID)
    : ChildWaitingID(childWaitingID), gateway_(gateway) {}

TChildWaitingThread::~TChildWaitingThread() {
  // Waits here, while Result and the other members still exist, because Execute uses them from the
  // worker thread.
  TerminateAndWait();
}

void TChildWaitingThread::Execute() {
  auto full = std::make_unique<TChildWaitingFull>();
  auto rs = gateway_.GetRecordset(Format(kSqlWaitingChild, ChildWaitingID));
  // When the row is gone the fields keep their defaults, yet Result is still set: a ChildWaitingID
  // of 0 in it tells that no row was found.
  if (!rs->Eof()) {
    Fields& f = rs->Fields();
    full->ChildWaitingID = f["ChildWaitingID"].AsInteger();
    full->FirstName = Text(f["FirstName"], 50);
    full->LastName = Text(f["LastName"], 50);
    full->DateOfBirth = f["DateOfBirth"].AsInteger();
    full->Gender = Text(f["Gender"], 7);
    full->MobilePhone = Text(f["MobilePhone"], 15);
    full->HomePhone = Text(f["HomePhone"], 15);
    full->WorkPhone = Text(f["WorkPhone"], 15);
    full->HAddress1 = Text(f["HAddress1"], 50);
    full->HAddress2 = Text(f["HAddress2"], 50);
    full->EmailAddress = Text(f["EmailAddress"], 50);
    full->Priority = f["Priority"].AsInteger();
    full->SessTypeID = f["SessTypeID"].AsInteger();
    full->DateApplied = f["DateApplied"].AsInteger();
    full->ExpectedStart = f["ExpectedStart"].AsInteger();
    full->DaysOfWeekNeeded = static_cast<uint8_t>(f["DaysOfWeekNeeded"].AsInteger());
    full->NeedsCategories = static_cast<uint8_t>(f["NeedsCategories"].AsInteger());
    full->ParentName = Text(f["ParentName"], 50);
  }
  rs->Close();
  full->Note = gateway_.GetChildWaitingNote(ChildWaitingID);
  // Handed over last, so a failure in the reads above never leaves a half-filled Result.
  Result = std::move(full);
}

TFieldValueList::TFieldValueList() {
  // Both lists must keep the order of adding: a name and its value are paired only by their index,
  // and sorting either list would put values under the wrong columns.
  names_.SetSorted(false);
  values_.SetSorted(false);
}

void TFieldValueList::AddInteger(const std::string& name, int32_t value) {
  names_.Add(CutToChars(name, 50));
  values_.Add(std::to_string(value));
}

void TFieldValueList::AddString(const std::string& name, const std::string& value) {
  names_.Add(CutToChars(name, 50));
  values_.Add(QuotedStrOrNull(value));
}

std::string TFieldValueList::NamesText() const {
  std::string text;
  for (int i = 0; i < names_.Count(); ++i) {
    text += (i ? ", " : "") + names_.GetString(i);
  }
  return text;
}

std::string TFieldValueList::ValuesText() const {
  std::string text;
  for (int i = 0; i < values_.Count(); ++i) {
    text += (i ? ", " : "") + values_.GetString(i);
  }
  return text;
}

// Adding the integer Priority 2 and then an empty string Gender for table T gives INSERT INTO T
// (Priority, Gender) VALUES (2, Null).
std::string TFieldValueList::InsertSQL(const std::string& table) const {
  return Format("INSERT INTO %s (%s) VALUES (%s)", table, NamesText(), ValuesText());
}

}  // namespace qb
