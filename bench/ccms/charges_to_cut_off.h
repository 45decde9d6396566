#pragma once
// What activating the CCMS tasks page does before it lists the jobs: the
// booking charges of every family created up to the cut-off week.

#include <cstdint>
#include <string>

#include "ccms/cut_off_weeks.h"
#include "core/integer_list.h"
#include "server/vy_data_module.h"

namespace qb::bench {

// The cut-off week, with the charges created up to it.
inline int32_t CreateChargesToCutOff(TVyDataModule& gateway) {
  const int32_t cutOff = LoadCutOffWeeks(gateway).CutOffWeekEnd;
  const std::string run = gateway.InitInvoicing(cutOff);
  TIntegerList parents;
  gateway.GetUnchargedParents(cutOff, parents);
  for (int i = 0; i < parents.Count(); ++i) {
    gateway.PrepareOneInvoice(run, parents[i], cutOff, true, false, false);
  }
  gateway.CloseInvoicing(run);
  return cutOff;
}

}  // namespace qb::bench
