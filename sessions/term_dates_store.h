#pragma once
// The term dates form's reads and writes of one period type's rows of the
// server's TermDates table.

#include <cstdint>

namespace qb {

class TVyDataModule;
class TTermsList;
struct TTermDates;
struct TPeriodRec;

// Adds the type's stored periods to the list.
void LoadTermsList(TVyDataModule& gateway, char letter, TTermsList& list);

// The state's preset periods from the chosen one on that the list does not
// hold yet are saved on the server and then moved into the list; answers
// how many were added.
int AddPresetPeriodsFrom(TVyDataModule& gateway, int32_t state, const TPeriodRec& first,
                         TTermsList& list);

// Stores the period's new first and last day on the server, then in the
// period: a failed statement leaves the period as the server holds it.
void UpdatePeriodDates(TVyDataModule& gateway, char letter, TTermDates& period, int32_t firstDay,
                       int32_t lastDay);

// Deletes the period's row on the server.
void DeletePeriod(TVyDataModule& gateway, char letter, const TTermDates& period);

}  // namespace qb
