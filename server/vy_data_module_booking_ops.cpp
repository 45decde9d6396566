// The gateway's operations on IBookingServices.

#include "core/text_helpers.h"
#include "platform/rtl/currency_text.h"
#include "server/contracts/booking_services.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "server/wire_texts.h"

namespace qb {

namespace {

const contracts::IBookingServices& Bookings() {
  return contracts::IBookingServices::Get();
}

std::string RangeTextOrEmpty(const TIntegerList* list) {
  return list ? list->RangeText() : std::string();
}

constexpr int kChgDescLength = 23;

}  // namespace

std::string TVyDataModule::MaxAttendExceeded(int32_t sessionDate, int32_t sessTypeID,
                                             int32_t proposed) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().MaxAttendExceeded, sessionDate, sessTypeID,
                                    proposed);
}

int32_t TVyDataModule::AverageAttendance(int32_t sessionDate, int32_t sessTypeID) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().AverageAttendance, sessionDate, sessTypeID);
}

bool TVyDataModule::NonAttCharged(int32_t sessionDate, int32_t sessTypeID, uint8_t status) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().NonAttCharged, sessionDate, sessTypeID, status);
}

int32_t TVyDataModule::SessLastModified(int32_t sessTypeID, int32_t sessionDate) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().SessLastModified, sessTypeID, sessionDate);
}

std::string TVyDataModule::GetSessionName(int32_t sessTypeID) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().GetSessionName, sessTypeID);
}

void TVyDataModule::AddSessionBookings(int32_t sessionDate, int32_t sessTypeID,
                                       const TIntegerList& childIDs) {
  const std::string ids = childIDs.GetCommaText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().AddSessionBookings, sessionDate, sessTypeID, ids);
}

void TVyDataModule::DeleteSessionBookings(int32_t sessionDate, int32_t sessTypeID,
                                          const TIntegerList& childIDs) {
  const std::string ids = childIDs.GetCommaText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().DeleteSessionBookings, sessionDate, sessTypeID, ids);
}

void TVyDataModule::DeleteBooking(int32_t sessionDate, int32_t sessTypeID, int32_t childID) {
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().DeleteBooking, sessionDate, sessTypeID, childID);
}

void TVyDataModule::UpdateBookingDetails(int32_t sessionDate, int32_t sessTypeID,
                                         const std::string& settings,
                                         const TIntegerList& childIDs) {
  const std::string ids = childIDs.GetCommaText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().UpdateBookingDetails, sessionDate, sessTypeID, settings,
                             ids);
}

void TVyDataModule::GetChildBookingDates(int32_t childID, int32_t sessTypeID, int32_t fromDate,
                                         int32_t toDate, const TChildBookingDates& dates) {
  contracts::BookingDates reply;
  {
    std::lock_guard<std::mutex> lock(BookingLock);
    reply = GetIBookingServices().Call(Bookings().GetChildBookingDates, childID, sessTypeID,
                                       fromDate, toDate);
  }
  dates.Waiting.AddRangeText(reply.Waiting);
  dates.Permnt.AddRangeText(reply.Permnt);
  dates.Casual.AddRangeText(reply.Casual);
}

void TVyDataModule::AddChildBookings(int32_t childID, int32_t sessTypeID, int32_t fromTime,
                                     int32_t toTime, int32_t bkgType,
                                     const TChildBookingLists& lists) {
  const contracts::ChildBookings bookings{
      RangeTextOrEmpty(lists.AddBkgs), RangeTextOrEmpty(lists.UpdateBkgs),
      RangeTextOrEmpty(lists.AddWaiting), RangeTextOrEmpty(lists.DelWaiting)};
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().AddChildBookings, childID, sessTypeID, fromTime, toTime,
                             bkgType, bookings);
}

void TVyDataModule::DeleteChildBookings(int32_t childID, int32_t sessTypeID,
                                        const TIntegerList& bookings, const TIntegerList& waiting) {
  const std::string bookingText = bookings.RangeText();
  const std::string waitingText = waiting.RangeText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().DeleteChildBookings, childID, sessTypeID, bookingText,
                             waitingText);
}

void TVyDataModule::GetClashingSessionsForChild(int32_t childID, int32_t sessTypeID,
                                                int32_t startTime, int32_t endTime,
                                                const TIntegerList& dates, TSessionKey& key) {
  const std::string text = dates.RangeText();
  contracts::SessionKey reply;
  {
    std::lock_guard<std::mutex> lock(BookingLock);
    reply = GetIBookingServices().Call(Bookings().GetClashingSessionsForChild, childID, sessTypeID,
                                       startTime, endTime, text);
  }
  key.SessionDate = reply.SessionDate;
  key.SessTypeID = reply.SessTypeID;
}

std::string TVyDataModule::HasOtherBookings(int32_t childID, int32_t sessionDate,
                                            const TIntegerList& sessTypes) {
  const std::string text = sessTypes.GetCommaText();
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().HasOtherBookings, childID, sessionDate, text);
}

std::unique_ptr<TIntegerList> TVyDataModule::FundingPlacesReached(int32_t sessTypeID,
                                                                  int32_t startDate,
                                                                  int32_t endDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(BookingLock);
    text =
        GetIBookingServices().Call(Bookings().FundingPlacesReached, sessTypeID, startDate, endDate);
  }
  return IntegerListFromRanges(text, TListOrder::Kept);
}

void TVyDataModule::LoadExtraCharges(TExtChgsList& list) {
  contracts::ExtraCharges reply;
  {
    std::lock_guard<std::mutex> lock(BookingLock);
    reply = GetIBookingServices().Call(Bookings().LoadExtraCharges);
  }
  for (const contracts::ExtraCharge& c : reply) {
    list.Add(std::make_unique<TExtraCharge>(TExtraCharge{
        c.ChargeTypeID, CutToChars(c.ChgDesc, kChgDescLength), c.LastUse, c.HideInList}));
  }
}

int32_t TVyDataModule::AddNewChargeType(const std::string& chargeName) {
  std::lock_guard<std::mutex> lock(BookingLock);
  return GetIBookingServices().Call(Bookings().AddNewChargeType, chargeName);
}

void TVyDataModule::LoadSessionExtChgs(int32_t sessionDate, int32_t sessTypeID,
                                       TSessExtChgsList& list) {
  contracts::VySessionExtChgs reply;
  {
    std::lock_guard<std::mutex> lock(BookingLock);
    reply = GetIBookingServices().Call(Bookings().LoadSessionExtChgs, sessionDate, sessTypeID);
  }
  for (const contracts::SessionExtChg& c : reply.Charges) {
    list.Add(std::make_unique<TSessionExtraCharge>(
        TSessionExtraCharge{c.ChildID, c.ChargeID, MoneyFromText(c.Amount)}));
  }
}

void TVyDataModule::AddSessionExtraCharges(int32_t sessionDate, int32_t sessTypeID,
                                           int32_t chargeTypeID, Currency amount,
                                           const TIntegerList& childIDs) {
  const std::string amountText = CurrToStr(amount);
  const std::string ids = childIDs.GetCommaText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().AddSessionExtraCharges, sessionDate, sessTypeID,
                             chargeTypeID, amountText, ids);
}

void TVyDataModule::DeleteSessionExtraCharges(int32_t sessionDate, int32_t sessTypeID,
                                              const TSessExtChgsList& charges) {
  contracts::VySessionExtChgs details;
  for (const TSessionExtraCharge* c : charges) {
    details.Charges.push_back({c->ChildID, c->ChargeID, "0"});
  }
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().DeleteSessionExtraCharges, sessionDate, sessTypeID,
                             details);
}

void TVyDataModule::AddChildExtraCharges(int32_t childID, int32_t sessTypeID, int32_t chargeID,
                                         TIntegerList& sessionDates, Currency amount) {
  MakeSortedUnique(sessionDates);
  const std::string dates = sessionDates.RangeText();
  const std::string amountText = CurrToStr(amount);
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().AddChildExtraCharges, childID, sessTypeID, chargeID,
                             amountText, dates);
}

void TVyDataModule::DeleteChildExtraCharges(int32_t childID, int32_t sessTypeID, int32_t chargeID,
                                            TIntegerList& sessionDates) {
  MakeSortedUnique(sessionDates);
  const std::string dates = sessionDates.RangeText();
  std::lock_guard<std::mutex> lock(BookingLock);
  GetIBookingServices().Call(Bookings().DeleteChildExtraCharges, childID, sessTypeID, chargeID,
                             dates);
}

}  // namespace qb
