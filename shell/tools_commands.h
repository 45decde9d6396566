#pragma once
// The Tools menu commands whose forms exist, and the backup polling timer,
// registered with the main form.

namespace qb {

class TMainForm;

// Settings: the settings form, then the service's name as the caption.
void Settings1Click(TMainForm& form);
// Asks for one date and sends it to the server as the backdate pass.
void SetBackdatePass1Click(TMainForm& form);
// Stores the chosen invoice library for the selected service only.
void CustomInvoiceDesign1Click(TMainForm& form);
// Starts a server backup and polls it; a backup that did not start is
// reported and not polled.
void Backup1Click(TMainForm& form);
// One poll of the backup: the outcome is shown once, after the timer stops.
void tmrAsyncBackupTimer(TMainForm& form);

void RegisterToolsCommands();

}  // namespace qb
