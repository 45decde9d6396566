#pragma once
// The Tools menu commands whose forms exist, registered with the main form.

namespace qb {

class TMainForm;

// Settings: the settings form, then the service's name as the caption.
void Settings1Click(TMainForm& form);

void RegisterToolsCommands();

}  // namespace qb
