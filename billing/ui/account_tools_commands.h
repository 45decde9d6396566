#pragma once
// The Tools menu's account tools, as commands of the main form: annual fee
// policies, individual invoice messages, merging duplicate accounts,
// one adjustment for many customers and copying a family into another
// service.

namespace qb {

class TMainForm;

void AnnualFeesPolicy1Click(TMainForm& form);
void CustomerInvoiceMessages1Click(TMainForm& form);
void MergeAccounts1Click(TMainForm& form);
// Copies the customer page's family into another service of the user's
// after the checks for a family already there; refused while the customer
// page is loading.
void ExportFamily1Click(TMainForm& form);
// Adds the form's adjustment to every family ticked in it, in one
// statement, at the server's time now.
void BulkAccountAdjmts1Click(TMainForm& form);

// Registers the commands with the main form (before it is created).
void RegisterAccountToolsCommands();

}  // namespace qb
