#include "platform/ui/help_topics.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <string>

#include "platform/ui/message_box_str.h"

namespace qb {

namespace {

const char* const kTopicFolder = ":/help";

QPointer<QTextBrowser> helpWindow;

QString TopicFile(int topic) {
  return QStringLiteral("%1/%2.htm").arg(QLatin1String(kTopicFolder)).arg(topic);
}

QTextBrowser* OpenHelpWindow() {
  if (!helpWindow) {
    helpWindow = new QTextBrowser;
    helpWindow->setObjectName(QStringLiteral("helpBrowser"));
    helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    helpWindow->setSearchPaths({QString::fromLatin1(kTopicFolder)});
    helpWindow->resize(560, 480);
    QObject::connect(helpWindow, &QTextBrowser::sourceChanged, helpWindow,
                     [] { helpWindow->setWindowTitle(helpWindow->documentTitle()); });
  }
  return helpWindow;
}

}  // namespace

bool ShowHelpTopic(QWidget* owner, int topic) {
  const QString file = TopicFile(topic);
  if (!QFile::exists(file)) {
    MessageBoxStr(owner, "There is no help on this subject (topic " + std::to_string(topic) + ").",
                  "Help", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  QTextBrowser* browser = OpenHelpWindow();
  browser->setSource(QUrl(QStringLiteral("qrc") + file));
  browser->show();
  browser->raise();
  browser->activateWindow();
  return true;
}

QTextBrowser* HelpBrowser() {
  return helpWindow;
}

}  // namespace qb
