/*
 * Checks how the gateway's booking calls are turned into requests to IBookingServices and how the
 * replies are turned back, with scripted handlers in place of a real server. A test first
 * registers a handler under each operation's name; the handler reads the arguments through the
 * contract, compares them and writes a fixed reply. The test then makes the calls and checks the
 * results, the recorded calls and that no lock fault was counted. Handlers have to be registered
 * before the gateway is called.
 */
#include <gtest/gtest.h>

#include "server/contracts/booking_services.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "service_ops_fixture.h"

namespace qb {
namespace {

using test::ListOf;
using test::Money;
using test::ServiceOpsFixture;
namespace c = contracts;

const c::IBookingServices& B() {
  return c::IBookingServices::Get();
}

TEST(BookingOpsTest, SessionFiguresAndBookings) {
  ServiceOpsFixture f;
  // Names the lock the booking calls are expected to use; the LockFaults() check at the end must
  // then come to zero.
  f.ExpectLock(&f.Gateway().BookingLock);
  f.On("MaxAttendExceeded", [](const soap::Request& r) {
    EXPECT_EQ(B().MaxAttendExceeded.ReadArguments(r), std::make_tuple(45001, 5, 31));
    return B().MaxAttendExceeded.WriteReply("Maximum of 30 exceeded");
  });
  f.On("AverageAttendance", [](const soap::Request& r) {
    EXPECT_EQ(B().AverageAttendance.ReadArguments(r), std::make_tuple(45001, 5));
    return B().AverageAttendance.WriteReply(17);
  });
  f.On("NonAttCharged", [](const soap::Request& r) {
    EXPECT_EQ(B().NonAttCharged.ReadArguments(r), std::make_tuple(45001, 5, uint8_t{3}));
    return B().NonAttCharged.WriteReply(true);
  });
  f.On("SessLastModified", [](const soap::Request& r) {
    // The type comes before the date here, while the neighbouring operations send the date first.
    // Both are integers, so this comparison is what catches a swap.
    EXPECT_EQ(B().SessLastModified.ReadArguments(r), std::make_tuple(5, 45001));
    return B().SessLastModified.WriteReply(123456);
  });
  f.On("GetSessionName", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(B().GetSessionName.ReadArguments(r)), 5);
    return B().GetSessionName.WriteReply("Vacation Care");
  });
  f.On("AddSessionBookings", [](const soap::Request& r) {
    // The children go out as "12, 4, 9", the order the caller gave, because the list was made
    // without sorting.
    EXPECT_EQ(B().AddSessionBookings.ReadArguments(r),
              std::make_tuple(45001, 5, std::string("12, 4, 9")));
    return B().AddSessionBookings.WriteReply({});
  });
  f.On("DeleteSessionBookings", [](const soap::Request& r) {
    EXPECT_EQ(B().DeleteSessionBookings.ReadArguments(r),
              std::make_tuple(45001, 5, std::string("4")));
    return B().DeleteSessionBookings.WriteReply({});
  });
  f.On("DeleteBooking", [](const soap::Request& r) {
    EXPECT_EQ(B().DeleteBooking.ReadArguments(r), std::make_tuple(45001, 5, 9));
    return B().DeleteBooking.WriteReply({});
  });
  f.On("UpdateBookingDetails", [](const soap::Request& r) {
    EXPECT_EQ(B().UpdateBookingDetails.ReadArguments(r),
              std::make_tuple(45001, 5, std::string("BkgType=2"), std::string("4, 9")));
    return B().UpdateBookingDetails.WriteReply({});
  });
  f.On("HasOtherBookings", [](const soap::Request& r) {
    EXPECT_EQ(B().HasOtherBookings.ReadArguments(r),
              std::make_tuple(9, 45001, std::string("6, 2")));
    return B().HasOtherBookings.WriteReply("Booked in Before School");
  });
  f.On("FundingPlacesReached", [](const soap::Request& r) {
    EXPECT_EQ(B().FundingPlacesReached.ReadArguments(r), std::make_tuple(5, 45000, 45100));
    // The reply may hold ranges. It is expanded to 45010, 45011, 45003 and keeps the order it came
    // in, with no sorting.
    return B().FundingPlacesReached.WriteReply("45010..45011, 45003");
  });
  f.On("AddNewChargeType", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(B().AddNewChargeType.ReadArguments(r)), "Excursion");
    return B().AddNewChargeType.WriteReply(14);
  });

  TVyDataModule& gw = f.Gateway();
  EXPECT_EQ(gw.MaxAttendExceeded(45001, 5, 31), "Maximum of 30 exceeded");
  EXPECT_EQ(gw.AverageAttendance(45001, 5), 17);
  EXPECT_TRUE(gw.NonAttCharged(45001, 5, 3));
  EXPECT_EQ(gw.SessLastModified(5, 45001), 123456);
  EXPECT_EQ(gw.GetSessionName(5), "Vacation Care");
  gw.AddSessionBookings(45001, 5, *ListOf({12, 4, 9}, false));
  gw.DeleteSessionBookings(45001, 5, *ListOf({4}));
  gw.DeleteBooking(45001, 5, 9);
  gw.UpdateBookingDetails(45001, 5, "BkgType=2", *ListOf({4, 9}));
  EXPECT_EQ(gw.HasOtherBookings(9, 45001, *ListOf({6, 2}, false)), "Booked in Before School");
  EXPECT_EQ(gw.FundingPlacesReached(5, 45000, 45100)->GetCommaText(), "45010, 45011, 45003");
  EXPECT_EQ(gw.AddNewChargeType("Excursion"), 14);
  const auto calls = f.Calls();
  // Twelve handlers and twelve calls, one for each, so nothing was sent twice or left out.
  ASSERT_EQ(calls.size(), 12u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.path, "/soap/IBookingServices");
  }
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(BookingOpsTest, ChildBookingsGoAndComeAsRangeText) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().BookingLock);
  f.On("GetChildBookingDates", [](const soap::Request& r) {
    EXPECT_EQ(B().GetChildBookingDates.ReadArguments(r), std::make_tuple(9, 5, 45000, 45100));
    // The three texts stand for waiting, permanent and casual dates, in the order of the lists
    // passed in. The empty third leaves its list empty.
    return B().GetChildBookingDates.WriteReply(c::BookingDates{"45003", "45005..45007", ""});
  });
  f.On("AddChildBookings", [](const soap::Request& r) {
    // Consecutive dates are folded into a range, so 45001, 45002 and 45003 travel as
    // "45001..45003". The two null lists of the call arrive as empty texts.
    EXPECT_EQ(
        B().AddChildBookings.ReadArguments(r),
        std::make_tuple(9, 5, 28800, 43200, 2, c::ChildBookings{"45001..45003", "", "45010", ""}));
    return B().AddChildBookings.WriteReply({});
  });
  f.On("DeleteChildBookings", [](const soap::Request& r) {
    EXPECT_EQ(B().DeleteChildBookings.ReadArguments(r),
              std::make_tuple(9, 5, std::string("45001, 45003"), std::string("")));
    return B().DeleteChildBookings.WriteReply({});
  });
  f.On("GetClashingSessionsForChild", [](const soap::Request& r) {
    EXPECT_EQ(B().GetClashingSessionsForChild.ReadArguments(r),
              std::make_tuple(9, 5, 28800, 43200, std::string("45001..45002")));
    return B().GetClashingSessionsForChild.WriteReply(c::SessionKey{45002, 6});
  });

  TVyDataModule& gw = f.Gateway();
  TIntegerList waiting, permnt, casual;
  // Put in beforehand to show that dates are added to the caller's list: the 1 is still there in
  // front of 45005 to 45007.
  permnt.Add(1);
  gw.GetChildBookingDates(9, 5, 45000, 45100, TChildBookingDates{waiting, permnt, casual});
  EXPECT_EQ(waiting.GetCommaText(), "45003");
  EXPECT_EQ(permnt.GetCommaText(), "1, 45005, 45006, 45007");
  EXPECT_EQ(casual.Count(), 0);

  const auto add = ListOf({45003, 45001, 45002});
  const auto addWaiting = ListOf({45010});
  gw.AddChildBookings(9, 5, 28800, 43200, 2,
                      TChildBookingLists{add.get(), nullptr, addWaiting.get(), nullptr});
  // 45001 and 45003 are not neighbours, so they are sent as two numbers and not as a range. The
  // empty list arrives as an empty text.
  gw.DeleteChildBookings(9, 5, *ListOf({45003, 45001}), *ListOf({}));
  TSessionKey key;
  gw.GetClashingSessionsForChild(9, 5, 28800, 43200, *ListOf({45001, 45002}), key);
  EXPECT_EQ(key.SessionDate, 45002);
  EXPECT_EQ(key.SessTypeID, 6);

  // Forgets the earlier calls, so the check below sees just what the refused call might have sent.
  f.ClearCalls();
  const auto unsorted = ListOf({2, 1}, false);
  // An unsorted date list is refused with an exception before any request goes out; the order 2, 1
  // is enough to cause it.
  EXPECT_THROW(gw.AddChildBookings(9, 5, 0, 0, 1, TChildBookingLists{nullptr, unsorted.get()}),
               Exception);
  EXPECT_TRUE(f.Calls().empty());
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(BookingOpsTest, ExtraChargesGoWithMoneyTextAndSortedDates) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().BookingLock);
  f.On("AddSessionExtraCharges", [](const soap::Request& r) {
    // Money travels as text without trailing zeros, so 12.5 is "12.5". The child list keeps its
    // order "9, 4", unlike the date lists further down.
    EXPECT_EQ(B().AddSessionExtraCharges.ReadArguments(r),
              std::make_tuple(45001, 5, 14, std::string("12.5"), std::string("9, 4")));
    return B().AddSessionExtraCharges.WriteReply({});
  });
  f.On("DeleteSessionExtraCharges", [](const soap::Request& r) {
    const auto [date, type, details] = B().DeleteSessionExtraCharges.ReadArguments(r);
    EXPECT_EQ(date, 45001);
    EXPECT_EQ(type, 5);
    // The amounts are sent as "0" although the caller's charges held 12.5 and 3: a deletion passes
    // on the child and the charge but not the money.
    EXPECT_EQ(details.Charges, (c::SessionExtChgs{{4, 14, "0"}, {9, 2, "0"}}));
    return B().DeleteSessionExtraCharges.WriteReply({});
  });
  f.On("AddChildExtraCharges", [](const soap::Request& r) {
    // The raw value -30001 counts ten-thousandths, which makes -3.0001 with all four decimals
    // kept. The doubled 45001 is gone, and the three dates left form one range.
    EXPECT_EQ(B().AddChildExtraCharges.ReadArguments(r),
              std::make_tuple(9, 5, 14, std::string("-3.0001"), std::string("45001..45003")));
    return B().AddChildExtraCharges.WriteReply({});
  });
  f.On("DeleteChildExtraCharges", [](const soap::Request& r) {
    EXPECT_EQ(B().DeleteChildExtraCharges.ReadArguments(r),
              std::make_tuple(9, 5, 14, std::string("45001, 45005")));
    return B().DeleteChildExtraCharges.WriteReply({});
  });

  TVyDataModule& gw = f.Gateway();
  gw.AddSessionExtraCharges(45001, 5, 14, Money(12.5), *ListOf({9, 4}, false));
  TSessExtChgsList charges;
  charges.Add(std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{4, 14, Money(12.5)}));
  charges.Add(std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{9, 2, Money(3)}));
  gw.DeleteSessionExtraCharges(45001, 5, charges);
  // The caller's list is made sorted and unique first, and stays so.
  const auto dates = ListOf({45003, 45001, 45002, 45001}, false);
  gw.AddChildExtraCharges(9, 5, 14, *dates, Currency::FromRaw(-30001));
  // The call changes the caller's own list, so code that needs the original order or duplicates
  // has to keep a copy.
  EXPECT_TRUE(dates->Sorted());
  EXPECT_TRUE(dates->Unique());
  EXPECT_EQ(dates->GetCommaText(), "45001, 45002, 45003");
  const auto toDelete = ListOf({45005, 45001, 45005}, false);
  gw.DeleteChildExtraCharges(9, 5, 14, *toDelete);
  // The deletion treats its list the same way: 45005, 45001, 45005 becomes two sorted dates, which
  // is also the text the handler received.
  EXPECT_EQ(toDelete->GetCommaText(), "45001, 45005");
  EXPECT_EQ(f.Calls().size(), 4u);
  EXPECT_EQ(f.LockFaults(), 0);
}

}  // namespace
}  // namespace qb
