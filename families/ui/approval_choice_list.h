#pragma once
// The drop-down list of the service's funding approvals: each approval's id
// as its text and its approval key as its item data, none chosen at first.

class QComboBox;

namespace qb {

class TVyDataModule;

// Fills the list; a failed read is shown in the standard error box and
// leaves the list empty.
void FillApprovalChoiceList(QComboBox* combo, TVyDataModule& gateway);

}  // namespace qb
