#pragma once
// The program's help: HTML topics compiled in (resources/help/<number>.htm,
// or a topic's own file name), opened by topic number or file name in one
// help window that every caller shares.

#include <QString>

class QWidget;
class QTextBrowser;

namespace qb {

// Shows the topic in the help window, raising it. A topic that does not
// exist is reported in a box owned by owner, and gives false.
bool ShowHelpTopic(QWidget* owner, int topic);
// The same for a topic named by its file ("MergeAccounts.htm").
bool ShowHelpTopic(QWidget* owner, const QString& topicFile);

// The help window's browser while the window exists, else nullptr.
QTextBrowser* HelpBrowser();

}  // namespace qb
