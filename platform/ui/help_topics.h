#pragma once
// The program's help: HTML topics compiled in (resources/help/<number>.htm),
// opened by topic number in one help window that every caller shares.

class QWidget;
class QTextBrowser;

namespace qb {

// Shows the topic in the help window, raising it. A topic that does not
// exist is reported in a box owned by owner, and gives false.
bool ShowHelpTopic(QWidget* owner, int topic);

// The help window's browser while the window exists, else nullptr.
QTextBrowser* HelpBrowser();

}  // namespace qb
