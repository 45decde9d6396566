#pragma once
// The Tools menu's exports of the families chosen by customer criteria:
// their postal addresses as a mail-merge data file, or their names and
// e-mail addresses as a CSV file. Cancelling the criteria or the file name
// ends without a word; a file that cannot be written raises EInOutError.

class QWidget;

namespace qb {

class TMainForm;
class TVyDataModule;

void ExportMailMergeFile(QWidget* owner, TVyDataModule& gateway);
void ExportEmailAddresses(QWidget* owner, TVyDataModule& gateway);

void ExportMailMergefile1Click(TMainForm& form);
void ExportEmailAddresses1Click(TMainForm& form);

// Registers the two Tools commands with the main form and gives the bulk
// adjustments form its customer criteria (before the main form is
// created).
void RegisterCustomerCriteriaCommands(TVyDataModule& gateway);

}  // namespace qb
