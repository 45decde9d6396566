/*
 * Checks the rules behind a child's documents, checklist and other items by calling their
 * functions directly, with no window or server. The document tests build a real folder tree with
 * links, because whether a file lies inside the root depends on where its path finally leads. They
 * cover both directions: a stored path turned into a file, and a chosen file turned into a path to
 * store. The checklist and item tests run on values held in memory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/integer_list.h"
#include "families/child_checklist.h"
#include "families/child_documents.h"
#include "families/child_other_items.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// A documents root "Docs" with Smith/Form.pdf, beside a folder "DocsOld"
// (sharing the root's name as a prefix) and a file outside both; inside the
// root a link to the outside file and a link to the sibling folder.
class ChildDocumentPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may itself be reached through a link. Resolving it first lets the
    // expected texts match paths the functions have resolved.
    top_ = fs::canonical(dir_.path().toStdString()).string();
    root_ = top_ + "/Docs";
    fs::create_directories(root_ + "/Smith");
    fs::create_directories(top_ + "/DocsOld");
    Touch(root_ + "/Smith/Form.pdf");
    Touch(top_ + "/DocsOld/Old.pdf");
    Touch(top_ + "/outside.pdf");
    fs::create_symlink(top_ + "/outside.pdf", root_ + "/escape.pdf");
    fs::create_directory_symlink(top_ + "/DocsOld", root_ + "/old");
  }
  // The stream is a temporary, so the file is written and closed by the end of the statement. The
  // folder must exist already, or no file appears.
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  QTemporaryDir dir_;
  std::string top_;
  std::string root_;
};

// Either kind of slash separates folders, and "./" or a doubled "/" does no harm, but a doubled
// backslash is refused. A different letter case, a folder and a link leading outside all count as
// missing.
TEST_F(ChildDocumentPathsTest, StoredPathsLeadOnlyToFilesInsideTheRoot) {
  const std::string form = root_ + "/Smith/Form.pdf";
  const struct {
    std::string stored;
    std::string file;  // empty: counts as missing
  } cases[] = {
      {"Smith/Form.pdf", form},
      {"Smith\\Form.pdf", form},
      {"./Smith//Form.pdf", form},
      {"smith/form.pdf", ""},
      {"../DocsOld/Old.pdf", ""},
      {"Smith/../../outside.pdf", ""},
      {"..", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"C:\\x", ""},
      {"\\\\server\\share\\x.pdf", ""},
      {"Smith\\\\Form.pdf", ""},
      {"escape.pdf", ""},
      {"old/Old.pdf", ""},
      {"Smith", ""},
      {"", ""},
      {"absent.pdf", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExistingDocumentFile(root_, c.stored), c.file) << c.stored;
  }
  EXPECT_EQ(ExistingDocumentFile(root_ + "/", "Smith/Form.pdf"), form);
  // An empty root finds nothing; the stored path is not tried against the current folder instead.
  EXPECT_EQ(ExistingDocumentFile("", "Smith/Form.pdf"), "");
  EXPECT_EQ(ExistingDocumentFile(top_ + "/Gone", "Smith/Form.pdf"), "");
  EXPECT_EQ(DocumentPathText(root_ + "/", "Smith\\Form.pdf"), form);
}

TEST_F(ChildDocumentPathsTest, AChosenFileMustLieInsideTheRootWithAShortPath) {
  const std::string sub = root_ + "/Sub";
  fs::create_directories(sub);
  // "Sub/" and a name: 80 characters in all, then 81.
  const std::string name80(76, 'a');
  const std::string name81(77, 'b');
  Touch(sub + "/" + name80);
  Touch(sub + "/" + name81);
  // Both names are legal on this disk but could not be read back once stored: a backslash would be
  // taken for a separator, and the first table refuses a path with a drive colon.
  Touch(root_ + "/a:b.pdf");
  Touch(root_ + "/a\\b.pdf");
  const struct {
    std::string root;
    std::string file;
    TChosenDocument result;
    std::string relative;
  } cases[] = {
      {root_, root_ + "/Smith/Form.pdf", TChosenDocument::Accepted, "Smith/Form.pdf"},
      {root_, root_ + "/Smith/../Smith/Form.pdf", TChosenDocument::Accepted, "Smith/Form.pdf"},
      {"/", root_ + "/Smith/Form.pdf", TChosenDocument::Accepted,
       root_.substr(1) + "/Smith/Form.pdf"},
      {root_, top_ + "/DocsOld/Old.pdf", TChosenDocument::NotUnderRoot, ""},
      {root_, root_ + "/old/Old.pdf", TChosenDocument::NotUnderRoot, ""},
      {root_, root_ + "/escape.pdf", TChosenDocument::NotUnderRoot, ""},
      {root_ + "/Smith", root_ + "/Smith", TChosenDocument::NotUnderRoot, ""},
      {root_, sub + "/" + name80, TChosenDocument::Accepted, "Sub/" + name80},
      {root_, sub + "/" + name81, TChosenDocument::PathTooLong, ""},
      {root_, root_ + "/a:b.pdf", TChosenDocument::NameNotStorable, ""},
      {root_, root_ + "/a\\b.pdf", TChosenDocument::NameNotStorable, ""},
  };
  for (const auto& c : cases) {
    std::string relative;
    EXPECT_EQ(CheckChosenDocument(c.root, c.file, relative), c.result) << c.file;
    // A refused file must leave the relative path empty, so a caller has nothing to store by
    // mistake.
    EXPECT_EQ(relative, c.relative) << c.file;
  }
  // A root reached through a link holds what lies in the linked folder.
  fs::create_directory_symlink(root_, top_ + "/DocsLink");
  std::string relative;
  // The root is given through the link and the file by its real path, so comparing the two texts
  // alone would wrongly place it outside.
  EXPECT_EQ(CheckChosenDocument(top_ + "/DocsLink", root_ + "/Smith/Form.pdf", relative),
            TChosenDocument::Accepted);
  EXPECT_EQ(relative, "Smith/Form.pdf");
}

TEST(ChildDocumentRulesTest, RootTextsAndDescriptions) {
  const struct {
    std::string root, withSeparator, passedOn;
  } roots[] = {{"/", "/", "/"}, {"/docs/", "/docs/", "/docs"}, {"/docs", "/docs/", "/docs"}};
  // "/" keeps its slash in both forms, since without it nothing would be left.
  for (const auto& r : roots) {
    EXPECT_EQ(RootWithSeparator(r.root), r.withSeparator) << r.root;
    EXPECT_EQ(RootPassedOn(r.root), r.passedOn) << r.root;
  }
  const std::vector<std::string> existing = {"Enrolment Form", "Medical Plan"};
  // Letter case is ignored when looking for a duplicate, but a leading space makes a different
  // description.
  EXPECT_TRUE(DescriptionAccepted("Immunisation", existing));
  EXPECT_TRUE(DescriptionAccepted(" Medical Plan", existing));
  EXPECT_FALSE(DescriptionAccepted("medical plan", existing));
  EXPECT_FALSE(DescriptionAccepted("", existing));
}

TEST(ChildChecklistRulesTest, StoredValuesShowAsTicksAndTicksStoreValues) {
  const struct {
    int stored;
    bool defaultFalse;
    Qt::CheckState state;
  } cases[] = {{1, false, Qt::Checked},          {1, true, Qt::Checked},
               {2, false, Qt::Unchecked},        {2, true, Qt::Unchecked},
               {0, false, Qt::PartiallyChecked}, {0, true, Qt::Unchecked}};
  // Only an unrecorded value, 0, depends on the default: it shows half ticked, or unticked where
  // the default is false.
  for (const auto& c : cases) {
    EXPECT_EQ(ChecklistState(c.stored, c.defaultFalse), c.state)
        << c.stored << " default false " << c.defaultFalse;
  }
  EXPECT_EQ(ChecklistValue(Qt::Checked), 1);
  EXPECT_EQ(ChecklistValue(Qt::Unchecked), 2);
  EXPECT_EQ(ChecklistValue(Qt::PartiallyChecked), 0);
}

TEST(ChildChecklistRulesTest, TheFirstEntryThatDiffersFromItsStoredValueIsSaved) {
  TChildBooleanOptionsList values;
  values.SetOption(7, 1, 1);
  values.SetOption(7, 2, 2);
  values.SetOption(8, 3, 1);  // another child's value counts for nothing
  TIntegerList defaultFalse;
  // Entry 4 has no stored value, so its default makes unticked its unchanged state.
  defaultFalse.Add(4);
  const std::vector<TChecklistEntry> asStored = {
      {1, Qt::Checked}, {2, Qt::Unchecked}, {3, Qt::PartiallyChecked}, {4, Qt::Unchecked}};
  const TChecklistSaveQueue none;
  EXPECT_EQ(FirstChangedEntry(asStored, &values, none, 7, defaultFalse), -1);
  std::vector<TChecklistEntry> clicked = asStored;
  // Half ticked now differs from what entry 4 should show. The result is a position in the list,
  // 3, not the entry's number.
  clicked[3].State = Qt::PartiallyChecked;
  EXPECT_EQ(FirstChangedEntry(clicked, &values, none, 7, defaultFalse), 3);
  clicked[2].State = Qt::Checked;
  // Two entries differ now, and the earlier position wins.
  EXPECT_EQ(FirstChangedEntry(clicked, &values, none, 7, defaultFalse), 2);
  // Without values every entry shows as not recorded.
  EXPECT_EQ(FirstChangedEntry(asStored, nullptr, none, 7, defaultFalse), 0);
}

TEST(ChildOtherItemsRulesTest, TheGroupIsShownApartFromTheListedItems) {
  TShortStringList items(true);
  items.AddNameValue("Pickup", "Grandma");
  items.AddNameValue("ChildGroup", "Kindy Blue");
  items.AddNameValue("PICKUP", "Uncle");
  items.AddNameValue("Childgroup ", "listed: the name is not exactly ChildGroup");
  EXPECT_EQ(ChildGroupOf(items), "Kindy Blue");
  const std::vector<TOtherItemRow> rows = ListedOtherItems(items);
  // Four pairs give two rows: the group is taken out, and "PICKUP" counts as a repeat of "Pickup",
  // whose first value stays. The rows come sorted by name, not in the order added.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Name, "Childgroup ");
  EXPECT_EQ(rows[1].Name, "Pickup");
  EXPECT_EQ(rows[1].Value, "Grandma");
  TShortStringList none(true);
  EXPECT_EQ(ChildGroupOf(none), "");
  // Spaces are trimmed before the cut to 50. Cutting first would spend two places on the leading
  // spaces and leave 48 letters.
  EXPECT_EQ(OtherItemText("  " + std::string(60, 'x') + " "), std::string(50, 'x'));
}

}  // namespace
}  // namespace qb
