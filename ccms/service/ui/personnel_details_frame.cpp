/*
 * Builds the editor for one staff record and moves the record in and out of it. The constructor
 * creates the controls and fills the pick lists, ShowPersonnel copies a TPersonnel into them, and
 * StaffMemberOf reads them back as a TNewStaffMember. PersonID is carried along in the frame
 * without being displayed, which ties the edited values to their record. Choices are matched and
 * returned by their text, not by an id, and a date of 0 stands for a blank field. The field widths
 * appear both in the constructor and in StaffMemberOf, so a change to one needs the same change in
 * the other.
 */
#include "ccms/service/ui/personnel_details_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ccms/service/personnel_list.h"
#include "ccms/service/qualification_names.h"
#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ui/list_controls.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/saved_strings.h"

namespace qb {

namespace {

// The longest qualification name offered in the boxes; a longer one is listed, and so read back,
// cut to this length.
constexpr int kNameChars = 30;
// The slashes are part of the text, as ShowDate writes them.
const char kDateMask[] = "!99/99/0000;1;_";

// The texts of these three lists are themselves the stored values. If an entry is reworded,
// records holding the old text no longer match it and show no choice.
const char* const kTitles[] = {"Miss", "Mrs", "Mr", "Ms", "Dr", "Reverend", "Father", "Sister"};
const char* const kRelationships[] = {"Staff", "Affiliate", "Additional Educator"};
// The longest entry, "Assistant Program Manager", has 25 characters, and StaffMemberOf cuts the
// position type to 30. An entry over 30 would be returned cut and would then not be found in the
// list again.
const char* const kPositionTypes[] = {"Accountant",
                                      "Administration",
                                      "Assistant Program Manager",
                                      "Bursar",
                                      "Chairperson",
                                      "Chief Executive Officer",
                                      "Community Worker",
                                      "Consultant",
                                      "Coordinator",
                                      "Development Officer",
                                      "Director",
                                      "Executive Officer",
                                      "General Manager",
                                      "Librarian",
                                      "Manager",
                                      "Not Specified",
                                      "Operator",
                                      "President",
                                      "Principal",
                                      "Program Leader",
                                      "Program Manager",
                                      "Project Officer",
                                      "Secretary",
                                      "Team Leader",
                                      "Treasurer"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLineEdit* Edit(QWidget* parent, const char* name, int maxChars) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setMaxLength(maxChars);
  return edit;
}

TOrvMaskEdit* DateEdit(QWidget* parent, const char* name) {
  auto* edit = Named(new TOrvMaskEdit(parent), name);
  edit->SetEditMask(QLatin1String(kDateMask));
  return edit;
}

// Taking the array by reference lets the compiler work out N, so entries can be added to a list
// without a count to maintain.
template <size_t N>
QComboBox* PickList(QWidget* parent, const char* name, const char* const (&items)[N]) {
  auto* combo = Named(new QComboBox(parent), name);
  for (const char* item : items) {
    combo->addItem(QLatin1String(item));
  }
  // Qt selects the first item added to an empty box; without this reset, a new staff member would
  // start as "Miss" and "Staff".
  combo->setCurrentIndex(-1);
  return combo;
}

// A caption above a smaller note, as the dates and ids explain themselves.
QWidget* TwoLineCaption(QWidget* parent, const char* caption, const char* note) {
  auto* box = new QWidget(parent);
  auto* lines = new QVBoxLayout(box);
  // With no margins or spacing the two lines sit together as one caption in the grid row.
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  lines->addWidget(new QLabel(QLatin1String(caption), box));
  lines->addWidget(new QLabel(QLatin1String(note), box));
  return box;
}

// Takes a ready-made caption widget, as TwoLineCaption returns. A new grid already counts one row,
// so the first pair goes to row 1; later calls append below it in the order they are made.
void AddRow(QGridLayout* grid, QWidget* caption, QWidget* control) {
  const int row = grid->rowCount();
  grid->addWidget(caption, row, 0);
  grid->addWidget(control, row, 1);
}

// The label gets the control's parent, so the control must already be a child of its group box.
void AddRow(QGridLayout* grid, const char* caption, QWidget* control) {
  AddRow(grid, new QLabel(QLatin1String(caption), control->parentWidget()), control);
}

// Day number 0 means no date and leaves the field blank, which DateOf reads back as 0, so an
// absent date survives showing and reading.
void ShowDate(TOrvMaskEdit* edit, int32_t day) {
  if (day == 0) {
    edit->SetText(QString());
    return;
  }
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNo(day, year, month, dayOfMonth);
  // Day and month are padded with zeros to fill the mask's places: 5 March 2024 becomes
  // "05/03/2024".
  edit->SetText(QString::asprintf("%02d/%02d/%04d", dayOfMonth, month, year));
}

// A blank date and a half-typed one both come back as 0, so the caller cannot tell them apart.
int32_t DateOf(const TOrvMaskEdit* edit) {
  return ParseDateText(edit->Text().toStdString());
}

std::string TextOf(const QLineEdit* edit, int maxChars) {
  return CutToChars(edit->text().toStdString(), maxChars);
}

// Index -1 is the state the boxes start in, and the one left when a stored text matches no item.
std::string ChoiceOf(const QComboBox* combo, int maxChars) {
  return combo->currentIndex() < 0 ? std::string()
                                   : CutToChars(combo->currentText().toStdString(), maxChars);
}

}  // namespace

TPersonnelDetailsFrame::TPersonnelDetailsFrame(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PersonnelDetailsFrame1"));

  auto* personal = Named(new QGroupBox(QStringLiteral("Personal Details"), this), "gbxPersonal");
  cboTitle = PickList(personal, "cboTitle", kTitles);
  edtFirstName = Edit(personal, "edtFirstName", 50);
  edtLastName = Edit(personal, "edtLastName", 50);
  edtDOB = DateEdit(personal, "edtDOB");
  edtNqaId = Edit(personal, "edtNqaId", 30);
  edtPhoneNumber = Edit(personal, "edtPhoneNumber", 30);
  edtEmailAddress = Edit(personal, "edtEmailAddress", 100);
  lblSPID = Named(new QLabel(QStringLiteral("<none>"), personal), "lblSPID");
  // The default format guesses whether a text is markup; plain text shows the id exactly as it is
  // stored.
  lblSPID->setTextFormat(Qt::PlainText);
  auto* personalGrid = new QGridLayout(personal);
  AddRow(personalGrid, "Title", cboTitle);
  AddRow(personalGrid, "First Name:", edtFirstName);
  AddRow(personalGrid, "Last Name:", edtLastName);
  // The caption is a child of the same group box as its control, as the other AddRow does by
  // itself.
  AddRow(personalGrid, TwoLineCaption(personal, "Date of Birth:", "(optional)"), edtDOB);
  AddRow(personalGrid, TwoLineCaption(personal, "NQA Id", "(if known):"), edtNqaId);
  AddRow(personalGrid, "Phone Number:", edtPhoneNumber);
  AddRow(personalGrid, "Email:", edtEmailAddress);
  AddRow(personalGrid, "SPID:", lblSPID);

  auto* employment = Named(new QGroupBox(QStringLiteral("Employment"), this), "gbxEmployment");
  cboRelationship = PickList(employment, "cboRelationship", kRelationships);
  edtStartDate = DateEdit(employment, "edtStartDate");
  edtEndDate = DateEdit(employment, "edtEndDate");
  cboPositionType = PickList(employment, "cboPositionType", kPositionTypes);
  edtPosnTitle = Edit(employment, "edtPosnTitle", 100);
  auto* employmentGrid = new QGridLayout(employment);
  AddRow(employmentGrid, "Relationship:", cboRelationship);
  AddRow(employmentGrid, "Start Date:", edtStartDate);
  AddRow(employmentGrid, "End Date:", edtEndDate);
  AddRow(employmentGrid, "Position Type:", cboPositionType);
  AddRow(employmentGrid, "Posn Title:", edtPosnTitle);

  auto* qualifications =
      Named(new QGroupBox(QStringLiteral("Qualifications"), this), "gbxQualifications");
  cboQual1 = Named(new QComboBox(qualifications), "cboQual1");
  cboQual2 = Named(new QComboBox(qualifications), "cboQual2");
  cboQual3 = Named(new QComboBox(qualifications), "cboQual3");
  edtOtherQualification = Edit(qualifications, "edtOtherQualification", 255);
  auto* qualificationsGrid = new QGridLayout(qualifications);
  AddRow(qualificationsGrid, "Qualification1:", cboQual1);
  AddRow(qualificationsGrid, "Qualfication2:", cboQual2);
  AddRow(qualificationsGrid, "Qualification3:", cboQual3);
  AddRow(qualificationsGrid, "Other Qualification (not listed):", edtOtherQualification);

  strsQualifications = new TSavedStrings(this);
  // The items must be set before they are decoded below, because the names are read back from
  // strsQualifications.
  strsQualifications->SetItems(StoredQualificationNames());
  TShortStringList names;
  DecodeQualificationNames(strsQualifications->Items(), names);
  // All three boxes offer the same names, each starting with no choice. The decoded list is local,
  // as the boxes keep their own copies of the texts.
  for (QComboBox* box : {cboQual1, cboQual2, cboQual3}) {
    for (int i = 0; i < names.Count(); ++i) {
      box->addItem(Q(CutToChars(names.GetString(i), kNameChars)));
    }
    box->setCurrentIndex(-1);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(personal);
  layout->addWidget(employment);
  layout->addWidget(qualifications);
  layout->addStretch(1);
}

// Overwrites each input of the editor, so nothing of the person shown before remains. The id is
// taken over as well, since StaffMemberOf returns it with the edited values.
void ShowPersonnel(TPersonnelDetailsFrame* frame, const TPersonnel& person) {
  frame->PersonID = person.PersonID;
  frame->edtFirstName->setText(Q(person.FirstName));
  frame->edtLastName->setText(Q(person.LastName));
  // The person's choices are looked up by text, so the lists must be filled before this runs; the
  // constructor has done that.
  SelectComboItemByText(frame->cboTitle, person.Title);
  SelectComboItemByText(frame->cboRelationship, person.Relationship);
  SelectComboItemByText(frame->cboPositionType, person.PositionType);
  SelectComboItemByText(frame->cboQual1, person.Qualification1);
  SelectComboItemByText(frame->cboQual2, person.Qualification2);
  SelectComboItemByText(frame->cboQual3, person.Qualification3);
  // All three dates go through ShowDate, so a missing end date shows as a blank field and not as a
  // decoded day 0.
  ShowDate(frame->edtDOB, person.DOB);
  ShowDate(frame->edtStartDate, person.StartDate);
  ShowDate(frame->edtEndDate, person.EndDate);
  frame->edtPosnTitle->setText(Q(person.PositionTitle));
  frame->edtPhoneNumber->setText(Q(person.PhoneNumber));
  frame->edtEmailAddress->setText(Q(person.EmailAddress));
  frame->edtNqaId->setText(Q(person.NqaId));
  frame->edtOtherQualification->setText(Q(person.QualificationOther));
  frame->lblSPID->setText(Q(person.SPPersonnelId));
}

// Builds the record from the controls alone and changes nothing in the frame. The SPID is only
// displayed and is not copied back. A stored choice that matched no item when it was shown comes
// back as an empty text, not as the stored one.
TNewStaffMember StaffMemberOf(const TPersonnelDetailsFrame& frame) {
  TNewStaffMember m;
  // Stays 0 for a new staff member, as no record has been shown to set it.
  m.PersonID = frame.PersonID;
  m.FirstName = TextOf(frame.edtFirstName, 50);
  m.LastName = TextOf(frame.edtLastName, 50);
  m.Title = ChoiceOf(frame.cboTitle, 30);
  m.DOB = DateOf(frame.edtDOB);
  m.StartDate = DateOf(frame.edtStartDate);
  m.EndDate = DateOf(frame.edtEndDate);
  m.Relationship = ChoiceOf(frame.cboRelationship, 50);
  m.PositionType = ChoiceOf(frame.cboPositionType, 30);
  m.PositionTitle = TextOf(frame.edtPosnTitle, 100);
  m.PhoneNumber = TextOf(frame.edtPhoneNumber, 30);
  m.EmailAddress = TextOf(frame.edtEmailAddress, 100);
  m.NqaId = TextOf(frame.edtNqaId, 30);
  // The boxes hold names of at most kNameChars, 30, so the width of 50 does not shorten them
  // further.
  m.Qualification1 = ChoiceOf(frame.cboQual1, 50);
  m.Qualification2 = ChoiceOf(frame.cboQual2, 50);
  m.Qualification3 = ChoiceOf(frame.cboQual3, 50);
  m.QualificationOther = TextOf(frame.edtOtherQualification, 255);
  return m;
}

}  // namespace qb
