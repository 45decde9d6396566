#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "shell/controls/dialog_items.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/preview/page_option_dlg.h"

namespace qb::test {
namespace {

TEST(PageOptionDlgTest, ResultFollowsTheChoice) {
  struct Case {
    const char* name;
    int radio;   // 0: untouched
    int button;  // 0: the close box
    int result;
  };
  const Case cases[] = {{"continue untouched", 0, 1, 1},
                        {"same page", 103, 1, 2},
                        {"new page again", 102, 1, 1},
                        {"cancel", 103, 2, 0},
                        {"close box", 0, 0, 0}};
  for (const Case& c : cases) {
    bool startsOnNewPage = false;
    QString caption;
    WhenModal<TPageOptionDlg>([&](TPageOptionDlg* dlg) {
      caption = dlg->windowTitle();
      startsOnNewPage = GetDlgItem<QRadioButton>(dlg, 102)->isChecked();
      if (c.radio != 0)
        GetDlgItem<QRadioButton>(dlg, c.radio)->click();
      if (c.button != 0)
        GetDlgItem<QPushButton>(dlg, c.button)->click();
      else
        dlg->close();
    });
    EXPECT_EQ(ShowPageOptionDlg(nullptr), c.result) << c.name;
    EXPECT_TRUE(startsOnNewPage) << c.name;
    EXPECT_EQ(caption, QStringLiteral("Select Page Option"));
  }
}

}  // namespace
}  // namespace qb::test
