#pragma once
// The lists the CCMS payment reports name their rows with: each CCB
// approval's label (its location and care type), and the children of a set
// of payment lines by name.

#include <memory>

namespace qb {

class Recordset;
class TShortStringList;
class TVyDataModule;

// Name-value: approval id (at most 15 characters) = the funding label of
// its site and care type. An approval without an id yet has no payments to
// name and is left out.
std::unique_ptr<TShortStringList> LoadApprovalLabels(TVyDataModule& gateway);

// Each child of the payment lines (their ChildID column) as first name and
// last name, only the last name in capitals, with the child's id as data.
// The payments are walked and left at their first row.
std::unique_ptr<TShortStringList> LoadPaymentChildNames(TVyDataModule& gateway,
                                                        Recordset& payments);

}  // namespace qb
