#include <gtest/gtest.h>

#include "filled_value.h"
#include "server/contracts/backup.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/downloader.h"
#include "server/contracts/report_services.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb::contracts {
namespace {

template <class T>
void ExpectTypedRoundTrip() {
  const TypeInfo& type = soap::Codec<T>::Type();
  SCOPED_TRACE(type.name);
  EXPECT_EQ(type.kind, Kind::Struct);
  EXPECT_EQ(std::string_view(type.name), T::kSoapName);
  int seed = 0;
  const Value filled = Filled(type, seed);
  const T typed = soap::Codec<T>::From(filled);
  EXPECT_EQ(soap::Codec<T>::To(typed), filled);
  EXPECT_FALSE(typed == T{});
}

template <class... T>
void ExpectTypedRoundTrips() {
  (ExpectTypedRoundTrip<T>(), ...);
}

TEST(TypedRoundTrip, EveryRemotableType) {
  ExpectTypedRoundTrips<
      DateTimeInts, CustomerInfo, CustomerInfo2, MatchedFamilies, MatchedPair, CCBRate,
      ISCarePeriod, NewStaffMember, PersonnelUpdate, NewOpProfile, OpProfileHours, EzidebitPayment,
      VyNewPayment, VyStringArray, VyEnrolKey, VyEnrolmentQuery, VyNewEnrolment, VyEnrolmentUpdate,
      VyMessageCriteria, VyRemittanceQuery, VyAttendanceQuery, VyCareVacanciesUpdate, VyVacancy,
      VyNewISCaseClaim, VyISCaseClaimQuery, VyISCaseQuery, VyApprovalQuery, VyNewServiceDetails,
      VyUpdateFeesHeader, VyUpdateFees, VyCPOFRQuery, VyISInnovativeCaseQuery,
      VyISInnovativeCaseClaimQuery, VyPeriod, VyTermDates, VyTermDatesArray, VyNewSessionType,
      VyMaxPeriodDates, VyFeeScaleDetails, VyFees, VyShortStayRec, VyWeeklyFee, VyNavSession,
      VyNavResult, ExtraCharge, VySessionExtChgs, SessionExtChg, BookingDates, SessionKey,
      ChildBookings, DebtRecSums, UnpaidUnmatchedAttRecsTotal, VyUnpaidUnmatchedAttRecsTotals,
      BackupResult, UpgradeDetails, Chunk>();
}

TEST(TypedRoundTrip, FieldOrderOfTypesTheClientRelies) {
  const auto names = [](const TypeInfo& t) {
    std::vector<std::string> out;
    for (const soap::FieldInfo& f : t.fields) {
      out.push_back(f.name);
    }
    return out;
  };
  EXPECT_EQ(names(soap::Codec<CustomerInfo2>::Type()),
            (std::vector<std::string>{"ParentID", "MaxIssueLT", "ReceiptTo", "Debt"}));
  EXPECT_EQ(names(soap::Codec<VyNavResult>::Type()),
            (std::vector<std::string>{"HasResult", "NavSession"}));
  EXPECT_EQ(names(soap::Codec<ChildBookings>::Type()),
            (std::vector<std::string>{"AddBkgs", "UpdateBkgs", "AddWaiting", "DelWaiting"}));
  EXPECT_EQ(soap::Codec<VyFeeScaleDetails>::Type().fields.at(7).type->kind, Kind::Decimal);
  EXPECT_EQ(soap::Codec<VyFeeScaleDetails>::Type().fields.at(5).type->kind, Kind::UnsignedByte);
  EXPECT_EQ(soap::Codec<VyStringArray>::Type().ns, "urn:VySoapClasses");
  EXPECT_EQ(soap::Codec<VyPeriod>::Type().ns, "urn:SessionServicesIntf");
  EXPECT_EQ(soap::Codec<Chunk>::Type().ns, "urn:DownloaderIntf");
}

// Hands each request to the server half of the same operation, as the data
// server does, and returns its reply.
class LoopbackTransport : public soap::Transport {
 public:
  std::function<std::string(const soap::Request&)> serve;
  std::string Send(const soap::HttpCall& call) override {
    const soap::Request request = soap::ReadRequest(call.body);
    EXPECT_EQ(request.Namespace(), call.target->ns);
    EXPECT_EQ(request.Operation(), call.operation);
    return serve(request);
  }
};

TEST(TypedRoundTrip, FeeScheduleThroughBothHalves) {
  const ISessionServices& s = ISessionServices::Get();
  VyFeeScaleDetails fs;
  fs.SessTypeID = 7;
  fs.EffectiveDate = 45123;
  fs.CareType = 4;
  fs.StdHours = soap::Decimal::FromCurrency(Currency::FromRaw(105000));
  fs.PermChild.Fees = {soap::Decimal{"95.5"}, soap::Decimal{"90"}};
  fs.ShortStays = {VyShortStayRec{soap::Decimal{"4.5"}, 2, VyFees{{soap::Decimal{"60"}}}}};
  fs.WeeklyFees = {VyWeeklyFee{1, 5, true, VyFees{{soap::Decimal{"400"}, soap::Decimal{"380"}}}}};
  LoopbackTransport t;
  VyFeeScaleDetails received;
  t.serve = [&](const soap::Request& r) {
    EXPECT_EQ(r.GetHeader(), (soap::Header{soap::HeaderKind::Service, "ABCDE", 42, ""}));
    received = std::get<0>(s.SaveFeeSchedule.ReadArguments(r));
    return s.SaveFeeSchedule.WriteReply({});
  };
  s.SaveFeeSchedule.Call(t, {"ABCDE", 42}, fs);
  EXPECT_EQ(received, fs);
  EXPECT_EQ(received.StdHours.text, "10.5");
}

TEST(TypedRoundTrip, ArraysOfStructsComeBack) {
  const IBookingServices& b = IBookingServices::Get();
  const ExtraCharges charges{{3, "Excursion", 45100, false}, {4, "Late fee", 0, true}};
  LoopbackTransport t;
  t.serve = [&](const soap::Request& r) {
    EXPECT_EQ(r.GetHeader().kind, soap::HeaderKind::ServiceSigned);
    return b.LoadExtraCharges.WriteReply(charges);
  };
  EXPECT_EQ(b.LoadExtraCharges.Call(t, {"ABCDE", 42}), charges);

  const IReportServices& rs = IReportServices::Get();
  const VyUnpaidUnmatchedAttRecsTotals totals{{{1, 4, "10.5", "0"}, {2, 1, "-3", "7.25"}}};
  t.serve = [&](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(rs.GetUnpaidAttRecsTotals.ReadArguments(r)), 45123);
    return rs.GetUnpaidAttRecsTotals.WriteReply(totals);
  };
  EXPECT_EQ(rs.GetUnpaidAttRecsTotals.Call(t, {"ABCDE", 42}, 45123), totals);

  // An empty array is an empty list, not a failure.
  t.serve = [&](const soap::Request&) { return b.LoadExtraCharges.WriteReply({}); };
  EXPECT_TRUE(b.LoadExtraCharges.Call(t, {"ABCDE", 42}).empty());
}

TEST(TypedRoundTrip, NavigationWithoutResult) {
  const ISessionServices& s = ISessionServices::Get();
  LoopbackTransport t;
  t.serve = [&](const soap::Request& r) {
    const auto [date, type] = s.FindNextSession.ReadArguments(r);
    EXPECT_EQ(date, 45123);
    EXPECT_EQ(type, 7);
    return s.FindNextSession.WriteReply(VyNavResult{});
  };
  const VyNavResult nav = s.FindNextSession.Call(t, {"ABCDE", 42}, 45123, 7);
  EXPECT_FALSE(nav.HasResult);
  EXPECT_EQ(nav.NavSession, VyNavSession{});
}

}  // namespace
}  // namespace qb::contracts
