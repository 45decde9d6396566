// The child item reports as they print: every active child with its value
// of a text item or of a checklist item, over the fixture's children with
// a few items and values added.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "reports/reports_fixture.h"
#include "shell/controls/dialog_items.h"

namespace qb::test {
namespace {

// Runs two reports that ask for an item first, one of text items (38) and one of checklist items
// (40), and reads the result back from the preview. SetUp adds items and values to the base
// fixture's children, so the expected rows follow from the child numbers in those inserts. A test
// queues its answer to the dialog, then selects the report and calls Preview, which opens the
// dialog; the queue has to be filled first. Cancelling must leave no preview behind.
class ChildItemReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    // Item 3 keeps its stored name "ChildGroup"; Eve (15) is inactive.
    Script(
        "INSERT INTO ChildStringOptionNames (OptionID, OptionName) VALUES (5, 'school bus'), (7, "
        "'Allergy');"
        "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) VALUES (1, 3, "
        "'Possums'), (2, 3, 'Koalas'), (3, 5, 'Route 9'), (4, 5, '  ');"
        "INSERT INTO ChildStringOptions (ChildID, OptionID, ValueID) VALUES (10, 3, 1), (11, 3, "
        "2), (13, 3, 1), (15, 3, 2), (12, 5, 3), (14, 5, 4);"
        "INSERT INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (10, 2, 1), (11, "
        "2, 2), (15, 2, 1), (12, 3, 1);");
  }
};

TEST_F(ChildItemReportsTest, TextItemListsActiveChildrenWithTheirValues) {
  struct Case {
    const char* item;  // nullptr: OK with no item chosen
    bool onlyWithValue;
    Texts inOrder;
    Texts absent;
  } cases[] = {
      {"Child Group / School",
       false,
       {"Child Group / School", "Page 1", "Alpha Care", "15/01/2025", ", Dot", "adams, Zed Koalas",
        "Brown, Cy", "Brown, Cy Possums", "Green, Fay", "Green, Gus", "Lee, Ann Possums"},
       {"Gone", "ChildGroup", "Route 9"}},
      {"Child Group / School",
       true,
       {"adams, Zed Koalas", "Brown, Cy Possums", "Lee, Ann Possums"},
       {"Dot", "Green", "Gone"}},
      {"school bus",
       true,
       {"school bus", ", Dot", "Brown, Cy Route 9"},
       {"Lee", "adams", "Possums"}},
      {nullptr,
       false,
       {"Alpha Care", ", Dot", "adams, Zed", "Brown, Cy", "Brown, Cy", "Green, Fay", "Green, Gus",
        "Lee, Ann"},
       {"Possums", "Koalas", "Route 9", "Child Group"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "no item");
    // Queued before Preview below, because the dialog is modal and the handler has to be waiting
    // when it opens.
    Modals().Then([&c](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle().toStdString(), "Select Child Item");
      EXPECT_EQ(dlg->objectName().toStdString(), "CHILDOTHERREPORTDLG");
      auto* items = GetDlgItem<QComboBox>(dlg, 102);
      ASSERT_EQ(items->count(), 3);
      EXPECT_EQ(items->itemText(0).toStdString() + "|" + items->itemText(1).toStdString() + "|" +
                    items->itemText(2).toStdString(),
                "Allergy|Child Group / School|school bus");
      EXPECT_EQ(items->currentIndex(), -1);
      EXPECT_TRUE(GetDlgItem<QRadioButton>(dlg, 104)->isChecked());
      // With no item chosen OK still prints: the active children appear without values, and the
      // item heading is missing too.
      if (c.item) {
        items->setCurrentIndex(items->findText(QString::fromLatin1(c.item)));
      }
      // The filter goes by whether the child has a value row, not by its text. Dot (14) holds
      // value 4 of "school bus", which is two spaces, so she stays listed beside Cy's "Route 9".
      if (c.onlyWithValue) {
        GetDlgItem<QRadioButton>(dlg, 105)->click();
      }
      GetDlgItem<QPushButton>(dlg, 107)->click();
    });
    SelectReport(38);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, c.absent));
    // Closed before the next case, so that its text is read from its own preview.
    CloseAllPreviews();
  }
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(ChildItemReportsTest, TextItemDialogCancelsAndHasItsLargeFontTwin) {
  // The scale is set before Preview because the dialog takes its name suffix and font size from it
  // when it opens.
  Page()->SetScale(13);
  Modals().Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->objectName().toStdString(), "CHILDOTHERREPORTDLG13");
    EXPECT_EQ(dlg->font().pointSize(), 13);
    GetDlgItem<QPushButton>(dlg, 106)->click();
  });
  SelectReport(38);
  Preview();
  EXPECT_TRUE(Previews().empty());
  // An empty preview list would also result if the dialog had never opened; this shows that the
  // queued answer was used.
  EXPECT_TRUE(Modals().Done());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(ChildItemReportsTest, ChecklistItemShowsTrueFalseOrNotSet) {
  Modals().Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Select Checklist Item");
    auto* list = GetDlgItem<QListWidget>(dlg, 101);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Custody Order");
    list->setCurrentRow(1);
    GetDlgItem<QPushButton>(dlg, 1)->click();
  });
  SelectReport(40);
  Preview();
  const std::string text = PreviewText();
  // A stored 1 prints TRUE (Ann, 10) and a 2 prints FALSE (Zed, 11); a child with no row for the
  // item prints <not set>. Cy (12) has a 1, but for item 3, so it must not show under this item.
  EXPECT_TRUE(
      InOrder(text, {"Custody Order", "Page 1", "Alpha Care", "15/01/2025", ", Dot <not set>",
                     "adams, Zed FALSE", "Brown, Cy <not set>", "Brown, Cy <not set>",
                     "Green, Fay <not set>", "Green, Gus <not set>", "Lee, Ann TRUE"}));
  EXPECT_TRUE(NoneOf(text, {"Gone"}));
  CloseAllPreviews();

  // Report 40 is still selected, so Preview alone brings the dialog up again for the cancel.
  Modals().Then([](QWidget* dlg) { GetDlgItem<QPushButton>(dlg, 2)->click(); });
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
