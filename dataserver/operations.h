/*
 * Declares the functions that fill an OperationTable, each adding the handlers of its own group to
 * the table passed in. An operation can be found only once its group's function has run. The table
 * keeps one handler per operation, so the order of the calls matters only if two groups add the
 * same one, when the later replaces the earlier.
 */
#pragma once
// Registration of the server's operations, one group per file.

namespace qb {

// Declared only, as a reference needs no more; this keeps the table's templates out of files that
// just call these functions.
class OperationTable;

void RegisterLogonOperations(OperationTable& table);
void RegisterServiceOperations(OperationTable& table);
void RegisterSqlOperations(OperationTable& table);
void RegisterBackupAndDownloadOperations(OperationTable& table);
void RegisterSessionOperations(OperationTable& table);
void RegisterBookingOperations(OperationTable& table);
void RegisterFamilyOperations(OperationTable& table);
void RegisterChildNoteOperations(OperationTable& table);
void RegisterChildOperations(OperationTable& table);
void RegisterActivityOperations(OperationTable& table);
void RegisterWaitingListOperations(OperationTable& table);
void RegisterExtraChargeOperations(OperationTable& table);
void RegisterSessionTypeOperations(OperationTable& table);
void RegisterAttendanceListOperations(OperationTable& table);
void RegisterFeeScheduleOperations(OperationTable& table);
void RegisterCCBOperations(OperationTable& table);
void RegisterCustomerFieldOperations(OperationTable& table);
void RegisterBillingOperations(OperationTable& table);
void RegisterInvoiceReportOperations(OperationTable& table);
void RegisterContactOperations(OperationTable& table);
void RegisterPaymentOperations(OperationTable& table);
// Draws on two contracts: the data server's for account history, adjustments and merges, and the
// report services' for the weekly charges summary.
void RegisterAccountOperations(OperationTable& table);
void RegisterInvoiceSendingOperations(OperationTable& table);
void RegisterCCMSOperations(OperationTable& table);
// Send Now's enrolment and attendance jobs (ops_ccms_jobs.cpp).
void RegisterCCMSJobOperations(OperationTable& table);
void RegisterServiceDetailsOperations(OperationTable& table);
void RegisterVacancyOperations(OperationTable& table);
void RegisterReportOperations(OperationTable& table);
void RegisterPaymentReportOperations(OperationTable& table);
void RegisterStaffOperations(OperationTable& table);
void RegisterISCaseOperations(OperationTable& table);
void RegisterCCMSPaymentOperations(OperationTable& table);
void RegisterEmailOperations(OperationTable& table);

}  // namespace qb
