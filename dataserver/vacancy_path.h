#pragma once
// The vacancy path of the simulated CCMS (ops_vacancies.cpp), for the demo
// generator: a week's vacancies as Send Now works them out, and reporting a
// week.

#include <cstdint>
#include <string>

#include "server/contracts/ccms_services.h"

namespace qb {

class SqliteDb;

// The approval's vacancies in the week ending on the Sunday: per day with a
// session, its Places less the Status-1 bookings that day of every session
// type of its site and care type (a day with none left out); flags by care
// type (school age for care types 1-3, the younger age groups for long day
// and occasional care) and session length (full day from 8 hours, half day
// under 6, else other); operational as ApprovalOperates says.
contracts::VyCareVacanciesUpdate VacanciesOfWeek(SqliteDb& db, int32_t locationID, int32_t careType,
                                                 int32_t weekEnd);

// Stores and reports the week as Send Now's job does; the rejection's text,
// empty when CCMS took it.
std::string ReportVacancies(SqliteDb& db, const contracts::VyCareVacanciesUpdate& update);

}  // namespace qb
