#pragma once
// The "Emailable Parent" question asked before an invoice or receipt of a
// family that takes e-mail is sent: e-mail it or print it.

class QWidget;

namespace qb {

// Modal; 1 for e-mail, 2 for print, 0 for Cancel.
int ShowEmailableInvoiceDlg(QWidget* owner);
int ShowEmailableReceiptDlg(QWidget* owner);

}  // namespace qb
