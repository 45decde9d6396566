// CCMS from the customer page: enrolments and their history, attendance
// records at CCMS, and entitlement adjustments (CPOFRs); what the CCMS tasks
// list asks: a week's unmarked rolls and whether an approval operates in a
// week; and the messages CCMS sent. CCMS itself is the simulation of
// ccms_sim.h. Every operation is one transaction, run after CCMS was reached
// (a timeout writes nothing); the writes refuse a user locked out of their
// tab.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_rows.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNotADateText = 70043;
constexpr int kNoApprovalText = 70640;
constexpr int kBadAmountText = 70690;
constexpr int kNoEnrolmentText = 70734;
constexpr int kEndBeforeStartText = 70735;
constexpr int kNotResubmittableText = 70737;
constexpr int kCCBGrantedText = 70738;
constexpr int kNoCPOFRText = 70739;
constexpr int kCPOFRProcessingText = 70740;
constexpr int kCPOFRQueryNeedsText = 70741;
constexpr int kNotRelinquishableText = 70742;
constexpr int kAmountRangeText = 70743;
// What CCMS answers when it rejects a request's content.
constexpr int kUnknownApprovalError = 70744;
constexpr int kEnrolmentEndedError = 70745;
constexpr int kNoEnrolmentIdError = 70746;
constexpr int kBadCRNError = 70747;
constexpr int kEndBeforeStartError = 70748;
constexpr int kStartTakenError = 70749;
constexpr int kUnknownEnrolmentError = 70750;
constexpr int kAMEPIncompleteError = 70751;
constexpr int kNotSubmittedError = 70752;
constexpr int kNotASundayText = 70890;

const char kEnrolmentsSheet[] = "pgEnrolments";
const char kEnrolmentsTab[] = "CCMS Enrolments";
const char kAttendancesSheet[] = "pgAttendances";
const char kAttendancesTab[] = "CCMS Attendances";

constexpr int64_t kActive = 2;
constexpr int64_t kExited = 4;
constexpr int64_t kCancelled = 5;
constexpr int64_t kAMEPOther = 3;
constexpr int64_t kAttProcessed = 3;
constexpr int64_t kCPOFRPending = 1;
constexpr int64_t kCPOFRSubmitted = 2;
constexpr int64_t kCPOFRAccepted = 3;
constexpr int64_t kCPOFRCancelled = 5;
constexpr int64_t kProfileAccepted = 3;
constexpr int64_t kOperationalStatus = 3;
// A CPOFR stays pending at CCMS this long (seconds) unless the service sets
// CCMSCPOFRDelay.
constexpr int64_t kCPOFRDelay = 15 * 60;
constexpr size_t kCRNLength = 10;

// CPOFRs that still hold back part of a record's fee reduction: not
// rejected, cancelled or reversed.
const char kLiveCPOFR[] = "CPOFRStatusID NOT IN (4, 5) AND IFNULL(ReversalId, '') = ''";

TCCMSEnrolKey KeyOf(int32_t locationID, int32_t careType, int32_t childID, int32_t startDate) {
  return {locationID, careType, childID, startDate};
}

bool Exists(SqliteDb& db, const std::string& sql, int64_t a, int64_t b = 0) {
  SqliteStatement s = db.Prepare(sql);
  s.Bind(1, a).Bind(2, b);
  return s.Step();
}

bool ApprovalExists(SqliteDb& db, int32_t locationID, int32_t careType) {
  return careType != 0 &&
         Exists(db, "SELECT 1 FROM Funding WHERE LocationID = ?1 AND CareType = ?2", locationID,
                careType);
}

// The enrolment's history as 37-byte records in update-time order: update
// time, action code (str[3]), status, CCB status, maximum hours and
// percentage (singles), absences, deemed-exit date, CCB update time, the
// deemed-exit flag.
std::string EnrolmentHistoryRecords(SqliteDb& db, const TCCMSEnrolKey& key) {
  SqliteStatement s = db.Prepare(
      std::string("SELECT IFNULL(UpdatedLT, 0), IFNULL(ActionCode, ''), IFNULL(Status, 0), "
                  "IFNULL(CCBStatus, 0), IFNULL(MaxCCBHours, 0), IFNULL(CCBPct, 0), "
                  "IFNULL(Absences, 0), IFNULL(DeemedExitDate, 0), IFNULL(CCBUpdatedLT, 0), "
                  "DeemedExit FROM EnrolmentHistory WHERE ") +
      kEnrolKeyWhere + " ORDER BY UpdatedLT");
  BindEnrolKey(s, key);
  std::string bytes;
  auto putInt = [&bytes](int64_t v) {
    const auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
    for (int i = 0; i < 4; ++i) {
      bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
    }
  };
  auto putSingle = [&putInt](double v) {
    const float f = static_cast<float>(v);
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    putInt(static_cast<int32_t>(u));
  };
  while (s.Step()) {
    putInt(s.Int(0));
    const std::string action = s.Text(1).substr(0, 3);
    bytes += static_cast<char>(action.size());
    bytes += action;
    bytes.append(3 - action.size(), '\0');
    putInt(s.Int(2));
    putInt(s.Int(3));
    putSingle(s.Real(4));
    putSingle(s.Real(5));
    putInt(s.Int(6));
    putInt(s.Int(7));
    putInt(s.Int(8));
    bytes += static_cast<char>(s.Int(9) != 0 ? 1 : 0);
  }
  return CompressedPayload(bytes);
}

// A CRN as the update sends it: nine digits and a letter.
bool IsCRN(const std::string& crn) {
  return crn.size() == kCRNLength &&
         std::all_of(crn.begin(), crn.end() - 1, [](unsigned char c) { return std::isdigit(c); }) &&
         std::isalpha(static_cast<unsigned char>(crn.back()));
}

// Moves the enrolment with its history, jobs and errors to a new start.
void MoveEnrolmentStart(SqliteDb& db, const TCCMSEnrolKey& key, int32_t newStart) {
  for (const char* table : {"Enrolments", "EnrolmentHistory", "EnrolmentJobs", "EnrolmentErrors"}) {
    SqliteStatement s =
        db.Prepare(Format("UPDATE %s SET StartDate = ?5 WHERE %s", table, kEnrolKeyWhere));
    BindEnrolKey(s, key).Bind(5, static_cast<int64_t>(newStart)).Run();
  }
}

// The record a query names: by its CCMS attendance id, else by child,
// funding and week (a live record before a cancelled one).
std::optional<TAttRecord> FindQueriedRecord(SqliteDb& db,
                                            const contracts::VyAttendanceQuery& query) {
  SqliteStatement s =
      query.AttendanceId.empty()
          ? db.Prepare(std::string(kAttRecordColumns) +
                       "WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND WeekEnd = ?4 "
                       "ORDER BY Cancelled, RecordNo DESC")
          : db.Prepare(std::string(kAttRecordColumns) + "WHERE FaCSIAAttendanceId = ?1");
  if (query.AttendanceId.empty()) {
    s.Bind(1, static_cast<int64_t>(query.ChildID))
        .Bind(2, static_cast<int64_t>(query.LocationID))
        .Bind(3, static_cast<int64_t>(query.CareType))
        .Bind(4, static_cast<int64_t>(query.WeekEnd));
  } else {
    s.Bind(1, query.AttendanceId);
  }
  if (!s.Step()) {
    return std::nullopt;
  }
  return ReadAttRecord(s);
}

// The CCB and CCR the engine allowed on the record, less what live CPOFRs
// of it hold back.
struct TRelinquishable {
  Currency CCB, CCR;
};

TRelinquishable Relinquishable(SqliteDb& db, int64_t recordNo) {
  SqliteStatement charged = db.Prepare(
      "SELECT IFNULL(Sum(CCB), 0), IFNULL(Sum(CCR), 0) FROM WeeklyCharges WHERE AttRecNo = ?");
  charged.Bind(1, recordNo);
  charged.Step();
  SqliteStatement held = db.Prepare(
      std::string("SELECT IFNULL(Sum(CCBAdjAmt), 0), IFNULL(Sum(CCRAdjAmt), 0) FROM CPOFR WHERE "
                  "AttRecNo = ? AND ") +
      kLiveCPOFR);
  held.Bind(1, recordNo);
  held.Step();
  return {Currency::FromDouble(charged.Real(0)) - Currency::FromDouble(held.Real(0)),
          Currency::FromDouble(charged.Real(1)) - Currency::FromDouble(held.Real(1))};
}

int64_t CPOFRDelay(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT CAST(SettingValue AS INTEGER) FROM ServerSettings WHERE SettingName = "
      "'CCMSCPOFRDelay'");
  return s.Step() ? s.Int(0) : kCPOFRDelay;
}

// CCMS's progress on one CPOFR since it was last seen: a pending one older
// than the delay has been submitted; a submitted one is accepted, its
// adjustment incurred today.
void AdvanceCPOFR(SqliteDb& db, int64_t cpofrID, int64_t status, int64_t updatedLT) {
  const int64_t now = ServerLongTime();
  if (status == kCPOFRPending && now - updatedLT >= CPOFRDelay(db)) {
    db.Prepare("UPDATE CPOFR SET CPOFRStatusID = ?, UpdatedLT = ? WHERE CPOFRID = ?")
        .Bind(1, kCPOFRSubmitted)
        .Bind(2, now)
        .Bind(3, cpofrID)
        .Run();
  } else if (status == kCPOFRSubmitted) {
    db.Prepare(
          "UPDATE CPOFR SET CPOFRStatusID = ?, UpdatedLT = ?, AdjIncurredDate = ? WHERE "
          "CPOFRID = ?")
        .Bind(1, kCPOFRAccepted)
        .Bind(2, now)
        .Bind(3, static_cast<int64_t>(ServerDayNo()))
        .Bind(4, cpofrID)
        .Run();
  }
}

void RegisterEnrolmentOperations(OperationTable& table) {
  const auto& ccms = contracts::ICCMSServices::Get();

  // The enrolment's history (the stand-in columns of EnrolmentHistory) as
  // 37-byte records; none for an enrolment without history.
  table.Add(contracts::IVyDataServer::Get().GetEnrolmentHistory,
            [](CallContext& ctx, int32_t& locationID, int32_t& careType, int32_t& childID,
               int32_t& startDate) {
              return EnrolmentHistoryRecords(ctx.Service().Db(),
                                             KeyOf(locationID, careType, childID, startDate));
            });

  // The approval's enrolments that match every criterion given (0, False
  // or empty: any): CCMS enrolment id, child, start, enrol type, status,
  // start and end ranges, no end date, history or CCB updated since (long
  // times). Each gets a "Q" history entry; a Submitted one becomes Active,
  // with a CCMS id when it has none. True, also when none matched. False
  // with an error row: an unknown approval, a refusal.
  table.Add(ccms.QueryEnrolments, [](CallContext& ctx, contracts::VyEnrolmentQuery& q) {
    RequireCustomerSheetNotLockedOut(ctx, kEnrolmentsSheet, kEnrolmentsTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "QueryEnrolments");
    sim.Reach();
    SqliteTransaction transaction(db);
    const contracts::VyEnrolKey& k = q.EnrolKey;
    const TCCMSEnrolKey key = KeyOf(k.LocationID, k.CareType, k.ChildID, k.StartDate);
    std::string error = ApprovalExists(db, k.LocationID, k.CareType)
                            ? sim.Refusal(k.LocationID, k.CareType)
                            : LoadStr(kUnknownApprovalError);
    if (!error.empty()) {
      sim.AddEnrolmentError(key, "Q", q.EnrolType, error);
      transaction.Commit();
      return false;
    }
    SqliteStatement s = db.Prepare(
        "SELECT E.ChildID, E.StartDate FROM Enrolments AS E WHERE E.LocationID = ?1 AND E.CareType "
        "= ?2 "
        "AND (?3 = '' OR E.FaCSIAEnrolmentID = ?3) AND (?4 = 0 OR E.ChildID = ?4) "
        "AND (?5 = 0 OR E.StartDate = ?5) AND (?6 = 0 OR E.EnrolType = ?6) "
        "AND (?7 = 0 OR E.Status = ?7) AND (?8 = 0 OR E.StartDate >= ?8) "
        "AND (?9 = 0 OR E.StartDate <= ?9) AND (?10 = 0 OR IFNULL(E.EndDate, 0) >= ?10) "
        "AND (?11 = 0 OR (IFNULL(E.EndDate, 0) <> 0 AND E.EndDate <= ?11)) "
        "AND (?12 = 0 OR IFNULL(E.EndDate, 0) = 0) "
        "AND (?13 = 0 OR (SELECT Max(H.UpdatedLT) FROM EnrolmentHistory AS H WHERE H.ChildID = "
        "E.ChildID AND H.LocationID = E.LocationID AND H.CareType = E.CareType AND H.StartDate = "
        "E.StartDate) >= ?13) "
        "AND (?14 = 0 OR (SELECT Max(H.CCBUpdatedLT) FROM EnrolmentHistory AS H WHERE H.ChildID "
        "= E.ChildID AND H.LocationID = E.LocationID AND H.CareType = E.CareType AND H.StartDate "
        "= E.StartDate) >= ?14) ORDER BY E.StartDate, E.ChildID");
    s.Bind(1, static_cast<int64_t>(k.LocationID))
        .Bind(2, static_cast<int64_t>(k.CareType))
        .Bind(3, q.EnrolmentID)
        .Bind(4, static_cast<int64_t>(k.ChildID))
        .Bind(5, static_cast<int64_t>(k.StartDate))
        .Bind(6, static_cast<int64_t>(q.EnrolType))
        .Bind(7, static_cast<int64_t>(q.Status))
        .Bind(8, static_cast<int64_t>(q.StartDateFrom))
        .Bind(9, static_cast<int64_t>(q.StartDateTo))
        .Bind(10, static_cast<int64_t>(q.EndDateFrom))
        .Bind(11, static_cast<int64_t>(q.EndDateTo))
        .Bind(12, int64_t{q.EndDateEmpty ? 1 : 0})
        .Bind(13, static_cast<int64_t>(q.UpdatedSince))
        .Bind(14, static_cast<int64_t>(q.EligibilityUpdatedSince));
    std::vector<TCCMSEnrolKey> matches;
    while (s.Step()) {
      matches.push_back(KeyOf(k.LocationID, k.CareType, static_cast<int32_t>(s.Int(0)),
                              static_cast<int32_t>(s.Int(1))));
    }
    for (const TCCMSEnrolKey& match : matches) {
      sim.AnswerEnrolment(match, ServerLongTime());
    }
    transaction.Commit();
    return true;
  });

  // Sends changes of an enrolment that CCMS knows: a cleared or new end
  // date, a new start date (the enrolment moves there with its history,
  // jobs and errors) and CRNs (nine digits and a letter each; CCMS keeps
  // them). A "U" history entry; True. False with an error row: an unknown,
  // Exited or Cancelled enrolment, one without a CCMS id, a bad CRN, an end
  // before the start, a new start the child has an enrolment from, a
  // refusal.
  table.Add(ccms.UpdateEnrolment, [](CallContext& ctx, contracts::VyEnrolmentUpdate& u) {
    RequireCustomerSheetNotLockedOut(ctx, kEnrolmentsSheet, kEnrolmentsTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "UpdateEnrolment");
    sim.Reach();
    SqliteTransaction transaction(db);
    TCCMSEnrolKey key = KeyOf(u.LocationID, u.CareType, u.ChildID, u.StartDate);
    const std::optional<TEnrolmentRow> row = ReadEnrolment(db, key);
    const int32_t start = u.NewStartDate != 0 ? u.NewStartDate : u.StartDate;
    const int32_t end =
        u.ClearEndDate ? 0 : (u.EndDate != 0 ? u.EndDate : (row ? row->EndDate : 0));
    int error = 0;
    if (!row) {
      error = kUnknownEnrolmentError;
    } else if (row->Status == kExited || row->Status == kCancelled) {
      error = kEnrolmentEndedError;
    } else if (row->EnrolmentID.empty()) {
      error = kNoEnrolmentIdError;
    } else if (u.UpdateCRN && (!IsCRN(u.ParentCRN) || !IsCRN(u.ChildCRN))) {
      error = kBadCRNError;
    } else if (end != 0 && end < start) {
      error = kEndBeforeStartError;
    } else if (start != u.StartDate &&
               ReadEnrolment(db, KeyOf(u.LocationID, u.CareType, u.ChildID, start))) {
      error = kStartTakenError;
    }
    std::string refusal = error != 0 ? LoadStr(error) : sim.Refusal(u.LocationID, u.CareType);
    if (!refusal.empty()) {
      sim.AddEnrolmentError(key, "U", row ? row->EnrolType : 0, refusal);
      transaction.Commit();
      return false;
    }
    if (u.ClearEndDate || u.EndDate != 0) {
      SqliteStatement set =
          db.Prepare(std::string("UPDATE Enrolments SET EndDate = ?5 WHERE ") + kEnrolKeyWhere);
      BindEnrolKey(set, key);
      (end == 0 ? set.BindNull(5) : set.Bind(5, static_cast<int64_t>(end))).Run();
    }
    if (start != u.StartDate) {
      MoveEnrolmentStart(db, key, start);
      key.StartDate = start;
    }
    sim.AddEnrolmentHistory(key, "U", row->Status, ServerLongTime());
    transaction.Commit();
    return true;
  });

  // No CCMS call: the end date waits in the enrolment's "U" job (fields
  // "EndDate"), made or replaced to run after yesterday, so the next CCMS
  // run sends it. Refused: an unknown enrolment, no date, a date before the
  // start.
  table.Add(
      ccms.SetEnrolmentEndDate, [](CallContext& ctx, contracts::VyEnrolKey& k, int32_t& endDate) {
        RequireCustomerSheetNotLockedOut(ctx, kEnrolmentsSheet, kEnrolmentsTab);
        SqliteDb& db = ctx.Service().Db();
        SqliteTransaction transaction(db);
        const TCCMSEnrolKey key = KeyOf(k.LocationID, k.CareType, k.ChildID, k.StartDate);
        if (!ReadEnrolment(db, key)) {
          throw EDataServerError(Format(LoadStr(kNoEnrolmentText), k.ChildID, k.LocationID,
                                        k.CareType, DayNoToText(k.StartDate)));
        }
        if (endDate <= 0) {
          throw EDataServerError(Format(LoadStr(kNotADateText), endDate));
        }
        if (endDate < k.StartDate) {
          throw EDataServerError(
              Format(LoadStr(kEndBeforeStartText), DayNoToText(endDate), DayNoToText(k.StartDate)));
        }
        SqliteStatement drop = db.Prepare(std::string("DELETE FROM EnrolmentJobs WHERE ") +
                                          kEnrolKeyWhere + " AND JobType = 'U' AND Actioned = 0");
        BindEnrolKey(drop, key).Run();
        SqliteStatement add = db.Prepare(
            "INSERT INTO EnrolmentJobs (ChildID, LocationID, CareType, StartDate, JobType, "
            "RunAfter, UpdateFields, EndDate, Actioned) VALUES (?1, ?2, ?3, ?4, 'U', ?5, "
            "'EndDate', ?6, 0)");
        BindEnrolKey(add, key)
            .Bind(5, static_cast<int64_t>(ServerDayNo() - 1))
            .Bind(6, static_cast<int64_t>(endDate))
            .Run();
        transaction.Commit();
      });

  // An AMEP/Other enrolment (EnrolType 3), Active with a CCMS id and an "N"
  // history entry: 1. 0 (nothing written) when an enrolment of the child at
  // that funding, not cancelled, overlaps its dates. 2 with an error row: no
  // approval, child or start, an end before the start, a refusal.
  table.Add(ccms.CreateAMEPEnrolment, [](CallContext& ctx, contracts::VyNewEnrolment& n) {
    RequireCustomerSheetNotLockedOut(ctx, kEnrolmentsSheet, kEnrolmentsTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "CreateAMEPEnrolment");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TCCMSEnrolKey key = KeyOf(n.LocationID, n.CareType, n.ChildID, n.StartDate);
    std::string error;
    if (!ApprovalExists(db, n.LocationID, n.CareType) || n.StartDate <= 0 ||
        !Exists(db, "SELECT 1 FROM Child WHERE ChildID = ?1", n.ChildID)) {
      error = LoadStr(kAMEPIncompleteError);
    } else if (n.EndDate != 0 && n.EndDate < n.StartDate) {
      error = LoadStr(kEndBeforeStartError);
    } else {
      error = sim.Refusal(n.LocationID, n.CareType);
    }
    if (!error.empty()) {
      sim.AddEnrolmentError(key, "N", kAMEPOther, error);
      transaction.Commit();
      return 2;
    }
    SqliteStatement overlap = db.Prepare(
        "SELECT 1 FROM Enrolments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND "
        "IFNULL(Status, 0) <> ?4 AND (?5 = 0 OR StartDate <= ?5) AND (IFNULL(EndDate, 0) = 0 OR "
        "EndDate >= ?6)");
    overlap.Bind(1, static_cast<int64_t>(n.ChildID))
        .Bind(2, static_cast<int64_t>(n.LocationID))
        .Bind(3, static_cast<int64_t>(n.CareType))
        .Bind(4, kCancelled)
        .Bind(5, static_cast<int64_t>(n.EndDate))
        .Bind(6, static_cast<int64_t>(n.StartDate));
    if (overlap.Step()) {
      return 0;
    }
    SqliteStatement add = db.Prepare(
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID, "
        "EnrolType, Status, EndDate, CCBType, FormalisedDate, CCRMethodID, AdvanceAmount, "
        "AdvanceRequested) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 0, 0, 0, 0)");
    BindEnrolKey(add, key).Bind(5, sim.NextId("EN")).Bind(6, kAMEPOther).Bind(7, kActive);
    (n.EndDate == 0 ? add.BindNull(8) : add.Bind(8, static_cast<int64_t>(n.EndDate))).Run();
    sim.AddEnrolmentHistory(key, "N", kActive, ServerLongTime());
    transaction.Commit();
    return 1;
  });
}

void RegisterAttendanceOperations(OperationTable& table) {
  const auto& ccms = contracts::ICCMSServices::Get();

  // Asks CCMS about one record: by its CCMS attendance id, else by child,
  // funding and week end. A Submitted or Accepted record is Processed; the
  // answer is stored as a version (amounts from the record's WeeklyCharges;
  // CCB-ineligible when no Active enrolment covers the week) and the record
  // gets a CCMS id when it has none. True. False: an unknown record; with
  // an error row, a record not submitted yet, a refusal.
  table.Add(ccms.QueryAttendances, [](CallContext& ctx, contracts::VyAttendanceQuery& q) {
    RequireCustomerSheetNotLockedOut(ctx, kAttendancesSheet, kAttendancesTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "QueryAttendances");
    sim.Reach();
    SqliteTransaction transaction(db);
    std::optional<TAttRecord> rec = FindQueriedRecord(db, q);
    if (!rec) {
      return false;
    }
    const std::string error = rec->Status == 0 ? LoadStr(kNotSubmittedError)
                                               : sim.Refusal(rec->LocationID, rec->CareType);
    if (!error.empty()) {
      sim.AddAttendanceError(rec->RecordNo, "Q", error);
      transaction.Commit();
      return false;
    }
    sim.AnswerAttendance(rec->RecordNo, ServerLongTime());
    transaction.Commit();
    return true;
  });

  // Marks a Processed record cancelled; the next CCMS run sends the cancel
  // and a replacement follows when CCMS confirms it. Refused: an unknown
  // record, one cancelled already or not processed, and one whose newest
  // version allowed CCB unless the backdate pass is its week end or today.
  table.Add(contracts::IVyDataServer::Get().CancelAttRec, [](CallContext& ctx, int32_t& recordNo) {
    RequireCustomerSheetNotLockedOut(ctx, kAttendancesSheet, kAttendancesTab);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const TAttRecord rec = RequireAttRecord(db, recordNo);
    if (rec.Cancelled || rec.Status != kAttProcessed) {
      throw EDataServerError(LoadStr(kNotResubmittableText));
    }
    SqliteStatement newest = db.Prepare(
        "SELECT CCBIneligible FROM AttendanceHistory WHERE RecordNo = ? ORDER BY Updated DESC "
        "LIMIT 1");
    newest.Bind(1, rec.RecordNo);
    if (newest.Step() && newest.Int(0) == 0) {
      const int64_t pass = BackdatePass(db);
      if (pass != rec.WeekEnd && pass != ServerDayNo()) {
        throw EDataServerError(LoadStr(kCCBGrantedText));
      }
    }
    db.Prepare("UPDATE AttendanceRecords SET Cancelled = 1 WHERE RecordNo = ?")
        .Bind(1, rec.RecordNo)
        .Run();
    transaction.Commit();
  });

  // Gives back part of a Processed record's fee reduction: the amount
  // (decimal text) from 0.01 to the record's CCB and CCR (WeeklyCharges)
  // less what its live CPOFRs hold back; the CCB part first, the rest from
  // CCR. A pending CPOFR with a CCMS id; its CPOFRID. 0 with an error row
  // when CCMS refuses. Refused: an unknown record, one not processed or
  // cancelled, an unreadable amount or one out of that range.
  table.Add(ccms.CreateCPOFR, [](CallContext& ctx, int32_t& recordNo, std::string& amountText) {
    RequireCustomerSheetNotLockedOut(ctx, kAttendancesSheet, kAttendancesTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "CreateCPOFR");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TAttRecord rec = RequireAttRecord(db, recordNo);
    Currency amount;
    if (!TryStrToCurr(amountText, amount)) {
      throw EDataServerError(Format(LoadStr(kBadAmountText), amountText));
    }
    if (rec.Cancelled || rec.Status != kAttProcessed) {
      throw EDataServerError(LoadStr(kNotRelinquishableText));
    }
    const TRelinquishable left = Relinquishable(db, rec.RecordNo);
    const Currency most = left.CCB + left.CCR;
    if (amount <= Currency() || amount > most) {
      throw EDataServerError(
          Format(LoadStr(kAmountRangeText),
                 CurrToStrF(std::max(most, Currency()), TFloatFormat::ffCurrency, 2), amountText));
    }
    const std::string refusal = sim.Refusal(rec.LocationID, rec.CareType);
    if (!refusal.empty()) {
      sim.AddAttendanceError(rec.RecordNo, "EA", refusal);
      transaction.Commit();
      return 0;
    }
    const Currency ccb = std::clamp(amount, Currency(), std::max(left.CCB, Currency()));
    db.Prepare(
          "INSERT INTO CPOFR (AttRecNo, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, "
          "EntitlementAdjustmentId, CPOFRStatusID, UpdatedLT) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, rec.RecordNo)
        .Bind(2, amount.ToDouble())
        .Bind(3, ccb.ToDouble())
        .Bind(4, (amount - ccb).ToDouble())
        .Bind(5, sim.NextId("EA"))
        .Bind(6, kCPOFRPending)
        .Bind(7, static_cast<int64_t>(ServerLongTime()))
        .Run();
    const auto id = static_cast<int32_t>(db.LastInsertRowId());
    transaction.Commit();
    return id;
  });

  // CCMS's news of one CPOFR (CPOFRID) or of every CPOFR of an approval's
  // records updated since a long time (0: all): see AdvanceCPOFR. Refused:
  // neither a CPOFR nor an approval, an unknown one, a refusal.
  table.Add(ccms.QueryCPOFR, [](CallContext& ctx, contracts::VyCPOFRQuery& q) {
    RequireCustomerSheetNotLockedOut(ctx, kAttendancesSheet, kAttendancesTab);
    SqliteDb& db = ctx.Service().Db();
    if (q.CPOFRID == 0 && q.LocationID == 0 && q.CareType == 0) {
      throw EDataServerError(LoadStr(kCPOFRQueryNeedsText));
    }
    TCCMSSim sim(db, "QueryCPOFR");
    sim.Reach();
    SqliteTransaction transaction(db);
    SqliteStatement s = db.Prepare(
        "SELECT C.CPOFRID, IFNULL(C.CPOFRStatusID, 0), IFNULL(C.UpdatedLT, 0), R.LocationID, "
        "R.CareType FROM CPOFR AS C INNER JOIN AttendanceRecords AS R ON R.RecordNo = C.AttRecNo "
        "WHERE (?1 <> 0 AND C.CPOFRID = ?1) OR (?1 = 0 AND R.LocationID = ?2 AND R.CareType = ?3 "
        "AND IFNULL(C.UpdatedLT, 0) >= ?4)");
    s.Bind(1, static_cast<int64_t>(q.CPOFRID))
        .Bind(2, static_cast<int64_t>(q.LocationID))
        .Bind(3, static_cast<int64_t>(q.CareType))
        .Bind(4, static_cast<int64_t>(q.UpdatedSince));
    struct TSeen {
      int64_t id, status, updated;
    };
    std::vector<TSeen> seen;
    int32_t locationID = q.LocationID;
    int32_t careType = q.CareType;
    while (s.Step()) {
      seen.push_back({s.Int(0), s.Int(1), s.Int(2)});
      locationID = static_cast<int32_t>(s.Int(3));
      careType = static_cast<int32_t>(s.Int(4));
    }
    if (q.CPOFRID != 0 && seen.empty()) {
      throw EDataServerError(Format(LoadStr(kNoCPOFRText), q.CPOFRID));
    }
    if (q.CPOFRID == 0 && !ApprovalExists(db, locationID, careType)) {
      throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
    }
    sim.Refusal(locationID, careType);
    for (const TSeen& c : seen) {
      AdvanceCPOFR(db, c.id, c.status, c.updated);
    }
    transaction.Commit();
  });

  // Withdraws a CPOFR CCMS has not begun on (status 0 or 1): Cancelled.
  // Refused: an unknown CPOFR, one being processed (2 and above), a
  // refusal.
  table.Add(ccms.CancelCPOFR, [](CallContext& ctx, int32_t& cpofrID) {
    RequireCustomerSheetNotLockedOut(ctx, kAttendancesSheet, kAttendancesTab);
    SqliteDb& db = ctx.Service().Db();
    TCCMSSim sim(db, "CancelCPOFR");
    sim.Reach();
    SqliteTransaction transaction(db);
    SqliteStatement s = db.Prepare(
        "SELECT IFNULL(C.CPOFRStatusID, 0), IFNULL(R.LocationID, 0), IFNULL(R.CareType, 0) FROM "
        "CPOFR AS C LEFT JOIN AttendanceRecords AS R ON R.RecordNo = C.AttRecNo WHERE C.CPOFRID = "
        "?");
    s.Bind(1, static_cast<int64_t>(cpofrID));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoCPOFRText), cpofrID));
    }
    if (s.Int(0) >= kCPOFRSubmitted) {
      throw EDataServerError(Format(LoadStr(kCPOFRProcessingText), cpofrID));
    }
    sim.Refusal(static_cast<int32_t>(s.Int(1)), static_cast<int32_t>(s.Int(2)));
    db.Prepare("UPDATE CPOFR SET CPOFRStatusID = ?, UpdatedLT = ? WHERE CPOFRID = ?")
        .Bind(1, kCPOFRCancelled)
        .Bind(2, static_cast<int64_t>(ServerLongTime()))
        .Bind(3, static_cast<int64_t>(cpofrID))
        .Run();
    transaction.Commit();
  });
}

}  // namespace

void RequireWeekEnd(int32_t weekEnd) {
  if (weekEnd <= 0 || WeekdayOfDayNo(weekEnd) != 7) {
    throw EDataServerError(Format(LoadStr(kNotASundayText), DayNoToText(weekEnd)));
  }
}

// Whether the approval operates in the week ending on the Sunday: one of
// its session types has a session that week on a day up to the approval's
// end date (0: none), and the accepted operational profile in force at the
// week's end (the latest accepted one dated on or before it), if any, is
// "Operational".
bool ApprovalOperates(SqliteDb& db, int32_t locationID, int32_t careType, int32_t weekEnd) {
  SqliteStatement sessions = db.Prepare(
      "SELECT 1 FROM Sessions AS S INNER JOIN SessionTypes AS T ON T.SessTypeID = S.SessTypeID "
      "INNER JOIN Funding AS F ON F.LocationID = T.LocationID AND F.CareType = T.CareType WHERE "
      "T.LocationID = ?1 AND T.CareType = ?2 AND S.SessionDate BETWEEN ?3 - 6 AND ?3 AND "
      "(IFNULL(F.EndDate, 0) = 0 OR S.SessionDate <= F.EndDate) LIMIT 1");
  sessions.Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Bind(3, static_cast<int64_t>(weekEnd));
  if (!sessions.Step()) {
    return false;
  }
  SqliteStatement profile = db.Prepare(
      "SELECT IFNULL(OperationalStatusID, 0) FROM OperationalProfiles WHERE LocationID = ?1 AND "
      "CareType = ?2 AND StatusID = ?3 AND DateOfEffect <= ?4 ORDER BY DateOfEffect DESC, "
      "OperationalProfileID DESC LIMIT 1");
  profile.Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Bind(3, kProfileAccepted)
      .Bind(4, static_cast<int64_t>(weekEnd));
  return !profile.Step() || profile.Int(0) == kOperationalStatus;
}

namespace {

void RegisterTaskListOperations(OperationTable& table) {
  // The sessions of the week ending on the Sunday whose roll is not
  // marked. Refused: a day that is not a Sunday.
  table.Add(contracts::IVyDataServer::Get().UnmarkedRolls, [](CallContext& ctx, int32_t& weekEnd) {
    RequireWeekEnd(weekEnd);
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT Count(*) FROM Sessions WHERE SessionDate BETWEEN ?1 - 6 AND ?1 AND RollMarked = "
        "0");
    s.Bind(1, static_cast<int64_t>(weekEnd));
    s.Step();
    return static_cast<int32_t>(s.Int(0));
  });

  // Asks CCMS whether the approval operates in the week ending on the
  // Sunday (ApprovalOperates): vacation care is closed in term, before and
  // after school care in the holidays. Nothing is written. Refused: a day
  // that is not a Sunday, an unknown approval; a CCMS refusal or timeout.
  table.Add(contracts::ICCMSServices::Get().IsOperational,
            [](CallContext& ctx, int32_t& locationID, int32_t& careType, int32_t& weekEnd) {
              SqliteDb& db = ctx.Service().Db();
              RequireWeekEnd(weekEnd);
              if (!ApprovalExists(db, locationID, careType)) {
                throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
              }
              TCCMSSim sim(db, "IsOperational");
              sim.Reach();
              sim.Refusal(locationID, careType);
              return ApprovalOperates(db, locationID, careType, weekEnd);
            });
}

struct TOutboxRow {
  int64_t OutboxID = 0;
  int32_t AnnouncedLT = 0;
  std::string MessageId;
};

// The approval's outbox rows to deliver, oldest first: those never
// delivered, or those announced on the days from start to end (0: open).
std::vector<TOutboxRow> OutboxRowsToDeliver(SqliteDb& db,
                                            const contracts::VyMessageCriteria& criteria) {
  SqliteStatement s = db.Prepare(
      "SELECT OutboxID, CCMSLT, IFNULL(MessageId, '') FROM CCMSOutbox WHERE LocationID = ?1 AND "
      "CareType = ?2 AND (CASE WHEN ?3 THEN IFNULL(MessageId, '') = '' ELSE (?4 = 0 OR CCMSLT "
      ">= ?4) AND (?5 = 0 OR CCMSLT < ?5) END) ORDER BY CCMSLT, OutboxID");
  s.Bind(1, static_cast<int64_t>(criteria.LocationID))
      .Bind(2, static_cast<int64_t>(criteria.CareType))
      .Bind(3, int64_t{criteria.NewMessagesOnly ? 1 : 0})
      .Bind(4, criteria.StartDate == 0 ? int64_t{0} : DayNoToLongTime(criteria.StartDate))
      .Bind(5, criteria.EndDate == 0 ? int64_t{0} : DayNoToLongTime(criteria.EndDate + 1));
  std::vector<TOutboxRow> rows;
  while (s.Step()) {
    rows.push_back({s.Int(0), static_cast<int32_t>(s.Int(1)), s.Text(2)});
  }
  return rows;
}

// The outbox row as the message it was delivered as, received now. A
// message delivered before is refreshed under its id (and made again when
// it was deleted); Actioned stays as it is.
void DeliverOutboxRow(SqliteDb& db, TCCMSSim& sim, TOutboxRow row) {
  int32_t generated = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(row.AnnouncedLT, generated, secs);
  const std::string received = ServerStoredDateTime();
  auto bindMessage = [&](SqliteStatement& s) -> SqliteStatement& {
    return s.Bind(1, row.MessageId)
        .Bind(2, received)
        .Bind(3, static_cast<int64_t>(generated))
        .Bind(4, row.OutboxID);
  };
  if (!row.MessageId.empty()) {
    SqliteStatement refresh = db.Prepare(
        "UPDATE CCMSMessages SET (LocationID, CareType, Updated, SourceType, SourceId, "
        "MessageType, DateGenerated, DateOfEffect, Comments) = (SELECT LocationID, CareType, ?2, "
        "SourceType, SourceId, MessageType, ?3, DateOfEffect, NULLIF(MessageText, '') FROM "
        "CCMSOutbox WHERE OutboxID = ?4) WHERE MessageId = ?1");
    bindMessage(refresh).Run();
    if (db.Changes() > 0) {
      return;
    }
  } else {
    row.MessageId = sim.NextId("MS");
    db.Prepare("UPDATE CCMSOutbox SET MessageId = ? WHERE OutboxID = ?")
        .Bind(1, row.MessageId)
        .Bind(2, row.OutboxID)
        .Run();
  }
  SqliteStatement add = db.Prepare(
      "INSERT INTO CCMSMessages (MessageId, LocationID, CareType, Updated, SourceType, SourceId, "
      "MessageType, DateGenerated, DateOfEffect, Comments, Actioned) SELECT ?1, LocationID, "
      "CareType, ?2, SourceType, SourceId, MessageType, ?3, DateOfEffect, NULLIF(MessageText, "
      "''), 0 FROM CCMSOutbox WHERE OutboxID = ?4");
  bindMessage(add).Run();
}

void RegisterMessageOperations(OperationTable& table) {
  // Delivers what CCMS announced for the approval (CCMSOutbox) into
  // CCMSMessages: NewMessagesOnly the rows never delivered, each becoming
  // a message with an "MS" id from CCMS's counter, received now, generated
  // on the day it was announced, not actioned; otherwise the rows announced
  // from StartDate to EndDate (day numbers, 0: open), those delivered
  // before refreshed in place under their ids. True when a message was
  // delivered. Refused, writing nothing: a user locked out of the CCMS Tasks
  // page, an unknown approval, a CCMS refusal or timeout.
  table.Add(contracts::ICCMSServices::Get().RetrieveMessages,
            [](CallContext& ctx, contracts::VyMessageCriteria& criteria) {
              RequirePageNotLockedOut(ctx, "btnCCMSTasks", "CCMS Tasks");
              SqliteDb& db = ctx.Service().Db();
              if (!ApprovalExists(db, criteria.LocationID, criteria.CareType)) {
                throw EDataServerError(
                    Format(LoadStr(kNoApprovalText), criteria.LocationID, criteria.CareType));
              }
              TCCMSSim sim(db, "RetrieveMessages");
              sim.Reach();
              sim.Refusal(criteria.LocationID, criteria.CareType);
              SqliteTransaction transaction(db);
              const std::vector<TOutboxRow> rows = OutboxRowsToDeliver(db, criteria);
              for (const TOutboxRow& row : rows) {
                DeliverOutboxRow(db, sim, row);
              }
              transaction.Commit();
              return !rows.empty();
            });
}

}  // namespace

void RegisterCCMSOperations(OperationTable& table) {
  RegisterEnrolmentOperations(table);
  RegisterAttendanceOperations(table);
  RegisterTaskListOperations(table);
  RegisterMessageOperations(table);
  RegisterCCMSJobOperations(table);
}

}  // namespace qb
