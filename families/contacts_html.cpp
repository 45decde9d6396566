/*
 * Turns a family's contacts into lines of HTML, one table for each contact. The contact summary
 * gives the order and the headings; the details of the whole family are read once and then divided
 * among the contacts by ContactID. Texts are cut to their limits while still plain and escaped
 * only when put into the HTML, an order that must be kept. Lines are appended, so what the caller
 * already had in the vector stays.
 */
#include "families/contacts_html.h"

#include <string_view>

#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlDoctorDetails =
    "SELECT Parents.DoctorName, Parents.DoctorAddress, Parents.DoctorPhone, "
    "Parents.AmbulanceCoverage, Parents.MedicareNo, Parents.PrivateHealth, "
    "Parents.Parent2ContactID\r\nFROM Parents\r\nWHERE (((Parents.ParentID)=%d));";

namespace {

// These limits count characters of the plain text, before escaping makes it longer.
constexpr int kHeadingMax = 63;
constexpr int kDescriptionMax = 15;
constexpr int kDetailsMax = 50;

// Opens a table and leaves it open for the detail rows; BuildContactsHtml adds the closing tag.
// The heading text must be escaped before it is put in.
const char* const kHeadingLine =
    "<br><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" bordercolor=\"#111111\" "
    "width=\"%d\" id=\"AutoNumber1\" style=\"border-collapse: collapse\"><tr><td "
    "colspan=\"2\"><font size=\"2\" face=\"Arial\" color=\"%s\"><b>%s</b></font></td></tr>";
const char* const kDetailLine =
    "<tr valign=\"top\"><td><b><font face=\"Arial\" size=\"2\">%s</font></b></td><td><font "
    "face=\"Arial\" size=\"2\">%s</font></td></tr>";
const char* const kParent2Colour = "#007F00";
const char* const kContactColour = "#0000FF";

// & < > and " as entities.
std::string HtmlText(std::string_view text) {
  // One pass over the input, so the & of an entity just written is not escaped again. "R&D" grows
  // from three characters to seven.
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

}  // namespace

// The false makes this a list that does not own its items; they belong to the list they were
// picked from.
TContactDetailsList::TContactDetailsList() : TSortedObjectList(false) {
  SetCompare(&TContactDetailsList::CompareDetailOrder);
}

int TContactDetailsList::CompareDetailOrder(const TContactDetails* a, const TContactDetails* b) {
  return a->OrderNo < b->OrderNo ? -1 : (a->OrderNo > b->OrderNo ? 1 : 0);
}

std::unique_ptr<TContactDetailsList> TParentContactsDetailsList::DetailsOfContact(
    int32_t contactID) const {
  // A contact without details gets an empty list, never null, so the caller can loop over the
  // result at once.
  auto list = std::make_unique<TContactDetailsList>();
  for (TContactDetails* item : *this) {
    if (item->ContactID == contactID) {
      // Only the pointer is shared, so the returned list must not be used after this one is
      // destroyed.
      list->Add(item);
    }
  }
  return list;
}

std::vector<TContactSummary> ReadContactSummary(TVyDataModule& gateway, int32_t parentID) {
  std::vector<TContactSummary> contacts;
  std::unique_ptr<Recordset> rs = gateway.GetContactSummary(parentID);
  if (rs->RecordCount() == 0) {
    return contacts;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    TContactSummary contact;
    contact.ContactID = f[0].AsInteger();
    contact.Name = TextOrEmpty(f[1]);
    // Null and empty text both end up as an empty Relationship, so the flag is what tells them
    // apart. With an empty relationship that is not Null, the heading becomes "Name, ".
    contact.HasRelationship = !f[2].IsNull();
    contact.Relationship = TextOrEmpty(f[2]);
    contacts.push_back(std::move(contact));
  }
  return contacts;
}

std::string ContactHeading(const TContactSummary& contact) {
  const std::string heading =
      contact.HasRelationship ? contact.Name + ", " + contact.Relationship : contact.Name;
  // The cut falls on the joined text, so a long name crowds out the relationship: 60 characters of
  // name followed by ", Mother" end in ", M".
  return CutToChars(heading, kHeadingMax);
}

void BuildContactsHtml(TVyDataModule& gateway, int32_t parentID, int32_t parent2ContactID,
                       std::vector<std::string>& lines, int tableWidth) {
  BuildContactsHtml(gateway, ReadContactSummary(gateway, parentID), parentID, parent2ContactID,
                    lines, tableWidth);
}

void BuildContactsHtml(TVyDataModule& gateway, const std::vector<TContactSummary>& contacts,
                       int32_t parentID, int32_t parent2ContactID, std::vector<std::string>& lines,
                       int tableWidth) {
  // Without contacts the details are not queried and lines stays as it was.
  if (contacts.empty()) {
    return;
  }
  TParentContactsDetailsList details;
  // One query for the whole family spares a query for each contact in the loop below.
  std::unique_ptr<Recordset> rs = gateway.GetContactDetails(parentID, 0);
  if (rs->RecordCount() > 0) {
    Fields& f = rs->Fields();
    // These references are taken once and give the values of whichever row is current, so they are
    // read again after each MoveNext.
    const Field& contactID = f["ContactID"];
    const Field& description = f["Description"];
    const Field& detailsText = f["Details"];
    const Field& orderNo = f["DetailOrderNo"];
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      auto item = std::make_unique<TContactDetails>();
      item->ContactID = contactID.AsInteger();
      // Cutting here, before HtmlText is applied, means the cut cannot split an entity.
      item->Description = CutToChars(TextOrEmpty(description), kDescriptionMax);
      item->Details = CutToChars(TextOrEmpty(detailsText), kDetailsMax);
      item->OrderNo = static_cast<uint8_t>(orderNo.AsInteger());
      details.Add(std::move(item));
    }
  }
  for (const TContactSummary& contact : contacts) {
    const char* colour = contact.ContactID == parent2ContactID ? kParent2Colour : kContactColour;
    lines.push_back(Format(kHeadingLine, tableWidth, colour, HtmlText(ContactHeading(contact))));
    // The items still belong to details, which is declared outside the loop and outlives each of
    // these lists.
    const std::unique_ptr<TContactDetailsList> contactLines =
        details.DetailsOfContact(contact.ContactID);
    for (const TContactDetails* line : *contactLines) {
      lines.push_back(Format(kDetailLine, HtmlText(line->Description), HtmlText(line->Details)));
    }
    // Closes the table opened by the heading line, also for a contact without detail rows.
    lines.push_back("</TABLE><br>");
  }
}

}  // namespace qb
