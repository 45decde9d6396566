#pragma once
// The reports page's catalogue: every node of its tree in display order.
// A report node names its report by its state index (1..46); a group node
// has state -1. Depth 0 nodes are the topics; a node's parent is the
// nearest node before it that is one level shallower.

#include <span>

namespace qb {

struct TReportNode {
  int Depth;
  const char* Text;
  int State;
};

inline constexpr int kGroupState = -1;
inline constexpr int kFirstReportState = 1;
inline constexpr int kLastReportState = 46;

std::span<const TReportNode> ReportCatalogue();

}  // namespace qb
