/*
 * Opens help topics by number and checks that they share one browser window, then that an unknown
 * number shows a message instead.
 */
#include "platform/ui/help_topics.h"

#include <gtest/gtest.h>

#include <QTextBrowser>

#include <QAbstractButton>

#include "shell/modal_script.h"

namespace qb {
namespace {

TEST(HelpTopicsTest, TopicsOpenByNumberInOneWindow) {
  const std::pair<int, const char*> topics[] = {{4001, "Defining a new session type"},
                                                {4010, "Public holidays"}};
  QTextBrowser* window = nullptr;
  for (const auto& [topic, title] : topics) {
    EXPECT_TRUE(ShowHelpTopic(nullptr, topic));
    ASSERT_NE(HelpBrowser(), nullptr);
    EXPECT_EQ(HelpBrowser()->documentTitle().toStdString(), title);
    EXPECT_EQ(HelpBrowser()->windowTitle().toStdString(), title);
    EXPECT_TRUE(HelpBrowser()->isVisible());
    // On the first pass there is no earlier window to compare with.
    if (window) {
      EXPECT_EQ(HelpBrowser(), window) << "one window for every topic";
    }
    window = HelpBrowser();
  }
  // Closes the shared window, so that the last check can tell whether the failed call opened one.
  delete window;

  test::ModalScript script;
  // The answer is set up beforehand, because the modal message blocks ShowHelpTopic until it is
  // closed.
  script.Then(test::PressOk);
  EXPECT_FALSE(ShowHelpTopic(nullptr, 4999));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].text, "There is no help on this subject (topic 4999).");
  EXPECT_EQ(HelpBrowser(), nullptr);
}

}  // namespace
}  // namespace qb
