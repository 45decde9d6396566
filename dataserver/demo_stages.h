#pragma once
// The demo generator's stages. A service is filled by one ordered list of
// stages, each reading only what earlier stages wrote:
//   (1) set-up: sites, approvals, session types, code tables and settings;
//   (2) families and children;
//   (3) sessions: calendars, sessions, bookings and their extras;
//   (4) enrolment and staff; (5) money; (6) CCMS; (7) messages.
// A stage reads earlier stages' rows from the database, never their random
// draws: each stage has a generator of its own, so rows added to one stage
// leave the others' data as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/demo_data.h"
#include "dataserver/sqlite_db.h"

namespace qb {

// A small generator of our own, so that the same seed gives the same data
// whatever the standard library.
class DemoRandom {
 public:
  explicit DemoRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  uint32_t state_;
};

// What every stage is given: the service's database (inside the filling
// transaction), the demo's year and today, the family count and the places
// per session (a multiple of the demo's) asked for, whether the service
// offers registered care, a generator of its own and the summary to add to.
struct DemoStageContext {
  SqliteDb& db;
  int year;
  int32_t today;
  int familyCount;
  int placeScale;
  bool registeredCare;
  DemoRandom rng;
  DemoSummary& summary;
};

// A string as an SQL literal, for the generator's own texts.
std::string DemoQuoted(const std::string& text);

void DemoSetUpStage(DemoStageContext& demo);
// The end of the set-up stage: session type properties that only their
// dialog shows.
void DemoSessionTypeProperties(DemoStageContext& demo);
// The end of the set-up stage: the CCB hourly rates.
void DemoCCBRates(DemoStageContext& demo);
void DemoFamiliesStage(DemoStageContext& demo);
// The end of the families stage: the texts of the children's notes.
void DemoChildNoteTextsStage(DemoStageContext& demo);
// The end of the families stage: classes left blank, empty or long.
void DemoChildGradesStage(DemoStageContext& demo);
void DemoSessionsStage(DemoStageContext& demo);
// Part of the sessions stage: the fee schedules of every session type, with
// long day care's short stays.
void DemoFeeSchedules(DemoStageContext& demo);
// The end of the sessions stage: rolls marked, other attendance statuses,
// IS cases and a mid-year change of times.
void DemoSessionDetails(DemoStageContext& demo);
// Activities at the vacation-care sessions, child groups and "No Photo".
void DemoActivitiesStage(DemoStageContext& demo);
// The permanent waiting list, from the set-up stage's session types.
void DemoWaitingListStage(DemoStageContext& demo);
// After the sessions stage: extra-charge types, extra charges, and booked
// children also waiting on full days.
void DemoSessionExtrasStage(DemoStageContext& demo);
// What the children tab of the customer page shows beyond the families
// stage: census choices and Centrelink names, other items, checklist values,
// children at other services and documents.
void DemoChildrenTabStage(DemoStageContext& demo);
// After the sessions stage's family categories: the family fields of the
// Customer tab and the doctor group, and the families' category history.
void DemoCustomerFieldsStage(DemoStageContext& demo);
// After the sessions stage: make-up bookings, and the IS cases' fundings
// and children's days.
void DemoAttendanceListStage(DemoStageContext& demo);
// After the attendance list's stage: Half Day Morning's coming days full,
// full with children waiting, and with free places but children waiting.
void DemoSessionVacanciesStage(DemoStageContext& demo);
// CCMS results: saved versions of some processed attendance records.
void DemoAttendanceVersionsStage(DemoStageContext& demo);
// CCMS results: logins, enrolments with their CCMS ids and history, the
// attendance records' statuses, ids and versions, and adjustments passed
// back (demo_stage_ccms.cpp).
void DemoCCMSStage(DemoStageContext& demo);
// After the CCMS stage: the children's year-to-date absences as of the
// statement periods' ends, and receipts signed
// (demo_stage_previous_absences.cpp).
void DemoPreviousAbsencesStage(DemoStageContext& demo);
// After the CCMS stage: the IS cases' details and hours, carer timings,
// care weeks and claims (demo_stage_is_cases.cpp).
void DemoISCasesStage(DemoStageContext& demo);
// After the IS cases: two innovative cases, one executed with its claims
// (demo_stage_inno_cases.cpp).
void DemoInnoCasesStage(DemoStageContext& demo);
// After the CCMS stage: last week's rolls all marked, new enrolments not
// yet submitted and one pending enrolment job of each code
// (demo_stage_ccms_tasks.cpp).
void DemoCCMSTasksStage(DemoStageContext& demo);
// After the CCMS stage: every current approval's record as CCMS first
// gives it (demo_stage_service_details.cpp).
void DemoServiceDetailsStage(DemoStageContext& demo);
// The approval's operational profiles and fee sets (demo_stage_profiles.cpp).
void DemoProfilesAndFeeSets(DemoStageContext& demo, int32_t locationID, int32_t careType);
// After the CCMS stage: eight weeks of vacancies per approval reported,
// one rejected (demo_stage_vacancies.cpp).
void DemoVacanciesStage(DemoStageContext& demo);
// Messages stage: enrolment and attendance errors CCMS returned, CCMS's
// messages and three announcements not yet retrieved
// (demo_stage_ccms_messages.cpp).
void DemoCCMSMessagesStage(DemoStageContext& demo);
// Enrolment and staff stage: the staff records, their services and their
// role changes, none sent yet (demo_stage_staff.cpp).
void DemoStaffStage(DemoStageContext& demo);
// CCMS stage: the staff's updates up to today as CCMS accepted them, two
// dated tomorrow left to send and one rejected (demo_stage_staff.cpp).
void DemoStaffUpdatesStage(DemoStageContext& demo);
// CCMS: the payment lines of the year up to three weeks ago.
void DemoCCMSPaymentsStage(DemoStageContext& demo);
// One child's extra charges on about one in twenty of the year's
// bookings of every session type.
void DemoChildExtraChargesStage(DemoStageContext& demo);
// Enrolment stage: CCB assessments of type 0 and enrolments, some with CCR.
void DemoCCBAssessmentsStage(DemoStageContext& demo);
// After the first assessments: later assessments and what else the CCB tab
// and the family's CCMS flags show.
void DemoCCBTabStage(DemoStageContext& demo);
// An enrolment's key.
struct DemoEnrolKey {
  int64_t child = 0, location = 0, careType = 0, start = 0;
};
// Booked children at a funded care type without an enrolment there, with
// the Monday of their first booking's week, by child, site and care type.
std::vector<DemoEnrolKey> DemoUnenrolledChildren(SqliteDb& db);
// After the assessments: incomplete and informal enrolments, and advances
// on formal ones, some acquitted (demo_stage_enrolment_types.cpp).
void DemoEnrolmentTypesStage(DemoStageContext& demo);
// The families' emergency contacts with their details, and the partner as
// the second parent or guardian.
void DemoContactsStage(DemoStageContext& demo);
// Money, before the engine's batches: the year's payments of every method
// in entry order, two deposits (one released) and three closed payment
// batches before the current one.
void DemoPaymentsStage(DemoStageContext& demo);
// Money, before the engine's batches: adjustments for recurring reasons
// over 14 months, and a few after the latest invoices.
void DemoAdjustmentsStage(DemoStageContext& demo);
// Money: account settings, the annual fee, payments, adjustments and the
// invoicing engine's batches of the past two months.
void DemoMoneyStage(DemoStageContext& demo);
// The end of the money stage: the engine's receipts of the closed payment
// batches, one cancelled after an amount change.
void DemoReceiptsStage(DemoStageContext& demo);
// Messages: the latest invoice batch's message in plain text, rich text
// and HTML, and one family e-mailed invoices at a malformed address.
void DemoInvoiceMessagesStage(DemoStageContext& demo);
// Messages stage: a customer entered twice, last year's annual fee policy and
// invoice notes of a few families, for the account tools.
void DemoAccountToolsStage(DemoStageContext& demo);
// Messages stage: families without an e-mail address or with two, customer
// groups and stored e-mails, drafts and sent (demo_stage_emails.cpp).
void DemoEmailsStage(DemoStageContext& demo);

}  // namespace qb
