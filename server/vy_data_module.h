#pragma once
// The data gateway: the one object through which the program reaches the data
// server. It keeps the session, the selected service, the connection
// settings and the current customer and child; it serialises calls per
// interface and offers one typed operation per server operation used.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/short_string_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_time.h"
#include "platform/soap/soap_header.h"
#include "platform/soap/transport.h"
#include "server/main_requests.h"

class QIODevice;

namespace qb {

class TIntegerList;
class TJSONRecordset;
class TORVWideStringList;
class TDebtList;
class TPaymtAllocsList;
class TCCBRates;
class TMatchedFamilies;
class TChildBooleanOptionsList;

// Records of the operations on the other services.
class Currency;
struct TTermDatesItem;
struct TNewSessionTypeRec;
struct TMaxPeriodDates;
struct TPeriodRec;
struct TFeeScheduleRec;
struct TSession;
struct TChildBookingDates;
struct TChildBookingLists;
struct TSessionKey;
struct TDebtRecSums;
struct TNewEnrolmentRec;
struct TEnrolmentQueryRec;
struct TEnrolmentKey;
struct TEnrolmentUpdateRec;
struct TMessageCriteria;
struct TRemittanceQueryRec;
struct TAttendanceQueryRec;
struct TCareVacanciesUpdate;
struct TNewISCaseClaim;
struct TQueryISCaseClaim;
struct TQueryISCase;
struct TQueryApproval;
struct TInnovativeCaseQueryRec;
struct TInnovativeCaseClaimQueryRec;
struct TServiceDetailsRec;
struct TUpdateFeesHeader;
struct TCPOFRQueryRec;
struct TBackupResultRec;
struct TUpgradeDetailsRec;
class TExtChgsList;
class TSessExtChgsList;
class TUnpaidUnmatchedAttRecsTotalsList;
class TEnrolmentHistoryList;
namespace InvHistList {
class TInvHistItem;
}
namespace AcctHist {
class TAcctHistoryList;
}

// One interface for one call: where requests go and the header values.
struct TServiceProxy {
  soap::Transport& transport;
  soap::HeaderValues header;

  template <class Op, class... A>
  decltype(auto) Call(const Op& op, A&&... args) const {
    return op.Call(transport, header, std::forward<A>(args)...);
  }
};

class TVyDataModule {
 public:
  TVyDataModule();
  TVyDataModule(const TVyDataModule&) = delete;
  TVyDataModule& operator=(const TVyDataModule&) = delete;
  // The concrete gateway runs DataModuleDestroy on destruction when the
  // owner has not (a failure then is lost).
  virtual ~TVyDataModule();

  // Connection settings, session and service. Worker threads read them
  // while the user interface may change them, hence the accessors.
  std::string DataID() const;
  std::string UserName() const;
  void SetUserName(std::string value);
  int32_t SessionID() const { return sessionID_.load(); }
  void SetSessionID(int32_t value) { sessionID_.store(value); }
  std::string ComputerID() const;
  void SetComputerID(std::string value);

  struct TConnectionSettings {
    std::string HostName = "127.0.0.1";
    uint16_t Port = 1024;
    bool SSL = false;
    std::string ProxyAddr;
    std::string ProxyUserName;
    std::string ProxyPassword;
    uint16_t ProxyPort = 8080;
  };
  TConnectionSettings Connection() const;

  // The customer page and the bookings page keep these up to date.
  std::atomic<int32_t> CurrParent{0};
  std::atomic<int32_t> CurrChild{0};

  std::mutex DataServerLock;
  std::mutex BookingLock;
  std::mutex SessionLock;
  std::mutex ReportLock;
  // The CCMS interface is used by two windows' threads at once; its
  // component must not serve two calls together.
  std::mutex CCMSLock;

  // Stores the current customer and child of the service and closes the
  // session. At shut-down; it lets a failure propagate, and runs only once.
  void DataModuleDestroy();

  // Switches the selected service; no server call.
  void SelectService(const std::string& newDataID);

  // Runs a SELECT; the recordset is open and read-only for the caller.
  std::unique_ptr<Recordset> GetRecordset(const std::string& sql);

  // Bytes per millisecond over the timed calls; 0 before any.
  float TransferRate() const;
  void AddTransfer(int32_t bytes, uint32_t millisecs);

  // Version-dependent operations.
  std::unique_ptr<Recordset> GetReceiptWklyChgs(int32_t parentID, int32_t recptFromLT,
                                                int32_t recptFromWeek, int32_t recptUpToLT,
                                                int32_t recptUpToWeek);
  std::unique_ptr<TShortStringList> GetChildBooleanOptionNames();

  void CloseSessionID();

  // ---- Main data service: session, service and server ----
  // Raises a fault when the session is no longer valid.
  void CheckUser();
  bool IsKeyUser();
  std::string GetServiceName();
  void SetServiceName(const std::string& name);
  int32_t GetAusState();
  int32_t ServerDate();
  int32_t ServerLongTime();
  TDateTime ServerLongTimeAsDateTime();
  void SetCustRefs();
  void SetCustRefsMakeNew();
  void SetBackdatePass(int32_t backDate);
  int32_t GetBackdatePass();

  // ---- Main data service: queries and statements ----
  int32_t ExecuteSQL(const std::string& sql);
  // The reply's Base64 lines, undecoded; not timed.
  std::unique_ptr<TShortStringList> GetRecordsetLines(const std::string& sql);
  // Null for an empty reply.
  std::unique_ptr<TJSONRecordset> GetJSONRecordset(const std::string& sql);
  std::unique_ptr<Recordset> GetContactSummary(int32_t parentID);
  std::unique_ptr<Recordset> GetContactDetails(int32_t parentID, int32_t contactID);

  // ---- Main data service: families and children ----
  int32_t AddCustomer(const std::string& familyName);
  int32_t AddChild(int32_t parentID, const std::string& firstName, const std::string& lastName);
  void DeleteParent(int32_t parentID);
  void DeleteChild(int32_t childID);
  void UpdateCustomerName(int32_t parentID, const std::string& newName, int32_t fieldNum);
  void UpdateCustomerCRN(int32_t parentID, const std::string& crn);
  // Sends 0 when dateIsEmpty, else the date rounded to a day number.
  void UpdateCustomerDOB(int32_t parentID, bool dateIsEmpty, TDateTime dob);
  void UpdateCustomerGender(int32_t parentID, const std::string& gender);
  void UpdateChildName(int32_t childID, const std::string& newName, int32_t fieldNum);
  void UpdateChildCRN(int32_t childID, const std::string& crn);
  void UpdateChildDOB(int32_t childID, bool dateIsEmpty, TDateTime dob);
  void UpdateChildGender(int32_t childID, const std::string& gender);
  // These add to the list; nothing is cleared.
  void GetActiveParents(TIntegerList& list);
  void GetAllParents(TIntegerList& list);
  void GetUnchargedParents(int32_t closeDate, TIntegerList& list);
  int32_t StoreNewParentCat(const std::string& description);
  void SetParentCategory(int32_t parentID, int32_t startDate, int32_t catID);
  void SetCustomerRelation(int32_t parentID, const std::string& relation);
  std::string GetCustomerRelation(int32_t parentID);
  void GetCustomerInfo2(int32_t parentID, TCustomerInfo2& info);
  void SetDefaultPct(int32_t parentID, float percentage);
  int32_t SetChildOtherField(int32_t childID, const std::string& fieldName,
                             const std::string& value);
  std::unique_ptr<TShortStringList> GetChildOtherFieldNames();
  void TransferAccount(const TMatchedFamilies& families);
  void SetAMEPOther(int32_t parentID, bool value);
  void SetServiceSCCB(int32_t parentID, bool value);
  void SetRequestJFA(int32_t parentID, bool value);
  void SetIndigenousStatus(int32_t childID, int32_t status);
  void SetDisability(int32_t childID, int32_t disability, int32_t disabilityDate);
  void SetSpecialNeeds(int32_t childID, int32_t specialNeeds, int32_t specialNeedsDate);
  void AddExternalChildren(int32_t parentID, int32_t startDate, int16_t count);
  int32_t AddSCCB(int32_t parentID, int32_t startDate, int32_t numWeeks,
                  const std::string& reasonCode);
  void DeleteSCCB(int32_t parentID, int32_t weekEnd);
  int32_t AddIncreaseHours(int32_t parentID, int32_t startDate, int32_t numWeeks,
                           const std::string& reasonCode);
  void DeleteIncreaseHours(int32_t parentID, int32_t weekEnd);
  void DeleteJFA(int32_t childID, int32_t locationID, int32_t careType, int32_t startDate);
  void AddJFAOverride(int32_t childID, int32_t locationID, int32_t careType, int32_t weekEnd,
                      int32_t jfaDays);
  void DeleteJFAOverride(int32_t childID, int32_t locationID, int32_t careType, int32_t weekEnd);
  std::unique_ptr<TCCBRates> GetCCBRates();

  // ---- Main data service: contacts, notes, options and waiting list ----
  std::unique_ptr<TShortStringList> GetContactRelations();
  std::unique_ptr<TShortStringList> GetContactDescriptions();
  int32_t AddOrUpdateContact(int32_t parentID, int32_t contactID, const std::string& name,
                             const std::string& relationship);
  int32_t AddOrUpdateContactDetail(int32_t contactID, const std::string& description,
                                   const std::string& details);
  void SwapContactPrecedence(int32_t contactID1, int32_t contactID2);
  void SwapContactDescripOrder(int32_t contactID, const std::string& descrip1,
                               const std::string& descrip2);
  void DeleteContactDetail(int32_t contactID, const std::string& description);
  int32_t AddChildNote(int32_t childID, bool medical, bool priority, const std::string& topic);
  void SetChildNoteText(int32_t noteID, const std::string& text);
  // Line ends as CR LF.
  std::string GetChildNoteText(int32_t noteID);
  int32_t GetChildBooleanOption(int32_t childID, int32_t optionID);
  void SetChildBooleanOption(int32_t childID, int32_t optionID, int32_t newValue);
  std::unique_ptr<TChildBooleanOptionsList> GetChildrenBooleanOptions(int32_t parentID,
                                                                      int32_t childID,
                                                                      const std::string& childIDs);
  int32_t AddChildBooleanOptionName(const std::string& optionName, bool defaultToFalse);
  void DeleteChildBooleanOption(int32_t optionID);
  std::string GetChildWaitingNote(int32_t childWaitingID);
  // The note goes trimmed; blanks only go as ''.
  void SetChildWaitingNote(int32_t childWaitingID, const std::string& note);

  // ---- Main data service: invoicing, receipting, payments and accounts ----
  std::string InitInvoicing(int32_t closeDate);
  bool PrepareOneInvoice(const std::string& invGlobals, int32_t parentID, int32_t closeDate,
                         bool overrideInterval, bool doReminder, bool prepareInv);
  void CloseInvoicing(const std::string& invGlobals);
  std::string InitReceipting(int32_t parentID);
  int32_t GetPaymentCount(const std::string& recptGlobals);
  void ReceiptPayment(const std::string& recptGlobals, int32_t paymentNo);
  void CloseReceipting(const std::string& recptGlobals);
  int32_t UnmarkedRolls(int32_t weekEnd);
  void DeleteInvoice(int32_t invoiceNo);
  void CancelAttRec(int32_t recordNo);
  void AddPayment(const TNewPayment& payment);
  void AddAdjustment(int32_t parentID, const std::string& description, Currency amount);
  void DeletePaymentLT(int32_t parentID, int32_t entryLT);
  void CancelParentReceiptsPaymtDate(int32_t parentID, int32_t datePaid, const std::string& reason);
  // Timed like GetRecordset.
  std::unique_ptr<TDebtList> GetAgedDebt(int32_t debtDate);
  // Items are TEstDebt.
  std::unique_ptr<TDebtList> GetEstDebt(int32_t weekEnd);
  std::unique_ptr<TPaymtAllocsList> GetPaymentAllocs(int32_t fromTime, int32_t toTime);
  std::string GetInvoiceMessage(int32_t closeDate, int32_t formatID);
  void SetInvoiceMessage(int32_t closeDate, int32_t formatID, const std::string& text);
  // Sorted and unique.
  std::unique_ptr<TIntegerList> GetInvoicesToSend();
  std::unique_ptr<TIntegerList> GetUnsentInvoiceErrors();
  void SetInvoiceToSend(int32_t invoiceNo);
  std::string GetInvoiceSendError(int32_t invoiceNo);

  // ---- Main data service: staff, profiles and inclusion support ----
  int32_t SaveStaffMember(const TNewStaffMember& member);
  void UpdateStaffRole(const TPersonnelUpdate& update);
  void AddServicePersonnel(const TPersonnelUpdate& update);
  int32_t AddOpProfile(const TNewOpProfile& profile);
  void DeleteOpProfile(int32_t opProfileID);
  std::string UnsentOpProfileFundings();
  std::string GetAdditionalComment(int32_t commentID);
  int32_t AddISCarePeriod(const TISCarePeriod& period);
  void DeleteISCarePeriod(int32_t isCarePeriodID);

  // ---- Main data service: customer groups and e-mails ----
  // Group names with their CustomerGroupID as Data, in reply order.
  std::unique_ptr<TORVWideStringList> GetCustomerGroups();
  int32_t AddCustomerGroup(const std::string& name);
  // The server's error text, '' when it has none.
  std::string DeleteCustomerGroup(int32_t customerGroupID);
  // Sorted and unique.
  std::unique_ptr<TIntegerList> GetCustomerGroupMembers(int32_t customerGroupID);
  void SetCustomerGroupMembers(int32_t customerGroupID, const std::string& parentIDs);
  int32_t CreateEmail(const std::string& subject, int32_t recipientID, int32_t recipientTypeID);
  void DeleteEmail(int32_t emailID);
  std::string GetEmailBody(int32_t emailID, int32_t formatID);
  void SetEmailBody(int32_t emailID, int32_t formatID, const std::string& text);
  // File names, sorted and unique.
  std::unique_ptr<TORVWideStringList> GetEmailAttachments(int32_t emailID);
  void AddEmailAttachment(int32_t emailID, const std::u16string& fileName);
  void DeleteEmailAttachment(int32_t emailID, const std::u16string& fileName);
  // ---- end of the main data service ----

  // The transport (one proxy per interface; each call builds the endpoint).
  virtual TServiceProxy GetIVyDataServer() = 0;
  virtual TServiceProxy GetIBookingServices() = 0;
  virtual TServiceProxy GetISessionServices() = 0;
  virtual TServiceProxy GetICCMSServices() = 0;
  virtual TServiceProxy GetIDownloader() = 0;
  virtual TServiceProxy GetIBackup() = 0;
  virtual TServiceProxy GetIReportServices() = 0;
  virtual int GetEdition() const = 0;
  virtual void LoadConnectionSettings() = 0;
  virtual void GetServices(TShortStringList& strings) = 0;
  virtual bool CheckServer() = 0;
  virtual bool DoConnectInet() = 0;
  virtual int32_t GetSessionID(const std::string& userName, const std::string& password,
                               const std::string& versionStr, const std::string& computerID) = 0;
  virtual std::string GetServerVersion() = 0;
  virtual std::string DownloadedServerVersion() = 0;

  // ---- Operations on the session, booking, report, CCMS, backup and
  // downloader services (records in server/service_records.h).

  // The history lists of the main data service, under DataServerLock.
  void GetAcctHistory(int32_t parentID, AcctHist::TAcctHistoryList& list);
  void GetEnrolmentHistory(int32_t locationID, int32_t careType, int32_t childID, int32_t startDate,
                           TEnrolmentHistoryList& list);

  // ISessionServices, under SessionLock.
  void SaveTermsList(char periodType, const std::vector<TTermDatesItem>& items);
  int32_t AddSessionType(const TNewSessionTypeRec& rec);
  int32_t AddNewLocation(const std::string& location, const std::string& siteAbbrev,
                         const std::string& postCode, const std::string& regCarerCRN,
                         int32_t siteType);
  void AddPresetPeriods(int32_t state, TMaxPeriodDates& dates);
  bool AddPresetPubHols(int32_t state, int32_t minStart);
  bool AddPublicHoliday(int32_t pubHolDate, const std::string& reason);
  void GetNewPresetTermDates(int32_t state, const TPeriodRec& period, bool inclusive,
                             std::vector<TTermDatesItem>& list);
  std::unique_ptr<TIntegerList> GetSessionDates(int32_t sessTypeID, int32_t startDate,
                                                int32_t endDate);
  std::unique_ptr<TIntegerList> GetRollsMarked(int32_t sessTypeID, int32_t startDate,
                                               int32_t endDate);
  std::unique_ptr<TIntegerList> GetPubHolDates(int32_t startDate, int32_t endDate);
  std::unique_ptr<TIntegerList> GetClashingSessions(int32_t sessionDate, int32_t sessTypeID,
                                                    int32_t startTime, int32_t endTime);
  std::unique_ptr<TIntegerList> GetReplacedSessions(int32_t sessionDate, int32_t sessTypeID,
                                                    int32_t locationID, int32_t startTime,
                                                    int32_t endTime);
  std::unique_ptr<TIntegerList> GetShortStayDurations(int32_t sessTypeID, int32_t startDate,
                                                      int32_t endDate);
  std::unique_ptr<TIntegerList> GetSessTypesForDate(int32_t sessionDate);
  void AddNewSessions(int32_t sessTypeID, const TIntegerList& dates);
  int32_t DeleteSessions(int32_t sessTypeID, const TIntegerList& dates);
  int32_t MoveBookings(int32_t sessionDate, int32_t sessTypeID, const TIntegerList& replaced);
  bool IsMultisite();
  void SaveFeeSchedule(const TFeeScheduleRec& rec);
  void DeleteFeeSchedule(int32_t sessTypeID, int32_t effectiveDate, int32_t catID);
  std::unique_ptr<TSession> FindSession(int32_t sessionDate, int32_t sessTypeID);
  // nullptr when there is no such session.
  std::unique_ptr<TSession> FindNextSession(int32_t sessionDate, int32_t sessTypeID);
  std::unique_ptr<TSession> FindPrevSession(int32_t sessionDate, int32_t sessTypeID);
  std::unique_ptr<TSession> FirstOfDate();

  // IBookingServices, under BookingLock.
  std::string MaxAttendExceeded(int32_t sessionDate, int32_t sessTypeID, int32_t proposed);
  int32_t AverageAttendance(int32_t sessionDate, int32_t sessTypeID);
  bool NonAttCharged(int32_t sessionDate, int32_t sessTypeID, uint8_t status);
  int32_t SessLastModified(int32_t sessTypeID, int32_t sessionDate);
  std::string GetSessionName(int32_t sessTypeID);
  void AddSessionBookings(int32_t sessionDate, int32_t sessTypeID, const TIntegerList& childIDs);
  void DeleteSessionBookings(int32_t sessionDate, int32_t sessTypeID, const TIntegerList& childIDs);
  void DeleteBooking(int32_t sessionDate, int32_t sessTypeID, int32_t childID);
  void UpdateBookingDetails(int32_t sessionDate, int32_t sessTypeID, const std::string& settings,
                            const TIntegerList& childIDs);
  void GetChildBookingDates(int32_t childID, int32_t sessTypeID, int32_t fromDate, int32_t toDate,
                            const TChildBookingDates& dates);
  void AddChildBookings(int32_t childID, int32_t sessTypeID, int32_t fromTime, int32_t toTime,
                        int32_t bkgType, const TChildBookingLists& lists);
  void DeleteChildBookings(int32_t childID, int32_t sessTypeID, const TIntegerList& bookings,
                           const TIntegerList& waiting);
  void GetClashingSessionsForChild(int32_t childID, int32_t sessTypeID, int32_t startTime,
                                   int32_t endTime, const TIntegerList& dates, TSessionKey& key);
  std::string HasOtherBookings(int32_t childID, int32_t sessionDate, const TIntegerList& sessTypes);
  std::unique_ptr<TIntegerList> FundingPlacesReached(int32_t sessTypeID, int32_t startDate,
                                                     int32_t endDate);
  void LoadExtraCharges(TExtChgsList& list);
  int32_t AddNewChargeType(const std::string& chargeName);
  void LoadSessionExtChgs(int32_t sessionDate, int32_t sessTypeID, TSessExtChgsList& list);
  void AddSessionExtraCharges(int32_t sessionDate, int32_t sessTypeID, int32_t chargeTypeID,
                              Currency amount, const TIntegerList& childIDs);
  void DeleteSessionExtraCharges(int32_t sessionDate, int32_t sessTypeID,
                                 const TSessExtChgsList& charges);
  // Both make the caller's date list sorted and unique first.
  void AddChildExtraCharges(int32_t childID, int32_t sessTypeID, int32_t chargeID,
                            TIntegerList& sessionDates, Currency amount);
  void DeleteChildExtraCharges(int32_t childID, int32_t sessTypeID, int32_t chargeID,
                               TIntegerList& sessionDates);

  // IReportServices, under ReportLock.
  std::string GetInvFundingUsed(int32_t invoiceNo);
  void GetInvHistItems(int32_t invoiceNo, TSortedObjectList<InvHistList::TInvHistItem>& list);
  void GetDebtRecSums(int32_t fromLT, int32_t toLT, TDebtRecSums& sums);
  std::unique_ptr<Recordset> GetWklyChgsSummary(int32_t parentID, int32_t fromWeekEnd,
                                                int32_t toWeekEnd);
  std::unique_ptr<Recordset> GetLatestInvoices();
  std::unique_ptr<Recordset> GetPaymentBatchTotals(int32_t fromLT, int32_t toLT);
  std::unique_ptr<Recordset> GetUnpaidAttRecsAsAt(int32_t asAtDate);
  std::unique_ptr<TUnpaidUnmatchedAttRecsTotalsList> GetUnpaidAttRecsTotals(int32_t asAtDate);

  // ICCMSServices, under CCMSLock.
  int32_t CreateEnrolment(const TNewEnrolmentRec& rec);
  int32_t CreateAMEPEnrolment(const TNewEnrolmentRec& rec);
  bool QueryEnrolments(const TEnrolmentQueryRec& query);
  bool FormaliseEnrolment(const TEnrolmentKey& key);
  bool CancelEnrolment(const TEnrolmentKey& key);
  bool UpdateEnrolment(const TEnrolmentUpdateRec& update);
  void SetEnrolmentEndDate(const TEnrolmentKey& key, int32_t endDate);
  bool DoQueryEnrolmentJob(int32_t locationID, int32_t careType, int32_t childID, int32_t startDate,
                           int32_t runAfter);
  bool DoUpdateEnrolmentJob(int32_t locationID, int32_t careType, int32_t childID,
                            int32_t startDate, int32_t runAfter);
  bool RetrieveMessages(const TMessageCriteria& criteria);
  int32_t QueryRemittances(const TRemittanceQueryRec& query);
  int32_t QueryPayments(const TRemittanceQueryRec& query);
  int32_t CreateAttendance(int32_t recordNo);
  bool QueryAttendances(const TAttendanceQueryRec& query);
  bool CancelAttendance(int32_t recordNo);
  bool DoQueryAttendanceJob(int32_t recordNo);
  void UpdateCareVacancies(const TCareVacanciesUpdate& update);
  int32_t DoUpdateVacanciesJob(int32_t locationID, int32_t careType, int32_t weekEnd);
  bool IsOperational(int32_t locationID, int32_t careType, int32_t weekEnd);
  void SetFundingEndDate(int32_t locationID, int32_t careType, int32_t endDate);
  int32_t CreateISCaseClaim(const TNewISCaseClaim& claim);
  bool QueryISCaseClaim(const TQueryISCaseClaim& query);
  bool CancelISCaseClaim(int32_t isCaseClaimDBID);
  bool QueryISCaseClaimDBID(int32_t isCaseClaimDBID);
  bool QueryISCases(const TQueryISCase& query);
  bool QueryCCBApproval(const TQueryApproval& query);
  bool QueryISInnovativeCase(const TInnovativeCaseQueryRec& query);
  bool QueryISInnovativeCaseClaim(const TInnovativeCaseClaimQueryRec& query);
  void UpdateServiceDetails(int32_t locationID, int32_t careType,
                            const TServiceDetailsRec& details);
  bool UpdateOperationalProfiles(int32_t locationID, int32_t careType);
  int32_t UpdateFees(const TUpdateFeesHeader& fees);
  int32_t UpdatePersonnel(int32_t locationID, int32_t careType, int32_t personID);
  int32_t CreateCPOFR(int32_t recordNo, Currency amount);
  void QueryCPOFR(const TCPOFRQueryRec& query);
  void CancelCPOFR(int32_t cpofrID);
  int32_t TestCCMSCredentials(int32_t locationID, int32_t careType);

  // IBackup and IDownloader, no lock.
  bool Backup();
  // InProgress; when false the record gets the outcome.
  bool GetBackupResult(TBackupResultRec& result);
  void GetQuillabyDetails(TUpgradeDetailsRec& details);
  // Provided; when true the chunk is written to the stream at its position.
  bool GetQuillabyVersChunk(int32_t chunkNo, const std::string& version, QIODevice& stream);

  // ---- end of the operations on the other services.

 protected:
  void SetConnection(TConnectionSettings settings);
  // The IVyDataServer transport without the session and service checks.
  virtual soap::Transport& VyDataTransport() = 0;
  // Milliseconds of a steady clock, for the transfer statistics.
  static uint32_t Milliseconds();

 private:
  void StoreCurrentCustomer(const std::string& dataID);

  mutable std::mutex fieldsLock_;
  std::string dataID_;
  std::string userName_;
  std::string computerID_;
  TConnectionSettings connection_;
  std::atomic<int32_t> sessionID_{0};
  std::atomic<int32_t> bytesReceived_{0};
  std::atomic<uint32_t> transferMillisecs_{0};
  bool destroyed_ = false;
};

}  // namespace qb
