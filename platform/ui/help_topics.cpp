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

QString TopicFile(const QString& name) {
  return QStringLiteral("%1/%2").arg(QLatin1String(kTopicFolder), name);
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

// The topic's file in the help window; a missing one is reported by its
// label.
bool ShowTopic(QWidget* owner, const QString& topicFile, const std::string& label) {
  const QString file = TopicFile(topicFile);
  if (!QFile::exists(file)) {
    MessageBoxStr(owner, "There is no help on this subject (topic " + label + ").", "Help",
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  QTextBrowser* browser = OpenHelpWindow();
  browser->setSource(QUrl(QStringLiteral("qrc") + file));
  browser->show();
  browser->raise();
  browser->activateWindow();
  return true;
}

}  // namespace

bool ShowHelpTopic(QWidget* owner, const QString& topicFile) {
  return ShowTopic(owner, topicFile, topicFile.toStdString());
}

bool ShowHelpTopic(QWidget* owner, int topic) {
  return ShowTopic(owner, QStringLiteral("%1.htm").arg(topic), std::to_string(topic));
}

QTextBrowser* HelpBrowser() {
  return helpWindow;
}

}  // namespace qb
