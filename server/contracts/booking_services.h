/*
 * Describes a SOAP service as C++ types: structures list their fields for the SOAP layer through
 * QB_SOAP_STRUCT, and QB_SOAP_OP ties each operation's signature to its parameter names. Callers
 * reach the operations through the shared constant object from Get. The names follow the order of
 * the signature's arguments, so both have to be changed together. Lists of children travel as a
 * vector in some operations and as one string in others.
 */
#pragma once
// IBookingServices: bookings and extra charges. Its ServiceHeader carries an
// always empty Signature.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct ExtraCharge {
  int32_t ChargeTypeID = 0;
  std::string ChgDesc;
  int32_t LastUse = 0;
  bool HideInList = false;
  QB_SOAP_STRUCT(ExtraCharge, kBookingServicesTypes, ChargeTypeID, ChgDesc, LastUse, HideInList);
};

// Amount is text here, while AddExtraCharges takes a soap::Decimal, so the two are not
// interchangeable.
struct SessionExtChg {
  int32_t ChildID = 0;
  int32_t ChargeID = 0;
  std::string Amount;
  QB_SOAP_STRUCT(SessionExtChg, kBookingServicesTypes, ChildID, ChargeID, Amount);
};

using SessionExtChgs = std::vector<SessionExtChg>;

// Wraps the list so that it travels as one structure: LoadSessionExtChgs returns it and
// DeleteSessionExtraCharges takes it.
struct VySessionExtChgs {
  SessionExtChgs Charges;
  QB_SOAP_STRUCT(VySessionExtChgs, kBookingServicesTypes, Charges);
};

struct BookingDates {
  std::string Waiting;
  std::string Permnt;
  std::string Casual;
  QB_SOAP_STRUCT(BookingDates, kBookingServicesTypes, Waiting, Permnt, Casual);
};

// Date and session type together identify a session. GetClashingSessionsForChild returns one such
// key, so it can report a single clash at most.
struct SessionKey {
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  QB_SOAP_STRUCT(SessionKey, kBookingServicesTypes, SessionDate, SessTypeID);
};

// Goes to the server in one AddChildBookings call. The four lists are all strings, so the compiler
// does not notice when one is put in another's place.
struct ChildBookings {
  std::string AddBkgs;
  std::string UpdateBkgs;
  std::string AddWaiting;
  std::string DelWaiting;
  QB_SOAP_STRUCT(ChildBookings, kBookingServicesTypes, AddBkgs, UpdateBkgs, AddWaiting, DelWaiting);
};

using ExtraCharges = std::vector<ExtraCharge>;

struct IBookingServices {
  // Declared before the operations, so it is constructed before them. ServiceSigned sets this
  // contract's header apart from the plain Service kind that IBackup uses.
  soap::InterfaceInfo info{"IBookingServices", std::string(kBookingServicesOps),
                           std::string(kBookingServicesTypes), soap::HeaderKind::ServiceSigned};

  // The answer is a string and not a bool, so a caller has to look at the text.
  QB_SOAP_OP(MaxAttendExceeded, std::string(int32_t, int32_t, int32_t), "SessionDate", "SessTypeID",
             "Proposed");
  // not called by the client
  QB_SOAP_OP(AddBookings, void(int32_t, int32_t, std::vector<int32_t>), "SessionDate", "SessTypeID",
             "ChildIDs");
  QB_SOAP_OP(LoadExtraCharges, ExtraCharges());
  // not called by the client
  QB_SOAP_OP(AddExtraCharges, void(int32_t, int32_t, int32_t, soap::Decimal, std::vector<int32_t>),
             "SessionDate", "SessTypeID", "ChargeTypeID", "Amount", "ChildIDs");
  QB_SOAP_OP(AddChildExtraCharges, void(int32_t, int32_t, int32_t, std::string, std::string),
             "ChildID", "SessTypeID", "ChargeID", "Amount", "SessionDates");
  QB_SOAP_OP(GetSessionName, std::string(int32_t), "SessTypeID");
  QB_SOAP_OP(DeleteSessionExtraCharges, void(int32_t, int32_t, VySessionExtChgs), "SessionDate",
             "SessTypeID", "ChargeDetails");
  QB_SOAP_OP(DeleteChildExtraCharges, void(int32_t, int32_t, int32_t, std::string), "ChildID",
             "SessTypeID", "ChargeID", "SessionDates");
  QB_SOAP_OP(AddNewChargeType, int32_t(std::string), "ChargeName");
  // NewSettings and ChildIDs are both strings: swapped arguments would still compile.
  QB_SOAP_OP(UpdateBookingDetails, void(int32_t, int32_t, std::string, std::string), "SessionDate",
             "SessTypeID", "NewSettings", "ChildIDs");
  QB_SOAP_OP(DeleteBooking, void(int32_t, int32_t, int32_t), "SessionDate", "SessTypeID",
             "ChildID");
  // not called by the client
  QB_SOAP_OP(DeleteBookings, void(int32_t, int32_t, std::vector<int32_t>), "SessionDate",
             "SessTypeID", "ChildIDs");
  // The lng and byt prefixes are part of the names handed to the SOAP layer, so they cannot be
  // tidied to match the other operations without changing the request.
  QB_SOAP_OP(NonAttCharged, bool(int32_t, int32_t, uint8_t), "SessionDate", "lngSessTypeID",
             "bytStatus");
  QB_SOAP_OP(AverageAttendance, int32_t(int32_t, int32_t), "SessionDate", "SessTypeID");
  QB_SOAP_OP(GetChildBookingDates, BookingDates(int32_t, int32_t, int32_t, int32_t), "ChildID",
             "SessTypeID", "FromDate", "ToDate");
  QB_SOAP_OP(GetClashingSessionsForChild,
             SessionKey(int32_t, int32_t, int32_t, int32_t, std::string), "ChildID", "SessTypeID",
             "StartTime", "EndTime", "SessionDates");
  QB_SOAP_OP(AddChildBookings, void(int32_t, int32_t, int32_t, int32_t, int32_t, ChildBookings),
             "ChildID", "SessTypeID", "FromTime", "ToTime", "BkgType", "ChildBkgs");
  QB_SOAP_OP(DeleteChildBookings, void(int32_t, int32_t, std::string, std::string), "ChildID",
             "SessTypeID", "DelBkgs", "DelWaiting");
  QB_SOAP_OP(HasOtherBookings, std::string(int32_t, int32_t, std::string), "ChildID", "SessionDate",
             "ClashSessTypes");
  // The session type comes before the date here, the reverse of operations such as
  // AverageAttendance. Both are int32_t, so the compiler does not catch a swap.
  QB_SOAP_OP(SessLastModified, int32_t(int32_t, int32_t), "SessTypeID", "SessionDate");
  QB_SOAP_OP(FundingPlacesReached, std::string(int32_t, int32_t, int32_t), "SessTypeID",
             "StartDate", "EndDate");
  QB_SOAP_OP(AddSessionBookings, void(int32_t, int32_t, std::string), "SessionDate", "SessTypeID",
             "ChildIDs");
  QB_SOAP_OP(AddSessionExtraCharges, void(int32_t, int32_t, int32_t, std::string, std::string),
             "SessionDate", "SessTypeID", "ChargeTypeID", "Amount", "ChildIDs");
  QB_SOAP_OP(LoadSessionExtChgs, VySessionExtChgs(int32_t, int32_t), "SessionDate", "SessTypeID");
  QB_SOAP_OP(DeleteSessionBookings, void(int32_t, int32_t, std::string), "SessionDate",
             "SessTypeID", "ChildIDs");

  static const IBookingServices& Get();
};

}  // namespace qb::contracts
