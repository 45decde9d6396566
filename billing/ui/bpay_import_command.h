#pragma once
// The payments page's "Import ...": the bank's BPAY file chosen, read and
// its payments added, then the result told and the error log offered.

#include <string>

#include "billing/bpay_import.h"
#include "billing/cba_bpay_import.h"

class QWidget;

namespace qb {

class TBPAYErrorLog;
class TVyDataModule;

// Asks for the file and finds the required headers in its first row. False
// when the user gave no file; raises EBPAYFileError for a header missing.
bool ReadBPAYHeaders(QWidget* owner, std::string& fileName, TBPAYHeaders& headers);

// Asks for the file and reads its payment lines whose customer reference
// begins with prefix; lines it cannot read go to errors. Nothing when the
// user cancels.
void ReadBPAYFile(QWidget* owner, TCBABPAYList& lines, const std::string& prefix,
                  TBPAYErrorLog& errors);

// Adds the lines' payments, tells how many were added and, when some were
// not, offers to save the error log and opens it.
void ImportBPAYPayments(QWidget* owner, TVyDataModule& gateway, const TCBABPAYList& lines,
                        TBPAYErrorLog& errors, const TBPAYClock& clock);

// The whole command: the format, the file, the import. True when payments
// may have been added, so the list is to be loaded again.
bool ImportBPAYFile(QWidget* owner, TVyDataModule& gateway,
                    const TBPAYClock& clock = TBPAYClock::System());

}  // namespace qb
