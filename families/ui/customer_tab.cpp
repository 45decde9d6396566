// The customer page's family fields beyond the Summary tab: the Customer
// tab (Centrelink details, work, card and bank details, invoice interval,
// reminders, direct-debit limit, category history and relationship), the
// doctor group of the Contacts tab and the CCB tab's starting percentage;
// their controls, how they are shown and cleared, and the relationship
// texts loaded in the background.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "families/card_cipher.h"
#include "families/child_details.h"
#include "families/contacts_html.h"
#include "families/family_field_text.h"
#include "families/parent_relns.h"
#include "families/ui/add_parent_cat_history_dlg.h"
#include "families/ui/customer_frame.h"
#include "families/ui/field_widgets.h"
#include "families/ui/saved_edit_text.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_messages.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/radio_group.h"
#include "shell/controls/ta_edit.h"
#include "shell/controls/tooltip_manager.h"

namespace qb {

namespace {

// Why the card number box is disabled.
constexpr int kNoCardKeyText = 70495;
// Where the category starts in a line of the category history, in dialog
// units at the normal scale.
constexpr int kCatHistoryTabStop = 40;

// The %d is filled with ParentID by ShowStartingPct.
const char* const kSqlStartingPct =
    "SELECT StartingPct FROM Parents\r\nWHERE ((Parents.ParentID)=%d);";
// LoadParentCategories turns these rows into the id and name list that the history and its dialog
// use.
const char* const kSqlParentCategories =
    "SELECT ParentCategories.CatID, ParentCategories.Description\r\nFROM ParentCategories;";

// Column=control, to show the Customer tab.
const char* const kCustomerDetailsControls[] = {
    "FirstName=edtCustFirstName",
    "MiddleName=edtCustMiddleName",
    "LastName=edtCustLastName",
    "CustomerCRN=mskedtCustomerCRN",
    "DateOfBirth=mskedtDateOfBirth",
    "Gender=edtCustGender",
    "AMEP_Other=rbAMEPOther",
    "MPlaceOfWork=edtMPlaceOfWork",
    "MBusAddress1=edtMBusAddress1",
    "MBusAddress2=edtMBusAddress2",
    "MBusPhone=edtMBusPhone",
    "NoReminders=chkWriteOff",
    "UseDirectDebit=chkUseDirectDebit",
    "BankAccountTitle=edtBankAccountTitle",
    "BSB=mskedtBSB",
    "BankAccount=edtBankAccount",
    "UseCreditCard=chkUseCreditCard",
    "CreditCardNo=mskedtCardNo",
    "CreditCardNbr=mskedtCardNo",
    "CreditCardExpiry=mskedtCreditCardExpiry",
    "InvoiceInterval=rgpPreferredInvoiceInterval",
    "NameOnCreditCard=edtNameOnCreditCard",
    "MaxDirectDebit=edtMaxDirectDebit",
    "ServiceSCCB=rbServiceSCCB",
    "RequestJFA=chkRequestJFA",
};
// Control=column, to save.
const char* const kControlFieldsNames[] = {
    "edtDoctor=DoctorName",
    "edtDoctorAddress=DoctorAddress",
    "edtDoctorPhone=DoctorPhone",
    "edtMedicareNo=MedicareNo",
    "chkAmbulance=AmbulanceCoverage",
    "chkPrivateHealth=PrivateHealth",
    "chkEmailInvoice=EmailInvoice",
    "chkWriteOff=NoReminders",
    "chkUseCreditCard=UseCreditCard",
    "chkUseDirectDebit=UseDirectDebit",
    "chkAMEPOther=AMEP_Other",
    "edtBankAccount=BankAccount",
    "edtBankAccountTitle=BankAccountTitle",
    "mskedtCardNo=CreditCardNbr",
    "mskedtCreditCardExpiry=CreditCardExpiry",
    "mskedtBSB=BSB",
    "edtNameOnCreditCard=NameOnCreditCard",
    "edtChildGroup=ChildGroup",
};

// The name given here is what NamedControl searches for, so it must match the spelling in
// kCustomerDetailsControls. Tag 0 means no tag: the property is not set, and reading it as an int
// gives 0 anyway.
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption, int tag = 0) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  if (tag != 0) {
    box->setProperty("Tag", tag);
  }
  return box;
}

QRadioButton* NewRadio(QWidget* parent, const char* name, const char* caption, int tag) {
  auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setProperty("Tag", tag);
  return button;
}

void Tagged(QWidget* control, int tag) {
  control->setProperty("Tag", tag);
}

// Upper case as typed; the change stays a modification to save.
void TypeUpperCase(QLineEdit* edit) {
  // textEdited comes from the user's typing and not from setText, so the handler does not call
  // itself. setText moves the cursor to the end and clears the modified mark, hence both are put
  // back: a letter typed after the second character leaves the cursor at 3.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (text != text.toUpper()) {
      const int pos = edit->cursorPosition();
      edit->setText(text.toUpper());
      edit->setCursorPosition(pos);
      edit->setModified(true);
    }
  });
}

// Label and control rows of a group's grid.
void AddRows(QGridLayout* grid, QWidget* parent,
             std::initializer_list<std::pair<const char*, QWidget*>> rows) {
  // New rows go below what the grid already holds. In the limits grid the reminder box is in row
  // 0, so the direct debit row becomes row 1.
  int r = grid->rowCount();
  for (const auto& [caption, control] : rows) {
    grid->addWidget(Caption(caption, parent, control), r, 0);
    grid->addWidget(control, r, 1);
    ++r;
  }
}

void Compact(QGridLayout* grid) {
  grid->setVerticalSpacing(1);
  grid->setContentsMargins(9, 2, 9, 4);
}

// Sets a button from stored data with its signals blocked, so that showing a record is not taken
// for a click by the user.
void SetChecked(QAbstractButton* button, bool checked) {
  const QSignalBlocker block(button);
  button->setChecked(checked);
}

// Builds the exception and leaves the throw to the caller. A missing control is reported by the
// name looked up for it, which is empty if the column has no entry in the map.
Exception Unhandled(const QWidget* control, const std::string& controlName) {
  return Exception(Format("Unhandled control type control: %s",
                          control ? control->objectName().toStdString() : controlName));
}

}  // namespace

void TCustomerFrame::FillFieldMaps() {
  // Splits each pair at its first equals sign. The two maps run in opposite directions: one is
  // looked up by column to show a record, the other by control to save, so a new field may need an
  // entry in each.
  const auto fill = [](TShortStringList& map, const auto& pairs) {
    for (const char* pair : pairs) {
      const std::string_view text(pair);
      const size_t eq = text.find('=');
      map.AddNameValue(text.substr(0, eq), text.substr(eq + 1));
    }
  };
  fill(CustomerDetailsControls, kCustomerDetailsControls);
  fill(ControlFieldsNames, kControlFieldsNames);
}

void TCustomerFrame::BuildCustomerTab(QWidget* sheet) {
  FillFieldMaps();
  auto* sheetLayout = new QVBoxLayout(sheet);
  lblEzidebitUser = new QLabel(
      QStringLiteral("Use the \"Change Status\" button in Pelvoro to turn on/off direct debits."),
      sheet);
  lblEzidebitUser->setObjectName(QStringLiteral("lblEzidebitUser"));
  sheetLayout->addWidget(lblEzidebitUser);
  auto* columns = new QHBoxLayout();
  sheetLayout->addLayout(columns, 1);

  auto* left = new QVBoxLayout();
  BuildCentrelinkGroup(sheet);
  left->addWidget(grpCentrelink);
  grpWorkDetails = new QGroupBox(QStringLiteral("Work Details"), sheet);
  grpWorkDetails->setObjectName(QStringLiteral("grpWorkDetails"));
  // The edits are children of the group box itself, not of the sheet, because ClearGroupBoxEdits
  // looks only at a box's direct children.
  edtMPlaceOfWork = NewFieldEdit(grpWorkDetails, "edtMPlaceOfWork", 50);
  edtMBusPhone = NewFieldEdit(grpWorkDetails, "edtMBusPhone", 14);
  edtMBusAddress1 = NewFieldEdit(grpWorkDetails, "edtMBusAddress1", 50);
  edtMBusAddress2 = NewFieldEdit(grpWorkDetails, "edtMBusAddress2", 50);
  auto* work = new QGridLayout(grpWorkDetails);
  AddRows(work, grpWorkDetails,
          {{"Employer:", edtMPlaceOfWork},
           {"Work Phone:", edtMBusPhone},
           {"Work Address:", edtMBusAddress1},
           {"", edtMBusAddress2}});
  left->addWidget(grpWorkDetails);
  left->addStretch();
  columns->addLayout(left, 1);

  // The right column holds the most rows: its groups sit closer together so
  // that the tab fits a maximised window on a 800-pixel-high screen.
  auto* right = new QVBoxLayout();
  right->setSpacing(3);
  BuildCardAndBankGroups(sheet);
  right->addWidget(grpCreditCard);
  right->addWidget(grpBankAccount);
  // The captions are weeks while the group works with indexes from 0, so ShowFamilyField subtracts
  // 1: an interval of 2 weeks selects index 1. Captions added or reordered here must keep that
  // relation.
  rgpPreferredInvoiceInterval = new TRadioGroup(QStringLiteral("Preferred Invoice Interval (wks)"),
                                                {"1", "2", "3", "4"}, sheet);
  rgpPreferredInvoiceInterval->setObjectName(QStringLiteral("rgpPreferredInvoiceInterval"));
  right->addWidget(rgpPreferredInvoiceInterval);
  // This box belongs to the sheet and not to a group, so ClearCustomerTab has to reset it by
  // itself.
  chkWriteOff = NewCheckBox(sheet, "chkWriteOff", "No Reminder Invoices");
  edtMaxDirectDebit = NewFieldEdit<TTAEdit>(sheet, "edtMaxDirectDebit", 0);
  edtMaxDirectDebit->SetAlignment(TAlignment::taRightJustify);
  auto* limits = new QGridLayout();
  limits->addWidget(chkWriteOff, 0, 0, 1, 2);
  AddRows(limits, sheet, {{"Max Direct Debit:", edtMaxDirectDebit}});
  right->addLayout(limits);
  grpParentCategory = new QGroupBox(QStringLiteral("Parent Category (optional)"), sheet);
  grpParentCategory->setObjectName(QStringLiteral("grpParentCategory"));
  lbxParentCatHistory = new QListWidget(grpParentCategory);
  lbxParentCatHistory->setObjectName(QStringLiteral("lbxParentCatHistory"));
  btnAddParentCatHistory = new QPushButton(QStringLiteral("Add / Change"), grpParentCategory);
  btnAddParentCatHistory->setObjectName(QStringLiteral("btnAddParentCatHistory"));
  auto* category = new QHBoxLayout(grpParentCategory);
  category->addWidget(lbxParentCatHistory, 1);
  category->addWidget(btnAddParentCatHistory, 0, Qt::AlignTop);
  right->addWidget(grpParentCategory);
  // Created without suggestions; WMParentRelns supplies them once the background load has
  // finished.
  edtCustRelationship = NewFieldEdit<TACEdit>(sheet, "edtCustRelationship", 0);
  edtCustRelationship->SetACOptions(kAllACOptions);
  auto* relationship = new QGridLayout();
  AddRows(relationship, sheet, {{"Relationship to Children", edtCustRelationship}});
  right->addLayout(relationship);
  right->addStretch();
  columns->addLayout(right, 1);

  // ToolTipManager1 must exist before this tab is built.
  TToolTipItem* hint = ToolTipManager1->ToolTips().Add();
  hint->Title = QStringLiteral("History List");
  hint->Description = QStringLiteral("Use down-arrow to see history when edit box is empty.");
  hint->SetControl(edtCustRelationship);
}

void TCustomerFrame::BuildCentrelinkGroup(QWidget* parent) {
  grpCentrelink = new QGroupBox(QStringLiteral("Centrelink Customer Details"), parent);
  grpCentrelink->setObjectName(QStringLiteral("grpCentrelink"));
  edtCustFirstName = NewFieldEdit(grpCentrelink, "edtCustFirstName", 50);
  edtCustMiddleName = NewFieldEdit(grpCentrelink, "edtCustMiddleName", 50);
  edtCustLastName = NewFieldEdit(grpCentrelink, "edtCustLastName", 50);
  Tagged(edtCustFirstName, 1);
  Tagged(edtCustMiddleName, 2);
  Tagged(edtCustLastName, 3);
  mskedtCustomerCRN = NewMaskEdit(grpCentrelink, "mskedtCustomerCRN", "000-000-000>L;0;_");
  // The limit counts the separators as well: three groups of three digits and two dashes make 11,
  // and the closing letter makes 12.
  mskedtCustomerCRN->setMaxLength(12);
  mskedtDateOfBirth = NewMaskEdit(grpCentrelink, "mskedtDateOfBirth", "!#9/#9/9999;1;_");
  // Two for the day, two for the month, four for the year and two slashes make 10.
  mskedtDateOfBirth->setMaxLength(10);
  edtCustGender = NewFieldEdit<TTAEdit>(grpCentrelink, "edtCustGender", 1);
  edtCustGender->setMaximumWidth(40);
  TypeUpperCase(edtCustGender);
  chkRequestJFA = NewCheckBox(grpCentrelink, "chkRequestJFA", "Request JFA Details");
  // The three buttons exclude one another because they share a parent. ShowFamilyDetails depends
  // on this: it checks the first and lets a stored flag move the choice to another.
  rbNormalEnrolment =
      NewRadio(grpCentrelink, "rbNormalEnrolment", "Normal Enrolment (Formal/Informal)", 1);
  rbAMEPOther = NewRadio(grpCentrelink, "rbAMEPOther", "AMEP/Other Enrolment", 2);
  rbServiceSCCB = NewRadio(grpCentrelink, "rbServiceSCCB", "Service Level Enrolment", 3);
  auto* grid = new QGridLayout(grpCentrelink);
  AddRows(grid, grpCentrelink,
          {{"First Name:", edtCustFirstName},
           {"Middle Name:", edtCustMiddleName},
           {"Last Name:", edtCustLastName},
           {"Customer CRN:", mskedtCustomerCRN},
           {"Date of Birth", mskedtDateOfBirth},
           {"Gender:", edtCustGender}});
  // Read after AddRows, so these controls follow the labelled rows, one row each in the control
  // column.
  int r = grid->rowCount();
  for (QWidget* w : std::initializer_list<QWidget*>{chkRequestJFA, rbNormalEnrolment, rbAMEPOther,
                                                    rbServiceSCCB}) {
    grid->addWidget(w, r++, 1);
  }
}

void TCustomerFrame::BuildCardAndBankGroups(QWidget* parent) {
  grpCreditCard = new QGroupBox(QStringLiteral("Credit Card Details"), parent);
  grpCreditCard->setObjectName(QStringLiteral("grpCreditCard"));
  mskedtCardNo = NewMaskEdit(grpCreditCard, "mskedtCardNo", "!0000\\ 0000\\ 0000\\ 0009;0;_");
  // Sixteen digits and three spaces make 19.
  mskedtCardNo->setMaxLength(19);
  mskedtCreditCardExpiry = NewMaskEdit(grpCreditCard, "mskedtCreditCardExpiry", "00\\/00;0;_");
  mskedtCreditCardExpiry->setMaxLength(5);
  chkUseCreditCard = NewCheckBox(grpCreditCard, "chkUseCreditCard", "Direct Debit", 103);
  edtNameOnCreditCard = NewFieldEdit(grpCreditCard, "edtNameOnCreditCard", 30);
  TypeUpperCase(edtNameOnCreditCard);
  // The tags run by group: 100 to 103 for the card controls, 200 to 203 for the bank account ones,
  // with the direct debit check box last in each.
  Tagged(mskedtCardNo, 101);
  Tagged(mskedtCreditCardExpiry, 102);
  Tagged(edtNameOnCreditCard, 100);
  auto* card = new QGridLayout(grpCreditCard);
  AddRows(card, grpCreditCard,
          {{"Card No:", mskedtCardNo},
           {"Expiry Date:", mskedtCreditCardExpiry},
           {"Name:", edtNameOnCreditCard}});
  // The row count is read after AddRows has run, which puts the check box below the last labelled
  // row.
  card->addWidget(chkUseCreditCard, card->rowCount(), 1);
  Compact(card);

  grpBankAccount = new QGroupBox(QStringLiteral("Bank Account Details"), parent);
  grpBankAccount->setObjectName(QStringLiteral("grpBankAccount"));
  edtBankAccountTitle = NewFieldEdit(grpBankAccount, "edtBankAccountTitle", 32);
  TypeUpperCase(edtBankAccountTitle);
  mskedtBSB = NewMaskEdit(grpBankAccount, "mskedtBSB", "000\\-000;0;_");
  mskedtBSB->setMaxLength(7);
  // Held under its own type first so that SetNumeric can be called on it.
  auto* account = NewFieldEdit<TTAEdit>(grpBankAccount, "edtBankAccount", 9);
  account->SetNumeric(true);
  edtBankAccount = account;
  chkUseDirectDebit = NewCheckBox(grpBankAccount, "chkUseDirectDebit",
                                  "Direct Debit Customer to Bank Account", 203);
  Tagged(edtBankAccountTitle, 200);
  Tagged(mskedtBSB, 201);
  Tagged(edtBankAccount, 202);
  auto* bank = new QGridLayout(grpBankAccount);
  AddRows(bank, grpBankAccount,
          {{"Name:", edtBankAccountTitle}, {"BSB", mskedtBSB}, {"A/c No:", edtBankAccount}});
  bank->addWidget(chkUseDirectDebit, bank->rowCount(), 0, 1, 2);
  Compact(bank);
}

void TCustomerFrame::BuildDoctorGroup(QWidget* sheet) {
  grpDoctor = new QGroupBox(QStringLiteral("Doctor"), sheet);
  grpDoctor->setObjectName(QStringLiteral("grpDoctor"));
  edtDoctor = NewFieldEdit(grpDoctor, "edtDoctor", 50);
  edtDoctorAddress = NewFieldEdit(grpDoctor, "edtDoctorAddress", 80);
  edtDoctorPhone = NewFieldEdit(grpDoctor, "edtDoctorPhone", 20);
  edtMedicareNo = NewMaskEdit(grpDoctor, "edtMedicareNo", "0000 00000 0;0;_");
  // Ten digits and the two spaces between the groups make 12.
  edtMedicareNo->setMaxLength(12);
  chkAmbulance = NewCheckBox(grpDoctor, "chkAmbulance", "Ambulance Coverage:");
  chkPrivateHealth = NewCheckBox(grpDoctor, "chkPrivateHealth", "Private Health:");
  auto* grid = new QGridLayout(grpDoctor);
  AddRows(grid, grpDoctor,
          {{"Name:", edtDoctor},
           {"Address:", edtDoctorAddress},
           {"Phone:", edtDoctorPhone},
           {"Medicare No:", edtMedicareNo}});
  const int r = grid->rowCount();
  grid->addWidget(chkAmbulance, r, 1);
  grid->addWidget(chkPrivateHealth, r + 1, 1);
  // A widget can have one layout only, so a layout the sheet already has is reused and the group
  // is added at its end.
  if (!sheet->layout()) {
    new QVBoxLayout(sheet);
  }
  sheet->layout()->addWidget(grpDoctor);
}

// Adds to a row the caller owns, after whatever is already in it.
void TCustomerFrame::BuildStartingPct(QWidget* sheet, QBoxLayout* row) {
  edtStartingPct = NewFieldEdit<TTAEdit>(sheet, "edtStartingPct", 0);
  edtStartingPct->SetAlignment(TAlignment::taRightJustify);
  edtStartingPct->setMaximumWidth(80);
  row->addWidget(Caption("Default Percent:", sheet, edtStartingPct));
  row->addWidget(edtStartingPct);
  TToolTipItem* hint = ToolTipManager1->ToolTips().Add();
  hint->IconType = TToolTipIcon::ttiInformation;
  hint->Title = QStringLiteral("Starting Percent");
  hint->Description = QStringLiteral(
      "Used for estimating CCB in early stages if the needed\r\npercentages have not yet been "
      "received from CCMS.");
  hint->SetControl(edtStartingPct);
}

void TCustomerFrame::ShowFamilyDetails() {
  // Normal enrolment is the default and must be set before the fields are read. A true AMEP_Other
  // or ServiceSCCB then moves the choice; with both false it stays here.
  SetChecked(rbNormalEnrolment, true);
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlFamilyDetails, ParentID));
  if (!rs->Eof()) {
    Fields& fields = rs->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
      ShowFamilyField(fields[i]);
    }
  }
  // Taken once all the fields are shown, so these record the enrolment choice as it was loaded.
  AMEPShown = rbAMEPOther->isChecked();
  ServiceSCCBShown = rbServiceSCCB->isChecked();
  ShowParentCatHistory();
  SetSavedEditText(edtCustRelationship, gateway_.GetCustomerRelation(ParentID));
}

// Shows one column, choosing the conversion by the column's type and then by the kind of control.
// Each column of the details query needs a map entry and a suitable control: one without a control
// throws, and so does a type with no case here. The exception is not caught here, so the columns
// after it are not shown.
void TCustomerFrame::ShowFamilyField(Field& field) {
  const std::string controlName = CustomerDetailsControls.GetValue(field.Name());
  QWidget* control = controlName.empty() ? nullptr : NamedControl(controlName);
  auto* masked = qobject_cast<TOrvMaskEdit*>(control);
  // A masked edit is also a QLineEdit, so for such a control both pointers are set. The branches
  // below must test masked first, or its text would be set as in a plain edit.
  auto* edit = qobject_cast<QLineEdit*>(control);
  switch (field.Type()) {
    case DataType::SmallInt:
      if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        // Null counts as 0, and both give index -1, where no interval is chosen; 4 gives index 3.
        group->SetItemIndex((field.IsNull() ? 0 : field.AsInteger()) - 1);
        return;
      }
      throw Unhandled(control, controlName);
    case DataType::Integer: {
      const int32_t value = field.IsNull() ? 0 : field.AsInteger();
      // In a combo box the integer is the id stored as item data; in a masked edit it is a day
      // number written out as a date.
      if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(combo->findData(value));
      } else if (masked) {
        masked->SetText(QString::fromStdString(DateTimeToPaddedDMY(value)));
      } else {
        throw Unhandled(control, controlName);
      }
      return;
    }
    case DataType::Currency:
      if (!control) {
        throw Exception(Format("Customer Details control not found: %s", controlName));
      }
      if (!qobject_cast<TTAEdit*>(control)) {
        throw Unhandled(control, controlName);
      }
      // The test above has shown the control to be a TTAEdit, which is a QLineEdit, so edit is not
      // null here. A null amount shows as blank and not as zero.
      SetSavedEditText(edit, field.IsNull()
                                 ? std::string()
                                 : CurrToStrF(field.AsCurrency(), TFloatFormat::ffCurrency, 2));
      return;
    case DataType::Boolean:
      if (auto* box = qobject_cast<QCheckBox*>(control)) {
        SetChecked(box, field.AsBoolean());
      } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // A false flag leaves the button alone: the group's choice is made by whichever flag is
        // true, or by the default set in ShowFamilyDetails.
        if (field.AsBoolean()) {
          SetChecked(radio, true);
        }
      } else {
        throw Unhandled(control, controlName);
      }
      return;
    case DataType::VarWChar: {
      if (!control) {
        throw Exception(Format("Customer Details control not found: %s", controlName));
      }
      const std::string text = field.IsNull() ? std::string() : field.AsString();
      // This column holds the number enciphered. CreditCardNo maps to the same box but takes the
      // next branch and is shown as stored.
      if (masked && field.Name() == "CreditCardNbr") {
        ShowCardNumber(masked, text);
      } else if (masked) {
        masked->SetText(QString::fromStdString(text));
      } else if (edit) {
        SetSavedEditText(edit, text);
      } else {
        throw Unhandled(control, controlName);
      }
      return;
    }
    default:
      throw Exception(Format("Unrecognised field type field: %s", field.Name()));
  }
}

QWidget* TCustomerFrame::NamedControl(const std::string& controlName) {
  // One search of the child tree per name. A failed search is remembered too, so a name asked for
  // before its control exists stays unfound. The map keeps plain pointers, so a control once
  // looked up must not be deleted while the frame is in use.
  const auto [found, added] = namedControls_.try_emplace(controlName, nullptr);
  if (added) {
    found->second = findChild<QWidget*>(QString::fromStdString(controlName));
  }
  return found->second;
}

// Returns the box to its empty state. Without a card key it is disabled and its tooltip says why;
// with one it is enabled and an earlier "unreadable" tooltip is removed.
void TCustomerFrame::ResetCardBox() {
  mskedtCardNo->SetText(QString());
  mskedtCardNo->setEnabled(CardKey.has_value());
  mskedtCardNo->setToolTip(CardKey ? QString() : QString::fromStdString(LoadStr(kNoCardKeyText)));
}

void TCustomerFrame::ShowCardNumber(TOrvMaskEdit* edit, const std::string& stored) {
  // Runs before any test, so the previous customer's number is gone even when the new one has none
  // or cannot be read.
  ResetCardBox();
  if (!CardKey || stored.empty()) {
    return;
  }
  try {
    // Deciphering uses ParentID as well as the key, so ParentID must already be the customer whose
    // row supplied the text. The box is filled only after both steps succeed; ShowFullCC is passed
    // on to the display text.
    const std::string number = DecipherCardNumber(*CardKey, gateway_.DataID(), ParentID, stored);
    edit->SetText(QString::fromStdString(CardNumberDisplayText(number, ShowFullCC)));
  } catch (const ECardReadError&) {
    // A stored text that cannot be read shows as no number; the other
    // fields are shown as usual.
    edit->setToolTip(QStringLiteral("unreadable"));
  }
}

void TCustomerFrame::ClearGroupBoxEdits(QGroupBox* box) {
  // Direct children only: an edit nested deeper or parented to the sheet is not reached. Masked
  // edits are cleared through their own SetText, the others through SetSavedEditText. Radio
  // buttons are not touched.
  for (QLineEdit* edit : box->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
    if (auto* masked = qobject_cast<TOrvMaskEdit*>(edit)) {
      masked->SetText(QString());
    } else {
      SetSavedEditText(edit, {});
    }
  }
  for (QCheckBox* check : box->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
    SetChecked(check, false);
  }
}

void TCustomerFrame::ClearCustomerTab() {
  ClearGroupBoxEdits(grpCentrelink);
  ClearGroupBoxEdits(grpWorkDetails);
  // The name on the card stays.
  ResetCardBox();
  mskedtCreditCardExpiry->SetText(QString());
  SetChecked(chkUseCreditCard, false);
  ClearGroupBoxEdits(grpBankAccount);
  SetSavedEditText(edtCustRelationship, {});
  lbxParentCatHistory->clear();
  // Index 0 is the one-week choice, so a cleared tab shows 1, unlike a stored null, which selects
  // nothing.
  rgpPreferredInvoiceInterval->SetItemIndex(0);
  SetChecked(chkWriteOff, false);
}

void TCustomerFrame::ShowDoctorDetails() {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlDoctorDetails, ParentID));
  // With no row the controls keep their contents; blanking them is the work of ClearDoctorBox.
  if (rs->Eof()) {
    return;
  }
  Fields& fields = rs->Fields();
  const auto text = [&fields](int i) {
    return fields[i].IsNull() ? std::string() : fields[i].AsString();
  };
  // Columns are read by position, so the order in kSqlDoctorDetails matters: name, address, phone,
  // ambulance, Medicare number, private health, contact id. Inserting a column in the middle of
  // the query would shift every index after it.
  SetSavedEditText(edtDoctor, text(0));
  SetSavedEditText(edtDoctorAddress, text(1));
  SetSavedEditText(edtDoctorPhone, text(2));
  SetChecked(chkAmbulance, fields[3].AsBoolean());
  edtMedicareNo->SetText(QString::fromStdString(text(4)));
  SetChecked(chkPrivateHealth, fields[5].AsBoolean());
  Parent2ContactID = fields[6].IsNull() ? 0 : fields[6].AsInteger();
}

void TCustomerFrame::ClearDoctorBox() {
  ClearGroupBoxEdits(grpDoctor);
  // The id goes with the box, so no contact of the previous family is kept; 0 stands for none, as
  // it does for a null column.
  Parent2ContactID = 0;
}

void TCustomerFrame::ShowStartingPct() {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlStartingPct, ParentID));
  // The end test comes first, so the field is not read when there is no row. A missing row and a
  // null value both show as blank.
  const bool none = rs->Eof() || rs->Fields()[0].IsNull();
  SetSavedEditText(edtStartingPct,
                   none ? std::string() : StartingPctText(rs->Fields()[0].AsDouble()));
}

void TCustomerFrame::LoadParentRelns() {
  // A second request during a load is dropped. Going on would replace ParentRelnsThread and
  // destroy the object the running load still uses.
  if (ParentRelnsLoading) {
    return;
  }
  ParentRelnsLoading = true;
  ParentRelnsThread = std::make_unique<TParentRelnsThread>(gateway_);
  // The load gets a plain pointer, so the member must keep the object alive until ParentRelnsDone
  // takes it over.
  RunLoad([load = ParentRelnsThread.get()] { load->Execute(); }, [this] { ParentRelnsDone(); });
}

void TCustomerFrame::ParentRelnsDone() {
  ParentRelnsLoading = false;
  // The flag is already down, so a new load may start. Moving the object into a local frees it on
  // every way out, after its error text or result has been taken.
  std::unique_ptr<TParentRelnsThread> thread = std::move(ParentRelnsThread);
  if (thread->Failed()) {
    ErrorText = thread->ErrorText();
    PostMessage(WindowHandle(this), WM_CUSTERROR);
    return;
  }
  // The list goes along with the message and ends up owned by WMParentRelns, which frees it when
  // it returns.
  PostMessage(WindowHandle(this), WM_RELATIONSHIPTEXTS, 0, TPayload(thread->TakeResult()));
}

void TCustomerFrame::WMParentRelns(std::unique_ptr<TShortStringList> list) {
  QStringList texts;
  for (int i = 0; i < list->Count(); ++i) {
    texts << QString::fromStdString(list->GetString(i));
  }
  edtCustRelationship->SetACStrings(texts);
}

void TCustomerFrame::LoadParentCategories() {
  if (!ParentCategories) {
    // Done on the first load only, while there is no list yet. The stop grows with the scale: 40
    // at scale 10, 48 at scale 12; a scale of 0 or less counts as 10.
    SetListBoxTabStop(lbxParentCatHistory,
                      MulDiv(kCatHistoryTabStop, ScaleNum > 0 ? ScaleNum : 10, 10));
  }
  // Assigning frees the old list, so a pointer taken from it earlier, as for the category dialog,
  // is valid only until the next load.
  ParentCategories = LoadIDNameList(gateway_, kSqlParentCategories);
}

void TCustomerFrame::btnAddParentCatHistoryClick() {
  if (IsRepeatClick(btnAddParentCatHistory) || ParentID == 0) {
    return;
  }
  TParentCatParams params;
  // The dialog borrows the list, and its answer comes back in the same structure: StartDate and
  // CatID are read from it once it has been accepted.
  params.Categories = ParentCategories.get();
  params.FontScale = ScaleNum;
  if (!ShowParentCatDlg(OwnerWidget(), params)) {
    return;
  }
  gateway_.SetParentCategory(ParentID, params.StartDate, params.CatID);
  // Read again from the database instead of adding a line here, so the list shows what was stored.
  ShowParentCatHistory();
}

void TCustomerFrame::ShowParentCatHistory() {
  lbxParentCatHistory->clear();
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlParentCatHistory, ParentID));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& fields = rs->Fields();
    const int32_t catID = fields["CatID"].IsNull() ? 0 : fields["CatID"].AsInteger();
    // A null category is looked up as id 0, and an id the list lacks shows as "Unassigned". Before
    // the categories are loaded the name is empty and the line has just its date.
    const std::string name =
        ParentCategories ? LookupNameByID(*ParentCategories, catID, "Unassigned") : std::string();
    // The tab lines the names up at the stop set in LoadParentCategories.
    lbxParentCatHistory->addItem(QString::fromStdString(
        Format("%s\t%s", DayNoToText(fields["StartDate"].AsInteger()), name)));
  }
}

}  // namespace qb
