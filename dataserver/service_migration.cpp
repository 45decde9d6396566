#include "dataserver/service_migration.h"

#include <set>
#include <string>

#include "core/message_table.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int kSessionTypeHasBookingsText = 70003;
constexpr int kChargeTypeUsedText = 70251;
constexpr int kDocumentDescriptionTakenText = 70340;
constexpr int kAssessmentTakenText = 70630;

// Step 1: the attendance status the records reach when CCMS has processed
// them, and the enrolment statuses as the enrolments tab numbers them.
std::string StatusReseedSql() {
  return "UPDATE AttendanceStatuses SET AttendanceStatus = 'Processed' WHERE AttStatusID = 3;"
         "DELETE FROM EnrolmentStatuses;"
         "INSERT INTO EnrolmentStatuses VALUES (0, 'Not Submitted'), (1, 'Submitted'), "
         "(2, 'Active'), (3, 'Suspended'), (4, 'Exited'), (5, 'Cancelled');";
}

std::string SqlLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out + "'";
}

// Step 2: deleting a session type (the sessions page sends a plain DELETE)
// is refused while it has bookings; otherwise its sessions go with their
// waiting lists, extra charges and activities, and so do its fee schedules
// and the children's waiting entries for it.
std::string SessionTypeDeleteTriggersSql() {
  return "CREATE TRIGGER IF NOT EXISTS SessionTypeKeepsBookings BEFORE DELETE ON SessionTypes "
         "WHEN EXISTS (SELECT 1 FROM Bookings WHERE Bookings.SessTypeID = OLD.SessTypeID) "
         "BEGIN SELECT RAISE(ABORT, " +
         SqlLiteral(LoadStr(kSessionTypeHasBookingsText)) +
         "); END;"
         "CREATE TRIGGER IF NOT EXISTS SessionTypeTakesItsRows AFTER DELETE ON SessionTypes "
         "BEGIN "
         "DELETE FROM WaitingList WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM ExtraCharges WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM SessionActivityBookings WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM SessionActivities WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM Sessions WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM FeeScales WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM ShortStays WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM ParentCatFees WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM ParentCatShortStays WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM MultiSessionFees WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM CatMultiSessionFees WHERE SessTypeID = OLD.SessTypeID;"
         "DELETE FROM ChildWaiting WHERE SessTypeID = OLD.SessTypeID;"
         "END;";
}

// Step 3: the text of each child note, in a table of its own keyed by the
// note and removed with it.
std::string ChildNoteTextsSql() {
  return "CREATE TABLE IF NOT EXISTS ChildNoteTexts (NoteID INTEGER PRIMARY KEY, "
         "NoteText MEMO COLLATE NOCASE);"
         "CREATE TRIGGER IF NOT EXISTS ChildNoteTakesItsText AFTER DELETE ON ChildNotes "
         "BEGIN DELETE FROM ChildNoteTexts WHERE NoteID = OLD.NoteID; END;";
}

// Step 4: the child option names every service starts with: the child
// group (string option 3) and the three yes/no options.
std::string ChildOptionNamesSql() {
  return "INSERT OR IGNORE INTO ChildStringOptionNames VALUES (3, 'ChildGroup');"
         "INSERT OR IGNORE INTO ChildBooleanOptionNames VALUES (1, 'No Photo', 0), "
         "(2, 'Custody Order', 0), (3, 'Immunised', 0);";
}

// Step 5: the notes of the permanent waiting list, one per ChildWaiting row
// and removed with it.
std::string ChildWaitingNotesSql() {
  return "CREATE TABLE IF NOT EXISTS ChildWaitingNotes (ChildWaitingID INTEGER PRIMARY KEY, "
         "Note TEXT NOT NULL);"
         "CREATE TRIGGER IF NOT EXISTS ChildWaitingTakesItsNote AFTER DELETE ON ChildWaiting "
         "BEGIN DELETE FROM ChildWaitingNotes WHERE ChildWaitingID = OLD.ChildWaitingID; END;";
}

// Step 6: deleting a charge type (the charge types dialog sends a plain
// DELETE) is refused while extra charges use it.
std::string ChargeTypeDeleteTriggerSql() {
  return "CREATE TRIGGER IF NOT EXISTS ChargeTypeKeepsItsCharges BEFORE DELETE ON ChargeTypes "
         "WHEN EXISTS (SELECT 1 FROM ExtraCharges WHERE ExtraCharges.ChargeID = OLD.ChargeID) "
         "BEGIN SELECT RAISE(ABORT, " +
         SqlLiteral(LoadStr(kChargeTypeUsedText)) + "); END;";
}

// Step 7: the sessions' modification stamps. One service-wide counter
// grows with every write to a session's row or to its bookings, waiting
// list or extra charges, whoever makes it (client SQL included), and the
// session keeps the counter's value of its last write. A session without
// a stamp row has not been written since the stamps began: stamp 0.
std::string SessionStampsSql() {
  std::string sql =
      "CREATE TABLE IF NOT EXISTS SessionStampCounter (CounterID INTEGER PRIMARY KEY CHECK "
      "(CounterID = 1), Stamp INTEGER NOT NULL);"
      "INSERT OR IGNORE INTO SessionStampCounter VALUES (1, 0);"
      "CREATE TABLE IF NOT EXISTS SessionStamps (SessionDate INTEGER NOT NULL, SessTypeID "
      "INTEGER NOT NULL, Stamp INTEGER NOT NULL, PRIMARY KEY (SessionDate, SessTypeID)) WITHOUT "
      "ROWID;";
  const auto stamp = [](const std::string& row) {
    return "UPDATE SessionStampCounter SET Stamp = Stamp + 1 WHERE CounterID = 1;"
           "INSERT INTO SessionStamps (SessionDate, SessTypeID, Stamp) VALUES (" +
           row + ".SessionDate, " + row +
           ".SessTypeID, (SELECT Stamp FROM SessionStampCounter WHERE CounterID = 1)) ON "
           "CONFLICT (SessionDate, SessTypeID) DO UPDATE SET Stamp = excluded.Stamp;";
  };
  for (const std::string table : {"Sessions", "Bookings", "WaitingList", "ExtraCharges"}) {
    sql += "CREATE TRIGGER IF NOT EXISTS " + table + "StampInsert AFTER INSERT ON " + table +
           " BEGIN " + stamp("NEW") + " END;";
    sql += "CREATE TRIGGER IF NOT EXISTS " + table + "StampUpdate AFTER UPDATE ON " + table +
           " BEGIN " + stamp("OLD") + stamp("NEW") + " END;";
    sql += "CREATE TRIGGER IF NOT EXISTS " + table + "StampDelete AFTER DELETE ON " + table +
           " BEGIN " + stamp("OLD") + " END;";
  }
  return sql;
}

// Step 8: a child's documents are told apart by their descriptions (letter
// case aside), so one file may be catalogued under two descriptions; paths
// compare exactly, as file names do. A second document with a description
// the child already has is refused with a message of its own.
std::string ChildDocumentsByDescriptionSql() {
  const std::string refusal =
      "BEGIN SELECT RAISE(ABORT, " + SqlLiteral(LoadStr(kDocumentDescriptionTakenText)) + "); END;";
  return "DROP TABLE IF EXISTS ChildDocumentsByDescription;"
         "CREATE TABLE ChildDocumentsByDescription (ChildID INTEGER, RelativePath VARCHAR(255), "
         "Description VARCHAR(255) COLLATE NOCASE);"
         "INSERT INTO ChildDocumentsByDescription (ChildID, RelativePath, Description) SELECT "
         "ChildID, RelativePath, Description FROM ChildDocuments WHERE rowid IN (SELECT "
         "Min(rowid) FROM ChildDocuments GROUP BY ChildID, Description COLLATE NOCASE) ORDER BY "
         "rowid;"
         "DROP TABLE ChildDocuments;"
         "ALTER TABLE ChildDocumentsByDescription RENAME TO ChildDocuments;"
         "CREATE UNIQUE INDEX ChildDocumentDescription ON ChildDocuments (ChildID, Description);"
         "CREATE TRIGGER ChildDocumentNewDescription BEFORE INSERT ON ChildDocuments WHEN EXISTS "
         "(SELECT 1 FROM ChildDocuments AS D WHERE D.ChildID = NEW.ChildID AND D.Description = "
         "NEW.Description) " +
         refusal +
         "CREATE TRIGGER ChildDocumentChangedDescription BEFORE UPDATE OF ChildID, Description ON "
         "ChildDocuments WHEN EXISTS (SELECT 1 FROM ChildDocuments AS D WHERE D.ChildID = "
         "NEW.ChildID AND D.Description = NEW.Description AND D.rowid <> OLD.rowid) " +
         refusal;
}

// Step 9: the service's CCB hourly rates, each in force from its first day
// until the next one starts.
std::string CCBRatesSql() {
  return "CREATE TABLE IF NOT EXISTS CCBRates (StartDate INTEGER PRIMARY KEY, Rate CURRENCY NOT "
         "NULL);";
}

// Step 10: the family's invoice interval (1 to 4 weeks) is a small integer,
// as the customer page reads it. The column is declared anew and keeps its
// values; it becomes the table's last column.
std::string InvoiceIntervalSmallIntSql() {
  return "ALTER TABLE Parents ADD COLUMN InvoiceIntervalWeeks SMALLINT;"
         "UPDATE Parents SET InvoiceIntervalWeeks = InvoiceInterval;"
         "ALTER TABLE Parents DROP COLUMN InvoiceInterval;"
         "ALTER TABLE Parents RENAME COLUMN InvoiceIntervalWeeks TO InvoiceInterval;";
}

// Step 11: the per-family look-ups of invoicing and account history.
std::string BillingIndexesSql() {
  return "CREATE INDEX IF NOT EXISTS BookingsByChild ON Bookings (ChildID, SessionDate);"
         "CREATE INDEX IF NOT EXISTS PaymentsByParent ON Payments (ParentID, EntryDT);"
         "CREATE INDEX IF NOT EXISTS AdjustmentsByParent ON Adjustments (ParentID, EntryDT);"
         "CREATE INDEX IF NOT EXISTS InvoicesByParent ON Invoices (ParentID, CloseDate);"
         "CREATE INDEX IF NOT EXISTS WeeklyChargesByParent ON WeeklyCharges (ParentID, WeekEnd);"
         "CREATE INDEX IF NOT EXISTS WeeklyChargesByRecord ON WeeklyCharges (AttRecNo);"
         "CREATE INDEX IF NOT EXISTS WeeklyChargesByChild ON WeeklyCharges (ChildID, WeekEnd);"
         "CREATE INDEX IF NOT EXISTS AttendanceRecordsByChild ON AttendanceRecords (ChildID, "
         "WeekEnd);"
         "CREATE INDEX IF NOT EXISTS BookingChargesByRecord ON BookingCharges (AttRecNo);"
         "CREATE INDEX IF NOT EXISTS ChargesByRecord ON Charges (AttRecNo);"
         "CREATE INDEX IF NOT EXISTS ExtraChargesByBooking ON ExtraCharges (SessionDate, "
         "SessTypeID, ChildID);"
         "CREATE INDEX IF NOT EXISTS UnresolvedByInvoice ON UnresolvedAttendances (InvoiceNo);"
         "CREATE INDEX IF NOT EXISTS AbsencesUsedByInvoice ON AbsencesUsed (InvoiceNo);"
         "CREATE INDEX IF NOT EXISTS ChildByParent ON Child (ParentID);";
}

// Step 12: a contact (the contacts tab deletes one with a plain DELETE)
// takes its details with it, and a family that named it as its second
// parent or guardian names none; a later contact given the same ContactID
// inherits neither.
std::string ContactTakesItsRowsSql() {
  return "CREATE TRIGGER IF NOT EXISTS ContactTakesItsRows AFTER DELETE ON Contacts BEGIN "
         "DELETE FROM ContactDetails WHERE ContactID = OLD.ContactID;"
         "UPDATE Parents SET Parent2ContactID = 0 WHERE Parent2ContactID = OLD.ContactID;"
         "END;";
}

// Step 13: an assessment is one child's funding of one type from one start
// date; a second row of that key (a nomination copied to a Monday that
// already starts one) is refused with a message of its own. Of rows already
// doubled the first is kept.
std::string AssessmentKeySql() {
  return "DELETE FROM Assessments WHERE rowid NOT IN (SELECT Min(rowid) FROM Assessments GROUP BY "
         "ChildID, LocationID, CareType, StartDate, AsstType);"
         "CREATE UNIQUE INDEX IF NOT EXISTS AssessmentKey ON Assessments (ChildID, LocationID, "
         "CareType, "
         "StartDate, AsstType);"
         "CREATE TRIGGER IF NOT EXISTS AssessmentNewKey BEFORE INSERT ON Assessments WHEN EXISTS "
         "(SELECT 1 FROM "
         "Assessments AS A WHERE A.ChildID = NEW.ChildID AND A.LocationID = NEW.LocationID AND "
         "A.CareType = NEW.CareType AND A.StartDate = NEW.StartDate AND A.AsstType = "
         "NEW.AsstType) BEGIN SELECT RAISE(ABORT, " +
         SqlLiteral(LoadStr(kAssessmentTakenText)) + "); END;";
}

// Step 14: the text of each stored invoice message, as the client sends it
// (compressed), kept apart so that InvoiceMessages keeps its own columns; a
// deleted message takes its text with it.
std::string InvoiceMessageTextsSql() {
  return "CREATE TABLE IF NOT EXISTS InvoiceMessageTexts (InvMsgID INTEGER PRIMARY KEY, "
         "InvMessage MEMO);"
         "CREATE TRIGGER IF NOT EXISTS InvoiceMessageTakesItsText AFTER DELETE ON "
         "InvoiceMessages BEGIN DELETE FROM InvoiceMessageTexts WHERE InvMsgID = OLD.InvMsgID; "
         "END;";
}

// Step 15: receipting. The open receipting runs with the payments each
// walks, and what each receipt paid (adjustments, invoices' rounding and
// weeks of charges), so that the next receipts pay only what is left.
std::string ReceiptingSql() {
  return "CREATE TABLE IF NOT EXISTS ReceiptingRuns (Token VARCHAR(40) PRIMARY KEY, SessionID "
         "INTEGER NOT NULL, PaymentCount INTEGER NOT NULL, LastUsed INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS ReceiptingRunPayments (Token VARCHAR(40) NOT NULL, "
         "PaymentNo INTEGER NOT NULL, ParentID INTEGER NOT NULL, EntryLT INTEGER NOT NULL, "
         "PRIMARY KEY (Token, PaymentNo));"
         "CREATE TABLE IF NOT EXISTS ReceiptAllocations (ReceiptNo INTEGER NOT NULL, ParentID "
         "INTEGER NOT NULL, Kind INTEGER NOT NULL, EntryDT DATETIME, RefNo INTEGER, Amount "
         "CURRENCY);"
         "CREATE INDEX IF NOT EXISTS ReceiptAllocationsByDebit ON ReceiptAllocations (ParentID, "
         "Kind, RefNo, EntryDT);"
         "CREATE INDEX IF NOT EXISTS ReceiptsByPayment ON Receipts (ParentID, PaymtDate);";
}

// Step 16: the CCB percentage the invoicing engine charged a week with,
// kept by the WeeklyCharges row's rowid (reversals have none), as the
// weekly charges summary shows it.
std::string WeeklyChargeCCBPctSql() {
  return "CREATE TABLE IF NOT EXISTS WeeklyChargeCCBPct (ChargeRowID INTEGER PRIMARY KEY, "
         "CCBPct DOUBLE);";
}

// Step 17: invoices waiting to be e-mailed by the server, each with the
// reason its last try failed (Null while it waits).
std::string InvoiceSendQueueSql() {
  return "CREATE TABLE IF NOT EXISTS InvoiceSendQueue (InvoiceNo INTEGER PRIMARY KEY, SendError "
         "MEMO);";
}

// Step 18: the attendance statuses as the CCMS job list uses them and the
// CCB statuses of an enrolment's history.
std::string CCMSStatusesSql() {
  return "DELETE FROM AttendanceStatuses;"
         "INSERT INTO AttendanceStatuses VALUES (0, 'Not Submitted'), (1, 'Submitted'), "
         "(2, 'Accepted'), (3, 'Processed'), (4, 'Query Required'), (5, 'Cancelled'), "
         "(6, 'Cancel Pending'), (7, 'Reprocessed');"
         "DELETE FROM ParentChildStatuses;"
         "INSERT INTO ParentChildStatuses VALUES (1, 'Eligible'), (2, 'Not Eligible'), "
         "(3, 'Pending'), (4, 'Cancelled'), (5, 'Expired');";
}

// Step 19: the CCMS tasks list. The IS case claim statuses as the job list
// reads them; the simulated CCMS's outbox of messages not yet retrieved;
// and indexes for the job list's queries (records by status, their errors,
// enrolment jobs waiting, a claim by its week).
std::string CCMSTasksSql() {
  return "DELETE FROM ISCaseClaimStatuses;"
         "INSERT INTO ISCaseClaimStatuses VALUES (1, 'Submitted'), (2, 'Pending'), "
         "(3, 'Approved'), (4, 'Paid'), (5, 'Cancelled'), (6, 'Adjustment Pending'), "
         "(7, 'Rejected');"
         "CREATE TABLE IF NOT EXISTS CCMSOutbox (OutboxID INTEGER PRIMARY KEY, LocationID "
         "INTEGER NOT NULL, CareType INTEGER NOT NULL, CCMSLT INTEGER NOT NULL, SourceType "
         "INTEGER, SourceId VARCHAR(99) COLLATE NOCASE, MessageType INTEGER, DateOfEffect "
         "INTEGER, MessageText MEMO);"
         "CREATE INDEX IF NOT EXISTS AttendanceRecordsByStatus ON AttendanceRecords "
         "(AttendanceStatus, Cancelled, WeekEnd);"
         "CREATE INDEX IF NOT EXISTS AttendanceErrorsByRecord ON AttendanceErrors (RecordNo);"
         "CREATE INDEX IF NOT EXISTS EnrolmentJobsWaiting ON EnrolmentJobs (Actioned, RunAfter);"
         "CREATE INDEX IF NOT EXISTS ISCaseClaimsByWeek ON ISCaseClaims (ISCaseDBID, LocationID, "
         "CareType, WeekEnd, ISPaymentTypeID);";
}

// Retrieving messages finds an approval's announcements by time (and the
// message each was delivered as, a column added below).
std::string CCMSOutboxDeliverySql() {
  return "CREATE INDEX IF NOT EXISTS CCMSOutboxByApproval ON CCMSOutbox (LocationID, CareType, "
         "CCMSLT);";
}

// Look-ups made once per family or per attendance record (invoicing,
// absences used, CCMS answers and enrolment history, direct debits, parent
// categories), which otherwise read the whole table each time.
std::string PerFamilyIndexesSql() {
  return "CREATE INDEX IF NOT EXISTS BookingChargesByChild ON BookingCharges (ChildID, "
         "SessionDate);"
         "CREATE INDEX IF NOT EXISTS AttendanceHistoryByRecord ON AttendanceHistory (RecordNo, "
         "Updated);"
         "CREATE INDEX IF NOT EXISTS EnrolmentsByChild ON Enrolments (ChildID, LocationID, "
         "CareType, StartDate);"
         "CREATE INDEX IF NOT EXISTS EnrolmentHistoryByEnrolment ON EnrolmentHistory (ChildID, "
         "LocationID, CareType, StartDate);"
         "CREATE INDEX IF NOT EXISTS UnresolvedByRecord ON UnresolvedAttendances (AttRecNo);"
         "CREATE INDEX IF NOT EXISTS EzidebitByParent ON Ezidebit (ParentID, DebitDate);"
         "CREATE INDEX IF NOT EXISTS ParentCatHistoryByParent ON ParentCatHistory (ParentID, "
         "StartDate);";
}

// The reports count a date range's bookings by session type and status or
// booking type: read from this index alone, in date order, rather than
// looking up each booking's row.
std::string BookingsByDateSql() {
  return "CREATE INDEX IF NOT EXISTS BookingsByDate ON Bookings (SessionDate, SessTypeID, "
         "Status, BkgType, ChildID);";
}

// Step 23: a weekly charge's ChgStdHrs holds the hours charged, as the
// receipts and statements read it; the hours CCB was worked out on are
// kept beside each charge, reversals included (negated). Rows charged
// before held the CCB hours in ChgStdHrs: those move across, and each
// record's current weekly-fees charge takes the record's charged hours, so
// that a record's rows still add up to both.
std::string WeeklyChargeCCBHoursSql() {
  return "CREATE TABLE IF NOT EXISTS WeeklyChargeCCBHours (ChargeRowID INTEGER PRIMARY KEY, "
         "CCBHrs DOUBLE);"
         "CREATE TEMP TABLE MovedCCBHours AS SELECT W.rowid AS ChargeRowID, W.ChgStdHrs AS "
         "CCBHrs FROM WeeklyCharges AS W WHERE NOT EXISTS (SELECT 1 FROM WeeklyChargeCCBHours AS "
         "H WHERE H.ChargeRowID = W.rowid);"
         "UPDATE WeeklyCharges SET ChgStdHrs = (SELECT IFNULL(R.ChargedStandardHours, 0) FROM "
         "AttendanceRecords AS R WHERE R.RecordNo = WeeklyCharges.AttRecNo) WHERE ChargeType = 1 "
         "AND rowid IN (SELECT ChargeRowID FROM temp.MovedCCBHours) AND rowid = (SELECT "
         "Max(L.rowid) FROM WeeklyCharges AS L WHERE L.AttRecNo = WeeklyCharges.AttRecNo) AND "
         "EXISTS (SELECT 1 FROM AttendanceRecords AS R WHERE R.RecordNo = "
         "WeeklyCharges.AttRecNo);"
         "INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) SELECT ChargeRowID, CCBHrs FROM "
         "temp.MovedCCBHours;"
         "DROP TABLE temp.MovedCCBHours;";
}

// The IS case types as CCMS lists them: the inclusion support case types,
// then the innovative solutions cases the IS Innovative Cases page lists.
// The claim weeks are found by their case and week.
std::string ISCaseTypesSql() {
  return "DELETE FROM ISCaseTypes;"
         "INSERT INTO ISCaseTypes VALUES (1, 'Additional educator'), (2, 'Immediate time "
         "limited'), (3, 'Family day care top up'), (4, 'In-home care'), (5, 'Innovative "
         "Solutions');"
         "CREATE INDEX IF NOT EXISTS ISClaimWeeksByCase ON ISClaimWeeks (ISCaseDBID, WeekEnd);";
}

// Step 25: a receipt's allocations found by the receipt, as the payment
// allocations report reads them for every receipted payment.
std::string ReceiptAllocationsByReceiptSql() {
  return "CREATE INDEX IF NOT EXISTS ReceiptAllocationsByReceipt ON ReceiptAllocations "
         "(ReceiptNo);";
}

// A family's contacts and each contact's details, found by the family and the
// contact, as the customer page and the family reports read them.
std::string ContactsByParentSql() {
  return "CREATE INDEX IF NOT EXISTS ContactsByParent ON Contacts (ParentID, Precedence);"
         "CREATE INDEX IF NOT EXISTS ContactDetailsByContact ON ContactDetails (ContactID, "
         "SortOrder);";
}

// The acquittal statuses of innovative cases as CCMS lists them.
std::string ISInnoAcquittalStatusesSql() {
  return "DELETE FROM ISInnoAcquittalStatuses;"
         "INSERT INTO ISInnoAcquittalStatuses VALUES (1, 'Pending Acquittal'), (2, 'Acquitted');";
}

// The payment types CCMS reports payment lines under, and the
// payment lines found by what they pay and by their clearing number.
std::string CCMSPaymentTypesSql() {
  return "DELETE FROM PaymentTypes;"
         "INSERT INTO PaymentTypes VALUES (1, 'Enrolment Advance'), (2, 'CCB Fee Reduction'), "
         "(3, 'CCR Fee Reduction'), (4, 'JFA Fee Reduction'), (5, 'CCB Adjustment'), (6, 'CCR "
         "Adjustment'), (7, 'ISS Regular Hrs'), (8, 'Service Level SCCB'), (9, 'Establishment "
         "Grant'), (10, 'Community Support'), (11, 'ISS Adjustment'), (12, 'Sustainability "
         "Assistance'), (13, 'Sustainability Assistance - Rural'), (14, 'Sustainability "
         "Assistance - Remote'), (15, 'Sustainability Assistance - Low Utilisation'), (16, "
         "'Sustainability Assistance - Indigenous'), (17, 'Sustainability Assistance - "
         "Disadvantaged'), (18, 'Sustainability Assistance - Transition'), (19, 'Sustainability "
         "Assistance - Viability'), (20, 'Sustainability Assistance - Special'), (21, "
         "'Sustainability Assistance - Adjustment'), (22, 'Miscellaneous Payment'), (23, 'ISS "
         "Pupil Free Day Hrs'), (24, 'ISS Innovative Solutions'), (25, 'ISS Other Hrs');"
         "CREATE INDEX IF NOT EXISTS CCMSPaymentsByAttendance ON CCMSPayments (AttendanceId);"
         "CREATE INDEX IF NOT EXISTS CCMSPaymentsByEnrolment ON CCMSPayments (EnrolmentId);"
         "CREATE INDEX IF NOT EXISTS CCMSPaymentsByClearingNumber ON CCMSPayments "
         "(ClearingNumber);";
}

// Operational profiles and fee sets as CCMS codes them: the operational
// statuses with the change reasons each allows ("Not Yet Operating" none),
// the inclusions a fee can take (nappies in long day care only, the meals in
// every funded care type), the fee options of a fee header; and the stored
// texts of fee sets' published comments.
std::string ServiceProfileCodesSql() {
  return "DELETE FROM OperationalStatuses;"
         "INSERT INTO OperationalStatuses VALUES (1, 'Temporarily Closed'), (2, 'Closed'), (3, "
         "'Operational'), (4, 'Not Yet Operating');"
         "DELETE FROM AllowedChangeReasons;"
         "INSERT INTO AllowedChangeReasons VALUES (1, 3), (1, 5), (2, 4), (2, 5), (3, 1), (3, 2), "
         "(3, 5);"
         "DELETE FROM Inclusions;"
         "INSERT INTO Inclusions VALUES (1, 'Nappies'), (2, 'Breakfast'), (3, 'Morning Tea'), (4, "
         "'Lunch'), (5, 'Afternoon Tea'), (6, 'Other Meals');"
         "DELETE FROM InclusionsAllowed;"
         "INSERT INTO InclusionsAllowed SELECT I.InclusionID, C.CareType FROM Inclusions AS I, "
         "(SELECT 1 AS CareType UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5) AS C "
         "WHERE I.InclusionID > 1 OR C.CareType = 4;"
         "DELETE FROM FeeOptions;"
         "INSERT INTO FeeOptions VALUES (1, 'Not Provided'), (2, 'Included in Fee'), (3, "
         "'Additional Charge');"
         "CREATE TABLE IF NOT EXISTS PublishedComments (PublishedCommentsID INTEGER PRIMARY KEY, "
         "CommentText TEXT);";
}

struct TColumnDef {
  const char* name;
  const char* type;
};

// The server's own columns of a table, added to a file that lacks them.
template <size_t N>
void AddMissingColumns(SqliteDb& db, const char* table, const TColumnDef (&columns)[N]) {
  std::set<std::string> present;
  SqliteStatement existing =
      db.Prepare(std::string("SELECT name FROM pragma_table_info('") + table + "')");
  while (existing.Step()) {
    present.insert(existing.Text(0));
  }
  for (const TColumnDef& column : columns) {
    if (present.count(column.name) == 0) {
      db.ExecScript(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column.name + " " +
                    column.type + ";");
    }
  }
}

// The enrolment history's own columns, which only GetEnrolmentHistory reads;
// the message each outbox row was delivered as (none until retrieved); the
// operational profile each line of operating days and hours belongs to.
void AddServerColumns(SqliteDb& db) {
  static const TColumnDef kHistoryColumns[] = {
      {"UpdatedLT", "INTEGER"},    {"ActionCode", "VARCHAR(3) COLLATE NOCASE"},
      {"Status", "INTEGER"},       {"CCBStatus", "INTEGER"},
      {"MaxCCBHours", "DOUBLE"},   {"CCBPct", "DOUBLE"},
      {"Absences", "INTEGER"},     {"DeemedExitDate", "INTEGER"},
      {"CCBUpdatedLT", "INTEGER"}, {"DeemedExit", "BOOLEAN NOT NULL DEFAULT 0"}};
  static const TColumnDef kOutboxColumns[] = {{"MessageId", "VARCHAR(31)"}};
  static const TColumnDef kProfileHoursColumns[] = {{"OperationalProfileID", "INTEGER"}};
  AddMissingColumns(db, "EnrolmentHistory", kHistoryColumns);
  AddMissingColumns(db, "CCMSOutbox", kOutboxColumns);
  AddMissingColumns(db, "OperationalProfileHours", kProfileHoursColumns);
}

using StepSql = std::string (*)();

// In order; a step is never changed once released, later ones are appended.
// The e-mails page's tables: the bodies of each e-mail by format, kept as
// the client compressed them; group 1 "All Active Parents"; and a sent
// e-mail's row refused any change, so that only a draft's stamp passes.
std::string EmailTablesSql() {
  return "CREATE TABLE IF NOT EXISTS EmailBodies (EmailID INTEGER, FormatID INTEGER, Body TEXT, "
         "PRIMARY KEY (EmailID, FormatID));"
         "INSERT OR IGNORE INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (1, "
         "'All Active Parents');"
         "CREATE TRIGGER IF NOT EXISTS SentEmailsUnchanged BEFORE UPDATE ON Emails WHEN "
         "OLD.SentLT <> 0 BEGIN SELECT RAISE(ABORT, 'A sent e-mail cannot be changed.'); END;";
}

// The four-weekly statements look up each child's year-to-date absences as
// at a day, which otherwise reads the whole table for every child.
std::string PreviousAbsencesByChildSql() {
  return "CREATE INDEX IF NOT EXISTS PreviousAbsencesByChild ON PreviousAbsences (ChildID, "
         "YearEnded, DateUpTo);";
}

// Send Now's check of IS case carer timings asks, week by week, whether an
// IS case has bookings, which otherwise reads every booking of the week.
std::string BookingsByISCaseSql() {
  return "CREATE INDEX IF NOT EXISTS BookingsByISCase ON Bookings (ISCaseDBID, SessionDate);";
}

const StepSql kSteps[] = {StatusReseedSql,
                          SessionTypeDeleteTriggersSql,
                          ChildNoteTextsSql,
                          ChildOptionNamesSql,
                          ChildWaitingNotesSql,
                          ChargeTypeDeleteTriggerSql,
                          SessionStampsSql,
                          ChildDocumentsByDescriptionSql,
                          CCBRatesSql,
                          InvoiceIntervalSmallIntSql,
                          BillingIndexesSql,
                          ContactTakesItsRowsSql,
                          AssessmentKeySql,
                          InvoiceMessageTextsSql,
                          ReceiptingSql,
                          WeeklyChargeCCBPctSql,
                          InvoiceSendQueueSql,
                          CCMSStatusesSql,
                          CCMSTasksSql,
                          CCMSOutboxDeliverySql,
                          PerFamilyIndexesSql,
                          BookingsByDateSql,
                          WeeklyChargeCCBHoursSql,
                          ISCaseTypesSql,
                          ReceiptAllocationsByReceiptSql,
                          ContactsByParentSql,
                          ISInnoAcquittalStatusesSql,
                          CCMSPaymentTypesSql,
                          ServiceProfileCodesSql,
                          EmailTablesSql,
                          PreviousAbsencesByChildSql,
                          BookingsByISCaseSql};

int64_t StepReached(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT CAST(SettingValue AS INTEGER) FROM ServerSettings WHERE SettingName = "
      "'SeedVersion'");
  return s.Step() ? s.Int(0) : 0;
}

}  // namespace

void MigrateService(SqliteDb& db) {
  SqliteTransaction transaction(db);
  const int64_t reached = StepReached(db);
  const int64_t count = static_cast<int64_t>(std::size(kSteps));
  if (reached >= count) {
    return;
  }
  for (int64_t step = reached; step < count; ++step) {
    db.ExecScript(kSteps[step]());
  }
  AddServerColumns(db);
  db.Prepare(
        "INSERT INTO ServerSettings (SettingName, SettingValue) VALUES ('SeedVersion', ?) ON "
        "CONFLICT (SettingName) DO UPDATE SET SettingValue = excluded.SettingValue")
      .Bind(1, count)
      .Run();
  transaction.Commit();
}

}  // namespace qb
