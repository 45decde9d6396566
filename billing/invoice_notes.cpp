/*
 * Lists the families with a mark for those that have an invoice note, and reads, deletes and
 * inserts single notes. Loading takes two passes over one list: families first, then the note
 * table's ids looked up in it, with the sort order switched between the steps. A note is replaced
 * by calling DeleteInvoiceNote and then InsertInvoiceNote, because the insert does not remove an
 * existing row.
 */
#include "billing/invoice_notes.h"

#include <vector>

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "families/account_names.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kNamePartMax = 50;

const char* const kParentsSql = "SELECT ParentID, FamilyName, AccountName\r\nFROM Parents;";
const char* const kNotedParentsSql = "SELECT ParentID FROM InvoiceNotes;";
const char* const kReadNoteSql =
    "SELECT InvoiceNote FROM InvoiceNotes\r\nWHERE ((InvoiceNotes.ParentID)=%d);";
const char* const kDeleteNoteSql =
    "DELETE FROM InvoiceNotes\r\nWHERE ((InvoiceNotes.ParentID)=%d);";
const char* const kInsertNoteSql =
    "INSERT INTO InvoiceNotes (ParentID, InvoiceNote) VALUES (%d, %s);";

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

}  // namespace

int TInvMsgParentsList::CompareByParentID(const TInvMsgParent* a, const TInvMsgParent* b) {
  return a->ParentID < b->ParentID ? -1 : (a->ParentID > b->ParentID ? 1 : 0);
}

int TInvMsgParentsList::CompareByName(const TInvMsgParent* a, const TInvMsgParent* b) {
  const int c = a->Name.compare(b->Name);
  if (c != 0) {
    return c < 0 ? -1 : 1;
  }
  // ParentID breaks ties, so families with the same name keep a fixed order.
  return CompareByParentID(a, b);
}

void LoadInvMsgParents(TVyDataModule& gateway, TInvMsgParentsList& list) {
  {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(kParentsSql);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      auto item = std::make_unique<TInvMsgParent>();
      item->ParentID = rs->Fields()[0].AsInteger();
      // Each part is cut on its own, so a long family name cannot push out the account name.
      item->Name = AccountNameText(CutToChars(TextOrEmpty(rs->Fields()[1]), kNamePartMax),
                                   CutToChars(TextOrEmpty(rs->Fields()[2]), kNamePartMax));
      list.Add(std::move(item));
    }
  }
  // FindValue searches by the current compare, so the list must be in ParentID order while the
  // notes are matched. The key below carries just an id, which would find nothing in name order.
  list.SetCompare(&TInvMsgParentsList::CompareByParentID);
  std::unique_ptr<Recordset> noted = gateway.GetRecordset(kNotedParentsSql);
  for (noted->MoveFirst(); !noted->Eof(); noted->MoveNext()) {
    TInvMsgParent key{noted->Fields()[0].AsInteger(), {}, false};
    int index = 0;
    // A note whose family is not in the list is passed over.
    if (list.FindValue(&key, index)) {
      list[index]->HasNote = true;
    }
  }
  // Back to the order for display, now that the lookups are done.
  list.SetCompare(&TInvMsgParentsList::CompareByName);
}

std::string ReadInvoiceNote(TVyDataModule& gateway, int32_t parentID) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kReadNoteSql, parentID));
  if (rs->RecordCount() == 0) {
    return {};
  }
  rs->MoveFirst();
  return TextOrEmpty(rs->Fields()[0]);
}

std::string WithoutTrailingBlankLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that text ending in a line break yields a last empty line. "a\n \n" splits
  // into "a", " " and "", and the loop below trims it to "a".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    // Accepts both kinds of line end; the lines are joined again with "\r\n".
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // Works from the end, so blank lines between paragraphs stay.
  while (!lines.empty() && Trim(lines.back()).empty()) {
    lines.pop_back();
  }
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    joined += (i > 0 ? "\r\n" : "") + lines[i];
  }
  return joined;
}

void DeleteInvoiceNote(TVyDataModule& gateway, int32_t parentID) {
  gateway.ExecuteSQL(Format(kDeleteNoteSql, parentID));
}

bool InsertInvoiceNote(TVyDataModule& gateway, int32_t parentID, const std::string& text) {
  const std::string note = WithoutTrailingBlankLines(text);
  // Text of blank lines alone stores no row, so the family does not get marked as having a note.
  if (note.empty()) {
    return false;
  }
  // QuotedStr doubles single quotes inside the note, so O'Brien does not end the SQL string early.
  gateway.ExecuteSQL(Format(kInsertNoteSql, parentID, QuotedStr(note)));
  return true;
}

}  // namespace qb
