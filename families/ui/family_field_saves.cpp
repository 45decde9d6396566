// Saving the family's own fields one at a time: an edit when the user
// leaves it, a check box, radio group or combo box when it is clicked. A
// refused or failed save sets ExitRefused, which keeps the user on the tab.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "families/card_cipher.h"
#include "families/family_field_text.h"
#include "families/ui/customer_frame.h"
#include "families/ui/saved_edit_text.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/soap/soap_errors.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/radio_group.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// Message-table texts and captions.
constexpr int kMsgDateInvalid = 6;           // "Date is incomplete or invalid."
constexpr int kMsgCaptionInvalidDate = 236;  // "Invalid Date"
constexpr int kMsgCaptionCannotSave = 385;   // "Cannot Save Field"
constexpr int kMsgCaptionFamilyNameFirst = 389;
constexpr int kMsgFamilyNameFirst = 390;
constexpr int kMsgOnlyMOrF = 435;
constexpr int kMsgCaptionInvalidGender = 436;
// "Card numbers cannot be saved without the card key..." under "No Card Key".
constexpr int kNoCardKeyText = 70495;
constexpr int kNoCardKeyCaption = 70496;

// Values of the controls' Tag property. The handlers compare against them to decide when the
// lblEzidebitUser hint is shown or hidden; they play no part in choosing the column.
constexpr int kTagCardName = 100;
constexpr int kTagCardNumber = 101;
constexpr int kTagCardExpiry = 102;
constexpr int kTagCardDebit = 103;
constexpr int kTagBankName = 200;
constexpr int kTagBSB = 201;
constexpr int kTagBankAccount = 202;
constexpr int kTagBankDebit = 203;

// The templates are filled in as plain text, so whatever goes into a %s must already be a finished
// SQL term: a column name, a quoted string, a number or Null.
const char* const kSqlUpdateParentsField =
    "UPDATE Parents SET %s = %s\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kSqlAutoCustRef = "SELECT AutoCustRef FROM [User Details];";
const char* const kSqlMaxDirectDebit =
    "UPDATE Parents SET MaxDirectDebit = %s\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kSqlInvoiceInterval =
    "UPDATE Parents SET Parents.InvoiceInterval = %d\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kSqlDistribChild =
    "UPDATE Parents SET DistribChild = %d\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kSqlParent2Contact =
    "UPDATE Parents SET Parent2ContactID = %d\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kSqlCopyHAddress =
    "UPDATE Parents SET MAddress1 = HAddress1, MAddress2 = HAddress2\r\nWHERE "
    "((Parents.ParentID)=%d);";

std::string Trimmed(const QString& text) {
  std::string s = text.toStdString();
  TrimPChar(s);
  return s;
}

// A control without a Tag property yields 0, which matches none of the kTag constants.
int TagOf(const QWidget* control) {
  return control->property("Tag").toInt();
}

// Runs a handler when the control takes the focus.
class TFocusEnter : public QObject {
 public:
  // The filter is made a child of its control, so Qt deletes the two together and the code that
  // creates it keeps no pointer.
  TFocusEnter(QWidget* control, std::function<void()> handler)
      : QObject(control), handler_(std::move(handler)) {
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      handler_();
    }
    // Returning false lets the event travel on; otherwise the edit would never process its own
    // focus change.
    return false;
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

// Hooks each control to its save handler; call it once, since a second call would connect the
// signals again and save twice. The lists are not interchangeable: ParentEditBoxExit takes the
// column from the widget's name, while CustomerTEditExit and CustomerMaskEditExit look it up in
// ControlFieldsNames.
void TCustomerFrame::ConnectFamilyFieldSaves() {
  for (QLineEdit* edit :
       {edtBPAYCustRef, edtAccountName, edtHomePhone, edtHAddress1, edtHAddress2, edtMAddress1,
        edtMAddress2, edtMMobile, edtEmailAddresses, edtMPlaceOfWork, edtMBusPhone, edtMBusAddress1,
        edtMBusAddress2, edtNameOnCreditCard}) {
    AddFieldExit(edit, [this, edit] { ParentEditBoxExit(edit); });
  }
  for (QLineEdit* edit : {edtBankAccountTitle, static_cast<QLineEdit*>(edtBankAccount), edtDoctor,
                          edtDoctorAddress, edtDoctorPhone}) {
    AddFieldExit(edit, [this, edit] { CustomerTEditExit(edit); });
  }
  for (TOrvMaskEdit* edit : {mskedtCardNo, mskedtCreditCardExpiry, mskedtBSB, edtMedicareNo}) {
    AddFieldExit(edit, [this, edit] { CustomerMaskEditExit(edit); });
  }
  for (QCheckBox* box : {chkEmailInvoice, chkUseCreditCard, chkUseDirectDebit, chkWriteOff,
                         chkAmbulance, chkPrivateHealth}) {
    // clicked comes from the user's action and not from setChecked(), so filling the page in code
    // saves nothing through this connection.
    connect(box, &QCheckBox::clicked, this, [this, box] { ParentCheckboxClick(box); });
  }
  for (QLineEdit* edit : {edtCustFirstName, edtCustMiddleName, edtCustLastName}) {
    AddFieldExit(edit, [this, edit] { edtCustNameExit(edit); });
  }
  AddFieldExit(edtCustGender, [this] { edtCustGenderExit(); });
  AddFieldExit(mskedtCustomerCRN, [this] { mskedtCustomerCRNExit(); });
  AddFieldExit(mskedtDateOfBirth, [this] { mskedtDateOfBirthExit(); });
  AddFieldExit(edtMaxDirectDebit, [this] { edtMaxDirectDebitExit(); });
  AddFieldExit(edtCustRelationship, [this] { edtCustRelationshipExit(); });
  AddFieldExit(edtStartingPct, [this] { edtStartingPctExit(); });
  for (QLineEdit* edit :
       {static_cast<QLineEdit*>(mskedtCardNo), static_cast<QLineEdit*>(mskedtCreditCardExpiry),
        edtNameOnCreditCard, edtBankAccountTitle, static_cast<QLineEdit*>(mskedtBSB),
        static_cast<QLineEdit*>(edtBankAccount)}) {
    new TFocusEnter(edit, [this] { EditBankOrCardDetailsEnter(); });
  }
  connect(rgpPreferredInvoiceInterval, &TRadioGroup::Click, this,
          &TCustomerFrame::rgpPreferredInvoiceIntervalClick);
  // activated likewise fires only for a choice made by the user, so setting the current index in
  // code does not write to the family.
  connect(cboDistribChild, qOverload<int>(&QComboBox::activated), this,
          &TCustomerFrame::cboDistribChildSelect);
  connect(cboParent2, qOverload<int>(&QComboBox::activated), this,
          &TCustomerFrame::cboParent2Select);
  connect(spbtnCopyHAddress, &QPushButton::clicked, this, &TCustomerFrame::spbtnCopyHAddressClick);
  connect(btnAddParentCatHistory, &QPushButton::clicked, this,
          &TCustomerFrame::btnAddParentCatHistoryClick);
}

// Writes one column of the current family's row. The value goes into the statement as it stands,
// so callers must quote text first. An exception from the server call passes through to the
// caller, which decides whether to show it.
void TCustomerFrame::UpdateParentsField(const std::string& column, const std::string& value) {
  TWaitCursor wait;
  gateway_.ExecuteSQL(Format(kSqlUpdateParentsField, column, value, ParentID));
}

// Returns true when there is no family row to write to, that is, when ParentID is 0. Typed text is
// then cleared with a message and the focus goes to the family name; a blank edit is refused
// without a message.
bool TCustomerFrame::RefuseWithoutFamily(QLineEdit* edit) {
  if (ParentID != 0) {
    return false;
  }
  if (!Trimmed(edit->text()).empty()) {
    MsgBoxIds(OwnerWidget(), kMsgFamilyNameFirst, kMsgCaptionFamilyNameFirst,
              MB_OK | MB_ICONWARNING);
    edit->clear();
    edtFamilyName->setFocus();
  }
  // Clearing the flag keeps the next exit from refusing the same edit again.
  edit->setModified(false);
  ExitRefused = true;
  return true;
}

void TCustomerFrame::ParentEditBoxExit(QLineEdit* edit) {
  if (UsesPelvoro && TagOf(edit) == kTagCardName) {
    lblEzidebitUser->hide();
  }
  ExitRefused = false;
  // The order matters: an unmodified edit returns before the family test, so tabbing through empty
  // boxes without a family raises no message and refuses nothing.
  if (!edit->isModified() || RefuseWithoutFamily(edit)) {
    return;
  }
  const std::string value = Trimmed(edit->text());
  // Shared by the checks below. Each caller returns right after it, so a refused value never
  // reaches the update.
  const auto refuse = [this, edit](const std::string& text, const char* caption) {
    MessageBox(OwnerWidget(), text, caption, MB_OK | MB_ICONWARNING);
    UndoEditText(edit);
    edit->setFocus();
    ExitRefused = true;
  };
  if (edit == edtBPAYCustRef) {
    // The setting is read at each changed exit, so a change to it takes effect without reloading
    // the page. A missing row or a Null counts as off and lets the edit through.
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kSqlAutoCustRef);
    if (!rs->Eof() && !rs->Fields()[0].IsNull() && rs->Fields()[0].AsBoolean()) {
      refuse(
          "Cannot change Customer ID since the \"Automatically generate Customer ID's\"\r\n"
          "setting in the Settings form has been set to True.\r\n\r\nIf you want to manually "
          "enter CustomerID's, first change this setting to False.",
          "Automatic Customer IDs");
      return;
    }
  }
  if (edit == edtEmailAddresses) {
    // The split list serves only for checking, and the first bad address refuses the whole field.
    // What is stored is the trimmed text as typed, separators included.
    std::unique_ptr<TShortStringList> addresses = SplitEmailList(value);
    for (int i = 0; i < addresses->Count(); ++i) {
      std::string message;
      if (!CheckEmailAddress(addresses->GetString(i), message)) {
        refuse(message, "Invalid Email Address");
        return;
      }
    }
  }
  try {
    // The column is the widget's object name without its three-letter prefix: edtHAddress1 writes
    // HAddress1. Renaming such a widget therefore changes the column it saves to.
    UpdateParentsField(edit->objectName().mid(3).toStdString(), QuotedStrOrNull(value));
    // Set only once the update has gone through, so after a failure SavedText still holds the
    // earlier value.
    edit->setProperty("SavedText", edit->text());
  } catch (const std::exception& e) {
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
  }
  edit->setModified(false);
}

void TCustomerFrame::CustomerTEditExit(QLineEdit* edit) {
  if (UsesPelvoro && (TagOf(edit) == kTagBankName || TagOf(edit) == kTagBankAccount)) {
    lblEzidebitUser->hide();
  }
  if (!edit->isModified()) {
    return;
  }
  const std::string value = Trimmed(edit->text());
  // The column comes from the ControlFieldsNames lookup by object name, so an edit added to this
  // handler's list needs an entry there too.
  UpdateParentsField(ControlFieldsNames.GetValue(edit->objectName().toStdString()),
                     QuotedStrOrNull(value));
  SetSavedEditText(edit, edit->text().toStdString());
}

void TCustomerFrame::CustomerMaskEditExit(TOrvMaskEdit* edit) {
  const int tag = TagOf(edit);
  if (UsesPelvoro && (tag == kTagCardNumber || tag == kTagCardExpiry || tag == kTagBSB)) {
    lblEzidebitUser->hide();
  }
  if (!edit->isModified()) {
    return;
  }
  const std::string column = ControlFieldsNames.GetValue(edit->objectName().toStdString());
  std::string value = Trimmed(edit->Text());
  // An emptied card number skips the checks and the enciphering, so the number can be removed even
  // when there is no card key.
  if (column == "CreditCardNbr" && !value.empty()) {
    if (!IsCardNumberText(value)) {
      MessageBox(OwnerWidget(), "Please re-enter the card number\r\nin its entirety.",
                 "Invalid Credit Card Number", MB_OK | MB_ICONERROR);
      edit->Revert();
      return;
    }
    // Without the key the box is reverted and nothing is written, so this path never stores a card
    // number in plain text.
    if (!CardKey) {
      MessageBox(OwnerWidget(), LoadStr(kNoCardKeyText), LoadStr(kNoCardKeyCaption),
                 MB_OK | MB_ICONERROR);
      edit->Revert();
      return;
    }
    // From here on value holds the enciphered text, and that is what the update below stores.
    // ParentID is an input to the cipher as well as the row's key, so both uses must mean the same
    // family.
    value = EncipherCardNumber(*CardKey, gateway_.DataID(), ParentID, value);
  }
  UpdateParentsField(column, QuotedStrOrNull(value));
  edit->SetText(edit->Text());
}

void TCustomerFrame::ParentCheckboxClick(QCheckBox* box) {
  if (ParentID == 0) {
    return;
  }
  const int tag = TagOf(box);
  if (UsesPelvoro && (tag == kTagCardDebit || tag == kTagBankDebit)) {
    lblEzidebitUser->setText(QStringLiteral(
        "Use the \"Change Status\" button in Pelvoro to turn on/off direct debits."));
    lblEzidebitUser->show();
  }
  UpdateParentsField(ControlFieldsNames.GetValue(box->objectName().toStdString()),
                     BooleanText(box->isChecked()));
  // The two direct debits exclude each other.
  QCheckBox* other = box == chkUseCreditCard    ? chkUseDirectDebit
                     : box == chkUseDirectDebit ? chkUseCreditCard
                                                : nullptr;
  // setChecked() does not emit clicked, so the handler is called directly to save the other
  // column. Ticking the card debit while the bank debit is on writes the card as true, then the
  // bank as false. The recursion stops there, because the second box is now unchecked.
  if (other && box->isChecked() && other->isChecked()) {
    other->setChecked(false);
    ParentCheckboxClick(other);
  }
}

void TCustomerFrame::edtCustNameExit(QLineEdit* edit) {
  if (!edit->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string name = Trimmed(edit->text());
  // One handler serves all three name boxes; the Tag passed along tells the server call which part
  // of the name is meant.
  SaveCustomerField(edit, name, [&] { gateway_.UpdateCustomerName(ParentID, name, TagOf(edit)); });
}

// Common frame for the name and gender saves: runs the given call, then records the value as the
// saved text. If the call throws, the edit is undone, takes the focus back and the error is shown.
// Without a family nothing is sent, and the edit merely stops counting as modified. The callback
// runs before this returns, so callers may capture locals by reference.
void TCustomerFrame::SaveCustomerField(QLineEdit* edit, const std::string& value,
                                       const std::function<void()>& save) {
  if (ParentID != 0) {
    try {
      TWaitCursor wait;
      save();
      SetSavedEditText(edit, value);
    } catch (const std::exception& e) {
      UndoEditText(edit);
      edit->setFocus();
      ShowFieldSaveError(e);
    }
  }
  edit->setModified(false);
}

void TCustomerFrame::edtCustGenderExit() {
  if (!edtCustGender->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string gender = Trimmed(edtCustGender->text());
  // The comparison is exact, so "m" is refused while "M" passes. An empty box is allowed and is
  // sent as an empty gender.
  if (!gender.empty() && gender != "F" && gender != "M") {
    UndoEditText(edtCustGender);
    edtCustGender->setFocus();
    ExitRefused = true;
    MsgBoxIds(OwnerWidget(), kMsgOnlyMOrF, kMsgCaptionInvalidGender, MB_OK | MB_ICONWARNING);
    return;
  }
  SaveCustomerField(edtCustGender, gender,
                    [&] { gateway_.UpdateCustomerGender(ParentID, gender); });
}

void TCustomerFrame::mskedtCustomerCRNExit() {
  if (!mskedtCustomerCRN->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string crn = Trimmed(mskedtCustomerCRN->Text());
  // A malformed number is put back without a message and without setting ExitRefused, so the user
  // can move on. An empty one passes and is sent as it is.
  if (!crn.empty() && !IsValidCRN(crn)) {
    mskedtCustomerCRN->Revert();
    return;
  }
  try {
    TWaitCursor wait;
    gateway_.UpdateCustomerCRN(ParentID, crn);
    mskedtCustomerCRN->SetText(QString::fromStdString(crn));
  } catch (const soap::ESOAPFault& e) {
    mskedtCustomerCRN->Revert();
    ShowFieldSaveError(e);
  } catch (...) {
    mskedtCustomerCRN->Revert();
    throw;
  }
}

void TCustomerFrame::mskedtDateOfBirthExit() {
  if (!mskedtDateOfBirth->isModified()) {
    return;
  }
  ExitRefused = false;
  TDateTime date = 0;
  bool blank = false;
  if (!TryParseDateText(mskedtDateOfBirth->Text().toStdString(), date, blank)) {
    mskedtDateOfBirth->Revert();
    ExitRefused = true;
    MsgBoxIds(OwnerWidget(), kMsgDateInvalid, kMsgCaptionInvalidDate, MB_OK | MB_ICONWARNING);
    return;
  }
  if (ParentID != 0) {
    try {
      TWaitCursor wait;
      // blank travels beside date because 0 is itself a valid TDateTime day and could not stand
      // for an emptied box.
      gateway_.UpdateCustomerDOB(ParentID, blank, date);
    } catch (const std::exception& e) {
      mskedtDateOfBirth->Revert();
      ExitRefused = true;
      MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
      return;
    }
  }
  mskedtDateOfBirth->SetText(mskedtDateOfBirth->Text());
}

void TCustomerFrame::edtMaxDirectDebitExit() {
  if (!edtMaxDirectDebit->isModified()) {
    return;
  }
  const std::string text = Trimmed(edtMaxDirectDebit->text());
  // Null is written as a bare SQL keyword: an emptied box gives "SET MaxDirectDebit = Null",
  // whereas an amount goes in as an unquoted number.
  std::string value = "Null";
  if (!text.empty()) {
    Currency amount;
    if (!TryParseMoney(text, amount)) {
      // The box stays modified: the next exit tries again.
      MessageBox(OwnerWidget(), "Cannot update MaxDirectDebit.", "Invalid Amount",
                 MB_OK | MB_ICONWARNING);
      return;
    }
    // Always with "." whatever the locale, as SQL reads it.
    value = CurrToStr(amount);
  }
  {
    TWaitCursor wait;
    gateway_.ExecuteSQL(Format(kSqlMaxDirectDebit, value, ParentID));
  }
  // Reached only if the update did not throw, so after a failed save the box still counts as
  // modified.
  edtMaxDirectDebit->setModified(false);
}

void TCustomerFrame::rgpPreferredInvoiceIntervalClick() {
  TWaitCursor wait;
  gateway_.ExecuteSQL(
      Format(kSqlInvoiceInterval, rgpPreferredInvoiceInterval->ItemIndex() + 1, ParentID));
}

void TCustomerFrame::cboDistribChildSelect() {
  TWaitCursor wait;
  // The number saved is the data attached to the item, not its position, so the list may be sorted
  // freely.
  gateway_.ExecuteSQL(Format(kSqlDistribChild, cboDistribChild->currentData().toInt(), ParentID));
}

void TCustomerFrame::cboParent2Select() {
  // 0 stands for no second contact. The member is set before the update and the redraw of the
  // contacts, so both work from the new choice.
  Parent2ContactID = cboParent2->currentIndex() < 0 ? 0 : cboParent2->currentData().toInt();
  {
    TWaitCursor wait;
    gateway_.ExecuteSQL(Format(kSqlParent2Contact, Parent2ContactID, ParentID));
  }
  ShowContactsHtml();
}

void TCustomerFrame::spbtnCopyHAddressClick() {
  if (!CopyDownArmed || ParentID == 0) {
    return;
  }
  // Disarmed before anything else because processEvents() below can deliver a second click while
  // this one is still running; that click then returns at the test above.
  CopyDownArmed = false;
  for (QLineEdit* edit : {edtHAddress1, edtHAddress2}) {
    // The SQL copies columns, not box texts, so a home address still being edited has to be saved
    // first or the old one would be copied.
    ParentEditBoxExit(edit);
    QCoreApplication::processEvents();
  }
  {
    TWaitCursor wait;
    gateway_.ExecuteSQL(Format(kSqlCopyHAddress, ParentID));
  }
  // The statement changed only the database, so the mailing boxes are brought into line here, as
  // saved text rather than as a user's edit.
  SetSavedEditText(edtMAddress1, edtHAddress1->text().toStdString());
  SetSavedEditText(edtMAddress2, edtHAddress2->text().toStdString());
}

void TCustomerFrame::edtCustRelationshipExit() {
  if (!edtCustRelationship->isModified() || ParentID == 0) {
    return;
  }
  ExitRefused = false;
  const std::string relation = Trimmed(edtCustRelationship->text());
  try {
    TWaitCursor wait;
    gateway_.SetCustomerRelation(ParentID, relation);
    SetSavedEditText(edtCustRelationship, relation);
    // The relations are reloaded only after a successful save; a failure jumps past this to the
    // handler.
    LoadParentRelns();
  } catch (const std::exception& e) {
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
    UndoEditText(edtCustRelationship);
  }
  edtCustRelationship->setModified(false);
}

void TCustomerFrame::edtStartingPctExit() {
  if (!edtStartingPct->isModified()) {
    return;
  }
  const std::optional<double> percent = ReadStartingPct(edtStartingPct->text().toStdString());
  // No value means the text could not be read as a percentage, which is different from 0: zero is
  // a valid entry and is saved.
  if (!percent) {
    MessageBox(OwnerWidget(), "Percentage required", "Invalid Value", MB_OK | MB_ICONWARNING);
    UndoEditText(edtStartingPct);
    return;
  }
  try {
    TWaitCursor wait;
    gateway_.SetDefaultPct(ParentID, static_cast<float>(*percent));
  } catch (const std::exception& e) {
    UndoEditText(edtStartingPct);
    ShowFieldSaveError(e);
    return;
  }
  // The box gets the number's standard text instead of what was typed, and a zero is shown as an
  // empty box.
  SetSavedEditText(edtStartingPct, *percent == 0 ? std::string() : StartingPctText(*percent));
}

// Shows the hint while a bank or card edit has the focus. The exit handlers hide it by Tag before
// they test for changes, so it goes away even when nothing was typed. An edit added to the focus
// list needs a Tag that its exit handler recognises, or the hint would stay.
void TCustomerFrame::EditBankOrCardDetailsEnter() {
  if (UsesPelvoro) {
    lblEzidebitUser->setText(
        QStringLiteral("Bank/Card details must now be added or editted using Pelvoro."));
    lblEzidebitUser->show();
  }
}

}  // namespace qb
