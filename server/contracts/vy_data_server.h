/*
 * Describes the main service contract as data: structs list their members with a type namespace,
 * and operations pair a signature with parameter names in the same order. A client gets its
 * session from GetSessionID, which needs no header, and CloseSessionID ends it. Longer jobs are
 * split over several calls linked by a string or an int32_t identifier, as with invoicing,
 * receipting, notes and e-mails. Many amounts travel as text, and dates and times as int32_t, so
 * the types alone do not show what a value means.
 */
#pragma once
// IVyDataServer: the main data service (logon, SQL, families and children,
// invoicing and receipting, payments, contacts, notes, groups, e-mails, staff).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"
#include "server/contracts/soap_classes.h"

namespace qb::contracts {

struct CustomerInfo {
  int32_t ParentID = 0;
  // DateTimeInts is declared in "urn:VySoapClasses" while this struct is in
  // "urn:VyDataServerIntf", so one message mixes two type namespaces.
  DateTimeInts MaxIssueDT;
  std::string ReceiptTo;
  soap::Decimal Debt;
  QB_SOAP_STRUCT(CustomerInfo, kVyDataServerTypes, ParentID, MaxIssueDT, ReceiptTo, Debt);
};

// Flat counterpart of CustomerInfo: a single int32_t MaxIssueLT stands in place of the nested
// DateTimeInts, and Debt is text instead of soap::Decimal. Each struct has its own operation, so
// changing one does not alter the other's messages.
struct CustomerInfo2 {
  int32_t ParentID = 0;
  int32_t MaxIssueLT = 0;
  std::string ReceiptTo;
  std::string Debt;
  QB_SOAP_STRUCT(CustomerInfo2, kVyDataServerTypes, ParentID, MaxIssueLT, ReceiptTo, Debt);
};

struct MatchedPair {
  int32_t ChildID1 = 0;
  int32_t ChildID2 = 0;
  QB_SOAP_STRUCT(MatchedPair, kVyDataServerTypes, ChildID1, ChildID2);
};

using MatchedPairs = std::vector<MatchedPair>;

// Argument of TransferAccount: two parents and the pairs of children matched between them. The
// suffixes 1 and 2 run through both levels, so ChildID1 goes with ParentID1 and ChildID2 with
// ParentID2. A default-built value has no pairs.
struct MatchedFamilies {
  int32_t ParentID1 = 0;
  int32_t ParentID2 = 0;
  MatchedPairs Matched;
  QB_SOAP_STRUCT(MatchedFamilies, kVyDataServerTypes, ParentID1, ParentID2, Matched);
};

struct CCBRate {
  int32_t StartDate = 0;
  // Text, so convert it before calculating with it.
  std::string Rate;
  QB_SOAP_STRUCT(CCBRate, kVyDataServerTypes, StartDate, Rate);
};

struct ISCarePeriod {
  // Not the number that DeleteISCarePeriod takes; that operation asks for an ISCarePeriodID, which
  // this struct does not hold.
  int32_t ISCaseDBID = 0;
  int32_t SessionDate = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  std::string Comment;
  int32_t PersonID = 0;
  QB_SOAP_STRUCT(ISCarePeriod, kVyDataServerTypes, ISCaseDBID, SessionDate, StartTime, EndTime,
                 Comment, PersonID);
};

// SaveStaffMember takes the whole record in one argument. The struct has no flags for unset
// fields, so a field left alone goes out as empty text or 0 and looks the same as one set to that
// value on purpose.
struct NewStaffMember {
  int32_t PersonID = 0;
  std::string FirstName;
  std::string LastName;
  std::string Title;
  int32_t DOB = 0;
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  std::string Relationship;
  std::string PositionType;
  std::string PositionTitle;
  std::string PhoneNumber;
  std::string EmailAddress;
  std::string NqaId;
  std::string Qualification1;
  std::string Qualification2;
  std::string Qualification3;
  std::string QualificationOther;
  QB_SOAP_STRUCT(NewStaffMember, kVyDataServerTypes, PersonID, FirstName, LastName, Title, DOB,
                 StartDate, EndDate, Relationship, PositionType, PositionTitle, PhoneNumber,
                 EmailAddress, NqaId, Qualification1, Qualification2, Qualification3,
                 QualificationOther);
};

// Shared by UpdateStaffRole and AddServicePersonnel, so a member added for one of them also
// changes the message of the other.
struct PersonnelUpdate {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t PersonID = 0;
  int32_t DoE = 0;
  int32_t NewRoleID = 0;
  QB_SOAP_STRUCT(PersonnelUpdate, kVyDataServerTypes, LocationID, CareType, PersonID, DoE,
                 NewRoleID);
};

struct OpProfileHours {
  int32_t DayID = 0;
  int32_t OpenTime = 0;
  int32_t CloseTime = 0;
  QB_SOAP_STRUCT(OpProfileHours, kVyDataServerTypes, DayID, OpenTime, CloseTime);
};

using OpProfileHoursArray = std::vector<OpProfileHours>;

// Combines one profile's settings with its list of opening hours, so AddOpProfile gets both in a
// single call.
struct NewOpProfile {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t DateOfEffect = 0;
  int32_t OperationalStatusID = 0;
  int32_t ChangeReasonID = 0;
  int32_t WeeksPerYear = 0;
  std::string HoursPerWeek;
  // The member has the same name as its element type. The array alias, declared before this
  // struct, avoids using that name as a type inside the class, where it means the member.
  OpProfileHoursArray OpProfileHours;
  QB_SOAP_STRUCT(NewOpProfile, kVyDataServerTypes, LocationID, CareType, DateOfEffect,
                 OperationalStatusID, ChangeReasonID, WeeksPerYear, HoursPerWeek, OpProfileHours);
};

struct EzidebitPayment {
  std::string SystemRef;
  std::string PaymentID;
  int32_t DebitDate = 0;
  std::string PaymentMethod;
  int32_t SettlementDate = 0;
  std::string EzidebitInvoice;
  std::string Status;
  // Amount and the three fee fields are text, while BankReturnCode is a number that starts at 0.
  std::string Amount;
  std::string ErrorString;
  std::string SetupFee;
  std::string ClientFee;
  std::string CustomerFee;
  int32_t BankReturnCode = 0;
  QB_SOAP_STRUCT(EzidebitPayment, kVyDataServerTypes, SystemRef, PaymentID, DebitDate,
                 PaymentMethod, SettlementDate, EzidebitInvoice, Status, Amount, ErrorString,
                 SetupFee, ClientFee, CustomerFee, BankReturnCode);
};

// Argument of AddPayment. DatePaid and PaymentMethod are both int32_t and both start at 0, so name
// the members when filling the struct rather than relying on their order.
struct VyNewPayment {
  int32_t ParentID = 0;
  std::string Amount;
  int32_t DatePaid = 0;
  int32_t PaymentMethod = 0;
  std::string Details;
  std::string ReceiptTo;
  bool Deposit = false;
  QB_SOAP_STRUCT(VyNewPayment, kVyDataServerTypes, ParentID, Amount, DatePaid, PaymentMethod,
                 Details, ReceiptTo, Deposit);
};

using CCBRates = std::vector<CCBRate>;

struct IVyDataServer {
  // Declared ahead of the operations, so it is constructed before any data member that the macros
  // below add. The explicit std::string is needed because a string_view does not convert
  // implicitly. Requestor is the header kind given for the interface; operations that differ name
  // their own through QB_SOAP_OP_HEADER.
  soap::InterfaceInfo info{"IVyDataServer", std::string(kVyDataServerOps),
                           std::string(kVyDataServerTypes), soap::HeaderKind::Requestor};

  // Returns nothing, so the reply carries no value to test.
  QB_SOAP_OP(CheckUser, void());
  // no header; 0 when the user is already logged on
  QB_SOAP_OP_HEADER(GetSessionID, None, int32_t(std::string, std::string, std::string, std::string),
                    "UserName", "Password", "VersionStr", "ComputerID");
  // ends the session
  QB_SOAP_OP(CloseSessionID, void());
  // header carries SessionID only
  QB_SOAP_OP_HEADER(GetServices, SessionOnly, std::vector<std::string>());
  // not called by the client
  QB_SOAP_OP(GetUserServiceNames, std::string());
  QB_SOAP_OP(IsKeyUser, bool());
  // rows affected
  QB_SOAP_OP(ExecuteSQL, int32_t(std::string), "strSQL");
  QB_SOAP_OP(GetServiceName, std::string());
  QB_SOAP_OP(SetServiceName, void(std::string), "ServiceName");
  QB_SOAP_OP(GetAusState, int32_t(std::string), "strDataID");
  // Returns the same int32_t type as ServerDate, so the compiler will not notice if one is used
  // for the other.
  QB_SOAP_OP(ServerLongTime, int32_t());
  QB_SOAP_OP(ServerDate, int32_t());
  // no header
  QB_SOAP_OP_HEADER(CheckServer, None, bool());
  // no header
  QB_SOAP_OP_HEADER(DoConnectInet, None, bool());
  QB_SOAP_OP(AddCustomer, int32_t(std::string), "strFamilyName");
  // ParentID comes first, so the family's number has to be known before a child can be added.
  QB_SOAP_OP(AddChild, int32_t(int32_t, std::string, std::string), "ParentID", "FirstName",
             "LastName");
  QB_SOAP_OP(SetCustRefs, int32_t(bool), "make_new");
  // integer list text
  QB_SOAP_OP(GetActiveParents, std::string());
  // integer list text
  QB_SOAP_OP(GetAllParents, std::string());
  // Picks out a payment by parent and EntryLT, while CancelParentReceiptsPaymtDate goes by parent
  // and DatePaid and also takes a reason.
  QB_SOAP_OP(DeletePaymentLT, void(int32_t, int32_t), "ParentID", "EntryLT");
  QB_SOAP_OP(CancelParentReceiptsPaymtDate, void(int32_t, int32_t, std::string), "ParentID",
             "DatePaid", "Reason");
  // Base64 of a compressed payload
  QB_SOAP_OP(GetRecordset, std::string(std::string), "strSQL");
  // Base64 of a compressed payload
  QB_SOAP_OP(GetJSONRecordset, std::string(std::string), "SQL");
  QB_SOAP_OP(UpdateChildCRN, void(int32_t, std::string), "ChildID", "ChildCRN");
  QB_SOAP_OP(UpdateChildDOB, void(int32_t, int32_t), "ChildID", "ChildDOB");
  // FieldNum comes after the new text and travels with it, so one operation can serve more than
  // one name field. UpdateCustomerName has the same layout.
  QB_SOAP_OP(UpdateChildName, void(int32_t, std::string, int32_t), "ChildID", "NewName",
             "FieldNum");
  QB_SOAP_OP(UpdateChildGender, void(int32_t, std::string), "ChildID", "Gender");
  QB_SOAP_OP(UpdateCustomerCRN, void(int32_t, std::string), "ParentID", "CustomerCRN");
  QB_SOAP_OP(UpdateCustomerDOB, void(int32_t, int32_t), "ParentID", "CustomerDOB");
  QB_SOAP_OP(UpdateCustomerName, void(int32_t, std::string, int32_t), "ParentID", "NewName",
             "FieldNum");
  QB_SOAP_OP(UpdateCustomerGender, void(int32_t, std::string), "ParentID", "Gender");
  QB_SOAP_OP(StoreNewParentCat, int32_t(std::string), "Description");
  // The string result has the type of InvGlobals, which PrepareOneInvoice and CloseInvoicing take
  // as their first argument. Keep the three signatures in step.
  QB_SOAP_OP(InitInvoicing, std::string(int32_t), "CloseDate");
  QB_SOAP_OP(CloseInvoicing, void(std::string), "InvGlobals");
  // Handles one parent per call. The last three arguments are all bool, so a swapped pair compiles
  // and changes what is asked for: true, false, true sets OverrideInterval and PrepareInv but not
  // DoReminder.
  QB_SOAP_OP(PrepareOneInvoice, bool(std::string, int32_t, int32_t, bool, bool, bool), "InvGlobals",
             "ParentID", "CloseDate", "OverrideInterval", "DoReminder", "PrepareInv");
  // Same pattern as invoicing, but for one parent: the string result matches the RecptGlobals
  // argument of the three operations that follow.
  QB_SOAP_OP(InitReceipting, std::string(int32_t), "ParentID");
  QB_SOAP_OP(CloseReceipting, void(std::string), "RecptGlobals");
  QB_SOAP_OP(GetPaymentCount, int32_t(std::string), "RecptGlobals");
  // PaymentNo selects one payment, so a receipting run makes one call for each payment it handles.
  QB_SOAP_OP(ReceiptPayment, void(std::string, int32_t), "RecptGlobals", "PaymentNo");
  // integer list text
  QB_SOAP_OP(GetUnchargedParents, std::string(int32_t), "CloseDate");
  // not called by the client
  QB_SOAP_OP(GetCustomerInfo, CustomerInfo(int32_t), "ParentID");
  QB_SOAP_OP(GetCustomerInfo2, CustomerInfo2(int32_t), "ParentID");
  // no header; dotted version
  QB_SOAP_OP_HEADER(GetServerVersion, None, std::string());
  // no header; dotted version
  QB_SOAP_OP_HEADER(DownloadedServerVersion, None, std::string());
  // Identified by StartDate, whereas the two override operations use WeekEnd in the same fourth
  // position. Both are int32_t, so a mix-up compiles.
  QB_SOAP_OP(DeleteJFA, void(int32_t, int32_t, int32_t, int32_t), "ChildID", "LocationID",
             "CareType", "StartDate");
  // The first four arguments are the ones DeleteJFAOverride takes; only JFADays is extra.
  QB_SOAP_OP(AddJFAOverride, void(int32_t, int32_t, int32_t, int32_t, int32_t), "ChildID",
             "LocationID", "CareType", "WeekEnd", "JFADays");
  QB_SOAP_OP(DeleteJFAOverride, void(int32_t, int32_t, int32_t, int32_t), "ChildID", "LocationID",
             "CareType", "WeekEnd");
  // Adds by StartDate and NumWeeks, but DeleteSCCB takes a parent and one WeekEnd and not the
  // int32_t returned here. AddIncreaseHours and DeleteIncreaseHours are paired in the same way.
  QB_SOAP_OP(AddSCCB, int32_t(int32_t, int32_t, int32_t, std::string), "ParentID", "StartDate",
             "NumWeeks", "ReasonCode");
  QB_SOAP_OP(AddIncreaseHours, int32_t(int32_t, int32_t, int32_t, std::string), "ParentID",
             "StartDate", "NumWeeks", "ReasonCode");
  QB_SOAP_OP(DeleteSCCB, void(int32_t, int32_t), "ParentID", "WeekEnd");
  QB_SOAP_OP(DeleteIncreaseHours, void(int32_t, int32_t), "ParentID", "WeekEnd");
  // NumExternal is int16_t, so it holds at most 32767 and a wider count has to be checked before
  // it is passed.
  QB_SOAP_OP(AddExternalChildren, void(int32_t, int32_t, int16_t), "ParentID", "StartDate",
             "NumExternal");
  QB_SOAP_OP(SetAMEPOther, void(int32_t, bool), "ParentID", "AMEPOther");
  QB_SOAP_OP(SetServiceSCCB, void(int32_t, bool), "ParentID", "ServiceSCCB");
  // Set per parent, although the JFA operations above work per child.
  QB_SOAP_OP(SetRequestJFA, void(int32_t, bool), "ParentID", "RequestJFA");
  QB_SOAP_OP(SetIndigenousStatus, void(int32_t, int32_t), "ChildID", "IndigenousStatus");
  // The value comes before its date, both as int32_t; SetSpecialNeeds follows the same order,
  // while SetIndigenousStatus has no date.
  QB_SOAP_OP(SetDisability, void(int32_t, int32_t, int32_t), "ChildID", "Disability",
             "DisabilityDate");
  QB_SOAP_OP(SetSpecialNeeds, void(int32_t, int32_t, int32_t), "ChildID", "SpecialNeeds",
             "SpecialNeedsDate");
  // not called by the client
  QB_SOAP_OP(SetStartingPct, void(int32_t, soap::Decimal), "ParentID", "StartingPct");
  // The percentage is text here, but a soap::Decimal in SetStartingPct.
  QB_SOAP_OP(SetDefaultPct, void(int32_t, std::string), "ParentID", "DefaultPct");
  QB_SOAP_OP(UnmarkedRolls, int32_t(int32_t), "WeekEnd");
  QB_SOAP_OP(DeleteInvoice, void(int32_t), "InvoiceNo");
  QB_SOAP_OP(CancelAttRec, void(int32_t), "RecordNo");
  QB_SOAP_OP(DeleteChild, void(int32_t), "ChildID");
  QB_SOAP_OP(DeleteParent, void(int32_t), "ParentID");
  // 94-byte records
  QB_SOAP_OP(GetAgedDebt, std::string(int32_t), "DebtDate");
  // 102-byte records
  QB_SOAP_OP(GetEstDebt, std::string(int32_t), "WeekEnd");
  // 126-byte records
  QB_SOAP_OP(GetPaymentAllocs, std::string(int32_t, int32_t), "FromTime", "ToTime");
  // not called by the client
  QB_SOAP_OP(CreateEzidebitPayments, int32_t(int32_t, int32_t, bool), "CloseDate", "DebitDate",
             "IncludeEstimates");
  QB_SOAP_OP(SetBackdatePass, void(int32_t), "BackDate");
  QB_SOAP_OP(GetBackdatePass, int32_t());
  // not called by the client
  QB_SOAP_OP(AddUser, void(std::string, std::string), "UserName", "EncrPassword");
  // not called by the client
  QB_SOAP_OP(GetUserServices, std::string(std::string, std::string), "Username", "EncrPassword");
  // not called by the client
  QB_SOAP_OP(SetUserServices, void(std::string, std::string, std::string), "Username",
             "EncrPassword", "Codes");
  QB_SOAP_OP(TransferAccount, void(MatchedFamilies), "Families");
  // not called by the client
  QB_SOAP_OP(MergeChildren, void(int32_t, int32_t), "ChildID1", "ChildID2");
  // Returns the vector itself, with no struct around it.
  QB_SOAP_OP(GetCCBRates, CCBRates());
  // The int32_t result has the type that DeleteISCarePeriod takes.
  QB_SOAP_OP(AddISCarePeriod, int32_t(ISCarePeriod), "CarerTimings");
  QB_SOAP_OP(DeleteISCarePeriod, void(int32_t), "ISCarePeriodID");
  QB_SOAP_OP(SetChildOtherField, int32_t(int32_t, std::string, std::string), "ChildID", "FieldName",
             "FieldValue");
  // StartDate stands between the two identifiers, and all three are int32_t, so check the order at
  // each call.
  QB_SOAP_OP(SetParentCategory, void(int32_t, int32_t, int32_t), "ParentID", "StartDate", "CatID");
  // compressed text
  QB_SOAP_OP(GetInvoiceMessage, std::string(int32_t, int32_t), "CloseDate", "FormatID");
  // compressed text
  QB_SOAP_OP(SetInvoiceMessage, void(int32_t, int32_t, std::string), "CloseDate", "FormatID",
             "InvMessage");
  // compressed text
  QB_SOAP_OP(GetChildWaitingNote, std::string(int32_t), "ChildWaitingID");
  // compressed text
  QB_SOAP_OP(SetChildWaitingNote, void(int32_t, std::string), "ChildWaitingID", "Note");
  // not called by the client
  QB_SOAP_OP(SetChildWaitingNoteText, void(int32_t, std::string), "ChildWaitingID", "NoteText");
  // Returns an int32_t, while the two role operations below return nothing and take a PersonID
  // inside their argument.
  QB_SOAP_OP(SaveStaffMember, int32_t(NewStaffMember), "StaffMember");
  QB_SOAP_OP(UpdateStaffRole, void(PersonnelUpdate), "NewRole");
  QB_SOAP_OP(AddServicePersonnel, void(PersonnelUpdate), "NewPerson");
  QB_SOAP_OP(AddOpProfile, int32_t(NewOpProfile), "OpProfile");
  QB_SOAP_OP(DeleteOpProfile, void(int32_t), "OpProfileID");
  // compressed text
  QB_SOAP_OP(GetAdditionalComment, std::string(int32_t), "CommentID");
  QB_SOAP_OP(UnsentOpProfileFundings, std::string());
  // Returns a plain vector of strings, as GetContactDescriptions does. The child field and option
  // name lists use the VyStringArray struct instead, so the two kinds of reply are not
  // interchangeable.
  QB_SOAP_OP(GetContactRelations, std::vector<std::string>());
  QB_SOAP_OP(GetContactDescriptions, std::vector<std::string>());
  QB_SOAP_OP(GetCustomerRelation, std::string(int32_t), "ParentID");
  QB_SOAP_OP(SetCustomerRelation, void(int32_t, std::string), "ParentID", "ParentReln");
  // One operation covers both adding and updating, with ContactID passed in and an int32_t
  // returned.
  QB_SOAP_OP(AddOrUpdateContact, int32_t(int32_t, int32_t, std::string, std::string), "ParentID",
             "ContactID", "ContactName", "Relationship");
  QB_SOAP_OP(SwapContactPrecedence, void(int32_t, int32_t), "ContactID1", "ContactID2");
  // Details are addressed by ContactID and Description text. DeleteContactDetail and
  // SwapContactDescripOrder use the same text and not the int32_t returned here, so the wording
  // has to match.
  QB_SOAP_OP(AddOrUpdateContactDetail, int32_t(int32_t, std::string, std::string), "ContactID",
             "Description", "Details");
  QB_SOAP_OP(SwapContactDescripOrder, void(int32_t, std::string, std::string), "ContactID",
             "Descrip1", "Descrip2");
  QB_SOAP_OP(DeleteContactDetail, void(int32_t, std::string), "ContactID", "Description");
  // not called by the client
  QB_SOAP_OP(UpdateEzidebitPayment, void(int32_t, EzidebitPayment), "PaymentNo", "PaymtFlds");
  // integer list text
  QB_SOAP_OP(GetInvoicesToSend, std::string());
  // integer list text
  QB_SOAP_OP(GetUnsentInvoiceErrors, std::string());
  QB_SOAP_OP(SetInvoiceToSend, void(int32_t), "InvoiceNo");
  // not called by the client
  QB_SOAP_OP(SetInvoiceSent, void(int32_t), "InvoiceNo");
  // not called by the client
  QB_SOAP_OP(SetInvoiceSendError, void(int32_t, std::string), "InvoiceNo", "EmailErrorMessage");
  // Takes one invoice number and returns text; GetUnsentInvoiceErrors gives a list of integers
  // instead.
  QB_SOAP_OP(GetInvoiceSendError, std::string(int32_t), "InvoiceNo");
  // Creates the note without its text, which goes through SetChildNoteText under a NoteID. Medical
  // and Priority are neighbouring bool arguments, so swapping them compiles.
  QB_SOAP_OP(AddChildNote, int32_t(int32_t, bool, bool, std::string), "ChildID", "Medical",
             "Priority", "Topic");
  QB_SOAP_OP(SetChildNoteText, void(int32_t, std::string), "NoteID", "NoteText");
  QB_SOAP_OP(GetChildNoteText, std::string(int32_t), "NoteID");
  // Returns int32_t and not bool, and SetChildBooleanOption takes its NewValue as int32_t too, so
  // do not narrow either to bool.
  QB_SOAP_OP(GetChildBooleanOption, int32_t(int32_t, int32_t), "ChildID", "OptionID");
  QB_SOAP_OP(SetChildBooleanOption, void(int32_t, int32_t, int32_t), "ChildID", "OptionID",
             "NewValue");
  // 6-byte records
  QB_SOAP_OP(GetChildrenBooleanOptions, std::string(int32_t, int32_t, std::string), "ParentID",
             "ChildID", "ChildIDs");
  // one name per item
  QB_SOAP_OP(GetChildOtherFieldNames, VyStringArray());
  // items of the form OptionID, "=", OptionName
  QB_SOAP_OP(GetChildBooleanOptionNames, VyStringArray());
  // not called by the client
  QB_SOAP_OP(GetCustomerCC, std::string(int32_t), "ParentID");
  // The flag is worded in the negative: passing true asks for a default of false.
  QB_SOAP_OP(AddChildBooleanOptionName, int32_t(std::string, bool), "OptionName", "DefaultToFalse");
  QB_SOAP_OP(DeleteChildBooleanOption, void(int32_t), "OptionID");
  // Returns nothing, so the reply gives the caller no number for the new payment.
  QB_SOAP_OP(AddPayment, void(VyNewPayment), "NewPayment");
  // Description and Amount are both strings, so amount text put in the third place is right and in
  // the second still compiles.
  QB_SOAP_OP(AddAdjustment, void(int32_t, std::string, std::string), "ParentID", "Description",
             "Amount");
  // JSON
  QB_SOAP_OP(GetCustomerGroups, std::string());
  // Takes only a name; members are set separately through SetCustomerGroupMembers.
  QB_SOAP_OP(AddCustomerGroup, int32_t(std::string), "wstrCustomerGroupName");
  // JSON
  QB_SOAP_OP(DeleteCustomerGroup, std::string(int32_t), "CustomerGroupID");
  // integer list text
  QB_SOAP_OP(GetCustomerGroupMembers, std::string(int32_t), "CustomerGroupID");
  // integer list text
  QB_SOAP_OP(SetCustomerGroupMembers, void(int32_t, std::string), "CustomerGroupID", "ParentIDs");
  // Takes no body or attachments. Those are added by SetEmailBody and AddEmailAttachment, which
  // need an EmailID, so the e-mail has to be created first.
  QB_SOAP_OP(CreateEmail, int32_t(std::string, int32_t, int32_t), "Subject", "RecipientID",
             "RecipientTypeID");
  QB_SOAP_OP(DeleteEmail, void(int32_t), "EmailID");
  // compressed text
  QB_SOAP_OP(SetEmailBody, void(int32_t, int32_t, std::string), "EmailID", "FormatID", "Base64");
  // compressed text
  QB_SOAP_OP(GetEmailBody, std::string(int32_t, int32_t), "EmailID", "FormatID");
  // JSON
  QB_SOAP_OP(GetEmailAttachments, std::string(int32_t), "EmailID");
  QB_SOAP_OP(AddEmailAttachment, void(int32_t, std::string), "EmailID", "FileName");
  // An attachment has no number of its own here; the same EmailID and FileName pair is used to add
  // and to delete it.
  QB_SOAP_OP(DeleteEmailAttachment, void(int32_t, std::string), "EmailID", "FileName");
  // 37-byte records
  QB_SOAP_OP(GetEnrolmentHistory, std::string(int32_t, int32_t, int32_t, int32_t), "LocationID",
             "CareType", "ChildID", "StartDate");
  // 96-byte records
  QB_SOAP_OP(GetAcctHistory, std::string(int32_t), "ParentID");
  // payload as of GetRecordset
  QB_SOAP_OP(GetContactSummary, std::string(int32_t), "ParentID");
  // payload as of GetRecordset
  QB_SOAP_OP(GetContactDetails, std::string(int32_t, int32_t), "ParentID", "ContactID");

  // Returns a reference to one shared const object. AllInterfaces() stores the address of its info
  // member, so a copy of the contract would have a different info address from the listed one.
  static const IVyDataServer& Get();
};

}  // namespace qb::contracts
