#pragma once
// The fonts the forms and reports name (Tahoma, MS Sans Serif, Arial,
// Courier New, Times New Roman) mapped to metric-compatible free fonts, and
// the forms' own font for every window of the program.

#include <QFont>

namespace qb {

// Loads the Tahoma and MS Sans Serif faces of fonts-wine (which fontconfig
// does not list) into the application's font database and maps the other
// names to fonts-liberation2; without the wine faces Tahoma and MS Sans
// Serif fall back to DejaVu Sans. Once per process; needs a
// QGuiApplication.
void InstallFontSubstitutions();

// The forms' font: Tahoma at 8 pt. textScale enlarges it as a desktop's text
// scaling does: 1.25 is what 120 dpi gives the forms' 8 pt at 96 dpi.
QFont FormsFont(double textScale = 1.0);

// Installs the substitutions and makes the forms' font the application's
// font, so that every window shows in it.
void ApplyFormsFont(double textScale = 1.0);

}  // namespace qb
