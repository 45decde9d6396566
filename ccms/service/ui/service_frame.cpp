/*
 * Builds a two-tab view of one service and fills it from a TServiceDetails record. The first tab
 * pairs a read-only list with fifteen edits, the second lists places and accreditations.
 * ShowServiceDetails writes the record into the widgets and marks the edits unmodified, so
 * AnyModified afterwards reports what the user has changed. Values and widgets are matched purely
 * by position, through SentEdits for the edits and kFixedRows for the list, so these orders have
 * to change together.
 */
#include "ccms/service/ui/service_frame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <memory>
#include <string>

#include "ccms/service/services_list.h"
#include "ccms/service/ui/list_views.h"
#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "platform/ui/list_controls.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kStateChars = 10;
constexpr int kPostcodeChars = 4;

// Captions of the read-only rows. ShowServiceDetails writes its values by row number, so a caption
// added, removed or moved here needs the same change in its fixed array.
const char* const kFixedRows[] = {
    "Service Type",         "CCB Start Date",  "CCB End Date",   "Approval Status",
    "Pending Closure Date", "Service ABN",     "Operator Name",  "Operator Building",
    "Operator Street",      "Operator Suburb", "Operator State", "Operator Postcode",
};

// Upper-cases what is typed, leaving the edit's modified flag to the user.
class TUpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // QLineEdit takes back the text a validator alters, so typing "nsw" leaves "NSW" in the edit.
  // Returning Acceptable throughout means no key is refused; the length limit comes from the edit
  // itself.
  State validate(QString& input, int& /*pos*/) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Creates a named edit of the requested class, a plain QLineEdit unless the caller asks for
// another such as TTAEdit. The limit applies to text set by code as well as to typing: QLineEdit
// cuts longer text, so a postcode edit holds at most 4 characters.
template <class Edit = QLineEdit>
Edit* NewEdit(QWidget* parent, const char* name, int maxChars) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxChars);
  return edit;
}

QLabel* NewLabel(QWidget* parent, const char* caption, QWidget* buddy) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setBuddy(buddy);
  return label;
}

// The frame's members an address group makes.
struct TAddressEdits {
  // References to the frame's own pointers, so that NewAddressGroup can store the edits it creates
  // straight into the frame. The struct is meant to live just for that call.
  QLineEdit*& Building;
  QLineEdit*& Street;
  QLineEdit*& Suburb;
  QLineEdit*& State;
  TTAEdit*& Postcode;
};

// "Bldg:", "Street:", "Suburb:", "State:" and "Postcode:" in a group.
QGroupBox* NewAddressGroup(QWidget* parent, const char* caption, const char* groupName,
                           const char* prefix, const TAddressEdits& edits) {
  auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
  group->setObjectName(QString::fromLatin1(groupName));
  // The prefix keeps the two groups' object names apart: "Service" gives edtServiceBuilding and
  // "Postal" gives edtPostalBuilding.
  const std::string p = prefix;
  edits.Building = NewEdit(group, ("edt" + p + "Building").c_str(), 60);
  edits.Street = NewEdit(group, ("edt" + p + "Street").c_str(), 100);
  edits.Suburb = NewEdit(group, ("edt" + p + "Suburb").c_str(), 50);
  edits.State = NewEdit(group, ("edt" + p + "State").c_str(), kStateChars);
  // The edit is the validator's parent and deletes it; setValidator alone would not take
  // ownership.
  edits.State->setValidator(new TUpperCaseValidator(edits.State));
  edits.Postcode = NewEdit<TTAEdit>(group, ("edt" + p + "Postcode").c_str(), kPostcodeChars);
  edits.Postcode->SetNumeric(true);
  auto* grid = new QGridLayout(group);
  grid->addWidget(NewLabel(group, "Bldg:", edits.Building), 0, 0);
  // Spans three columns so that the long fields run the full width, while State and Postcode share
  // the last row.
  grid->addWidget(edits.Building, 0, 1, 1, 3);
  grid->addWidget(NewLabel(group, "Street:", edits.Street), 1, 0);
  grid->addWidget(edits.Street, 1, 1, 1, 3);
  grid->addWidget(NewLabel(group, "Suburb:", edits.Suburb), 2, 0);
  grid->addWidget(edits.Suburb, 2, 1, 1, 3);
  grid->addWidget(NewLabel(group, "State:", edits.State), 3, 0);
  grid->addWidget(edits.State, 3, 1);
  grid->addWidget(NewLabel(group, "Postcode:", edits.Postcode), 3, 2);
  grid->addWidget(edits.Postcode, 3, 3);
  return group;
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Loads a value as the new unedited state. The modified flag is what AnyModified reads, so text
// put in by the program must leave it off.
void SetEdit(QLineEdit* edit, const std::string& text) {
  edit->setText(Q(text));
  edit->setModified(false);
}

}  // namespace

// Creates the widgets of both tabs once; later loads change their contents but not the layout. The
// edits belong to the tab or address group they sit in, and Qt deletes them with it.
TServiceFrame::TServiceFrame(QWidget* owner) : QFrame(owner) {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Service Details"));
  lvwServiceDetails = NewListView(
      TabSheet1, "lvwServiceDetails",
      {QStringLiteral("Description"), QStringLiteral("Details currently held by DEEWR")});
  lvwServiceDetails->setColumnWidth(0, 200);
  lvwServiceDetails->setColumnWidth(1, 350);
  for (const char* caption : kFixedRows) {
    // The tree owns the row, so the pointer is not kept. The rows stay for the frame's lifetime,
    // and ShowServiceDetails replaces the "-" in column 1.
    new QTreeWidgetItem(lvwServiceDetails, {QString::fromLatin1(caption), QStringLiteral("-")});
  }
  edtServiceName = NewEdit(TabSheet1, "edtServiceName", 100);
  edtPhone = NewEdit(TabSheet1, "edtPhone", 30);
  edtServiceEmail = NewEdit(TabSheet1, "edtServiceEmail", 50);
  edtFax = NewEdit(TabSheet1, "edtFax", 30);
  edtWebsite = NewEdit(TabSheet1, "edtWebsite", 100);
  // The braces bind the five pointers by reference and in the order of TAddressEdits; they have no
  // value until this call returns.
  grpServiceAddress = NewAddressGroup(TabSheet1, "Service Address", "grpServiceAddress", "Service",
                                      {edtServiceBuilding, edtServiceStreet, edtServiceSuburb,
                                       edtServiceState, edtServicePostcode});
  grpPostalAddress = NewAddressGroup(
      TabSheet1, "Postal Address", "grpPostalAddress", "Postal",
      {edtPostalBuilding, edtPostalStreet, edtPostalSuburb, edtPostalState, edtPostalPostcode});

  auto* contacts = new QGridLayout();
  contacts->addWidget(NewLabel(TabSheet1, "Service Name:", edtServiceName), 0, 0);
  contacts->addWidget(edtServiceName, 0, 1, 1, 3);
  contacts->addWidget(NewLabel(TabSheet1, "Phone:", edtPhone), 1, 0);
  contacts->addWidget(edtPhone, 1, 1);
  contacts->addWidget(NewLabel(TabSheet1, "Email:", edtServiceEmail), 1, 2);
  contacts->addWidget(edtServiceEmail, 1, 3);
  contacts->addWidget(NewLabel(TabSheet1, "Fax:", edtFax), 2, 0);
  contacts->addWidget(edtFax, 2, 1);
  contacts->addWidget(NewLabel(TabSheet1, "Website:", edtWebsite), 2, 2);
  contacts->addWidget(edtWebsite, 2, 3);
  auto* addresses = new QHBoxLayout();
  addresses->addWidget(grpServiceAddress);
  addresses->addWidget(grpPostalAddress);
  auto* details = new QVBoxLayout(TabSheet1);
  details->addWidget(lvwServiceDetails, 1);
  details->addLayout(contacts);
  details->addLayout(addresses);

  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Funded Places, Accreditations"));
  lvwPlaces =
      NewListView(TabSheet2, "lvwPlaces", {QStringLiteral("Age Group"), QStringLiteral("Places")});
  lvwPlaces->setColumnWidth(0, 200);
  lvwPlaces->setColumnWidth(1, 60);
  lvwPlaces->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  lvwAccreditations = NewListView(TabSheet2, "lvwAccreditations",
                                  {QStringLiteral("Number"), QStringLiteral("Accred Type"),
                                   QStringLiteral("Accreditation Name"), QStringLiteral("Issued"),
                                   QStringLiteral("Issued By"), QStringLiteral("Status")});
  AutoSizeListViewColumns(lvwAccreditations);
  auto* lists = new QVBoxLayout(TabSheet2);
  lists->addWidget(new QLabel(QStringLiteral("Funding Places"), TabSheet2));
  lists->addWidget(lvwPlaces, 1);
  lists->addWidget(new QLabel(QStringLiteral("Accreditations"), TabSheet2));
  lists->addWidget(lvwAccreditations, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
}

// Fixes the order shared with the edited array in ShowServiceDetails: five contact fields, then
// the service address, then the postal address. The postcode edits are held as plain QLineEdit
// pointers here, which is enough for text and modified flag.
std::array<QLineEdit*, 15> TServiceFrame::SentEdits() const {
  return {
      edtPhone,           edtFax,           edtServiceEmail,  edtWebsite,      edtServiceName,
      edtServiceBuilding, edtServiceStreet, edtServiceSuburb, edtServiceState, edtServicePostcode,
      edtPostalBuilding,  edtPostalStreet,  edtPostalSuburb,  edtPostalState,  edtPostalPostcode};
}

// True once the user has changed at least one of the edits since the last load. Since the flag is
// tested and not the text, typing a letter and deleting it again still counts as a change.
bool TServiceFrame::AnyModified() const {
  const std::array<QLineEdit*, 15> edits = SentEdits();
  return std::any_of(edits.begin(), edits.end(), [](QLineEdit* e) { return e->isModified(); });
}

// Shows a record, or blanks when details is null. The frame keeps the caller's pointer without
// owning it, so the record must outlive its use through frame->Details. Loading overwrites the
// edits, which discards unsaved typing and resets what AnyModified reports.
void ShowServiceDetails(TServiceFrame* frame, TServiceDetails* details,
                        const TShortStringList& ageGroupNames) {
  std::unique_ptr<TServiceDetails> empty;
  // A blank record stands in for null, so the code below needs no null tests. frame->Details still
  // becomes null, not a pointer to this temporary, which is gone when the function returns.
  if (!details) {
    empty = std::make_unique<TServiceDetails>();
  }
  frame->Details = details;
  const TServiceDetails& d = details ? *details : *empty;

  // Entry i goes into edit i of SentEdits: entry 4 is the service name and entry 9 the service
  // postcode. The loop runs to the number of edits, so this array must have as many entries, or it
  // would be read past its end.
  const std::string edited[] = {d.ServicePhoneNumber, d.ServiceFaxNumber, d.ServiceEmail,
                                d.ServiceWebAddress,  d.ServiceName,      d.ServiceBuilding,
                                d.ServiceStreet,      d.ServiceSuburb,    d.ServiceState,
                                d.ServicePostcode,    d.PostalBuilding,   d.PostalStreet,
                                d.PostalSuburb,       d.PostalState,      d.PostalPostcode};
  const std::array<QLineEdit*, 15> edits = frame->SentEdits();
  for (size_t i = 0; i < edits.size(); ++i) {
    SetEdit(edits[i], edited[i]);
  }

  // Must follow kFixedRows entry by entry: index 0 is the service type, 4 the pending closure date
  // and 11 the operator's postcode. An extra entry without a caption would make topLevelItem
  // return null in the loop below.
  const std::string fixed[] = {d.ServiceType,
                               DayNoToText(d.CCBStartDate),
                               DayNoToText(d.CCBEndDate),
                               d.CCBApprovalStatus,
                               DayNoToText(d.CCBPendingClosureDate),
                               d.ServiceABN,
                               d.OperatorName,
                               d.OperatorBuilding,
                               d.OperatorStreet,
                               d.OperatorSuburb,
                               d.OperatorState,
                               d.OperatorPostCode};
  // Painting is held back while the twelve cells change, and has to be turned on again or the list
  // would stop redrawing.
  frame->lvwServiceDetails->setUpdatesEnabled(false);
  for (int row = 0; row < static_cast<int>(std::size(fixed)); ++row) {
    frame->lvwServiceDetails->topLevelItem(row)->setText(1, Q(fixed[row]));
  }
  frame->lvwServiceDetails->setUpdatesEnabled(true);

  // Unlike the fixed rows, the number of places varies, so the old rows are deleted and new ones
  // built.
  frame->lvwPlaces->clear();
  for (const TAgeGroupPlaces* place : d.Places) {
    auto* item = new QTreeWidgetItem(
        frame->lvwPlaces,
        {Q(ageGroupNames.StringOfData(place->AgeGroupID)), QString::number(place->NumberOfPlaces)});
    item->setTextAlignment(1, Qt::AlignCenter);
  }

  frame->lvwAccreditations->clear();
  for (const TAccreditation* a : d.Accreditations) {
    new QTreeWidgetItem(
        frame->lvwAccreditations,
        {Q(a->AccreditationNumber), Q(a->AccreditationType), Q(a->AccreditationName),
         Q(DayNoToText(a->IssuedDate)), Q(a->IssuedBy), Q(a->Status)});
  }
  // With no accreditations the columns keep their present widths instead of being resized for an
  // empty list.
  if (!d.Accreditations.Empty()) {
    AutoSizeListViewColumns(frame->lvwAccreditations);
  }
}

}  // namespace qb
