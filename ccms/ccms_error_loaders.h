#pragma once
// The CCMS tasks page's five error tabs: each reads its table of the
// failures CCMS returned and gives the rows its list shows, with each row's
// full return message as its detail text. Server failures pass to the
// caller before any row is given.

#include "ccms/list_rows.h"

namespace qb {

class TIDNameList;
class TShortStringList;
class TVyDataModule;

// "Date/Time", "Funding", "Job Type", "Child", "Enrol Type", "Start Date",
// "Code", "Return Error": by CCMSTime, then start date, child, care type,
// site and job type.
TListRows LoadEnrolmentErrors(TVyDataModule& gateway);
// "Date/Time", "Funding", "Job Type", "Child", "Week End", "Code",
// "Return Error" by CCMSTime; child, funding and week come from the
// attendance record (none when it no longer exists).
TListRows LoadAttendanceErrors(TVyDataModule& gateway);
// The next three in the server's order, the return error cut to 75
// characters, a null or empty message giving no detail.
// "Date/Time", "Week End", "Funding", "Code", "Return Error".
TListRows LoadVacanciesErrors(TVyDataModule& gateway);
// "Date/Time", "Week End", "Funding", "IS Case Id", "Payment Type", "Code",
// "Return Error"; the names come from the job list's lookup lists, either
// of which may be absent (nullptr: empty cells).
TListRows LoadISClaimErrors(TVyDataModule& gateway, const TIDNameList* isCaseNames,
                            const TIDNameList* paymentTypeNames);
// "Date/Time", "Funding", "Date of Effect", "Person", "Code",
// "Return Error"; persons named from the job list's personnel names.
TListRows LoadPersonnelErrors(TVyDataModule& gateway, const TShortStringList* personnelNames);

}  // namespace qb
