#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

#include "core/scrambler.h"
#include "platform/rtl/message_box_flags.h"
#include "sessions/ui/sessions_pages.h"
#include "settings_test_support.h"
#include "shell/add_funding_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/template_dialog.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::BoxCatcher;

void Type(QWidget* dlg, int id, const QString& text) {
  auto* e = GetDlgItem<QLineEdit>(dlg, id);
  ASSERT_NE(e, nullptr) << id;
  if (TMiniMask* mask = MiniMaskOf(e)) {
    mask->SetText(text);
  } else {
    e->setText(text);
  }
}
void Click(QWidget* dlg, int id) {
  auto* b = GetDlgItem<QAbstractButton>(dlg, id);
  ASSERT_NE(b, nullptr) << id;
  b->click();
}

std::string Captions(const test::ModalScript& script) {
  std::string all;
  for (const test::SeenModal& seen : script.Seen()) {
    all += seen.title + "|";
  }
  return all;
}

class SettingsSitesTest : public test::SettingsFormTest {
 protected:
  void SetUp() override {
    SettingsFormTest::SetUp();
    ExecuteSQL("DELETE FROM Funding;");
    ExecuteSQL("DELETE FROM Locations;");
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES "
        "(1, 'North School', 'NTH', 1, '2999'), (2, 'South Centre', 'STH', 2, '2998');");
    ExecuteSQL(
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, "
        "EnrolmentAdvance, Places) VALUES (1, 1, 'A1', 45000, False, 30), (2, 4, 'D4', 45000, "
        "False, 40);");
  }

  // Runs the dialog the button opens with fill, then Save (112) or OK.
  void WithDialog(QWidget* form, const char* button, std::function<void(QWidget*)> fill) {
    WhenModal<TTemplateDialog>([fill](TTemplateDialog* dlg) {
      fill(dlg);
      if (dlg->isVisible()) {
        QTimer::singleShot(200, dlg, [dlg] {
          if (dlg->isVisible()) {
            dlg->EndDialog(IDCANCEL);
          }
        });
      }
    });
    form->findChild<QPushButton*>(QLatin1String(button))->click();
  }

  static void Select(QWidget* form, const char* list, int row) {
    auto* tree = form->findChild<QTreeWidget*>(QLatin1String(list));
    tree->setCurrentItem(tree->topLevelItem(row));
  }

  int Count(const std::string& sql) {
    auto rs = Gateway().GetRecordset(sql);
    return rs->RecordCount();
  }
};

TEST_F(SettingsSitesTest, FundingTypesOfferedBySiteType) {
  TLocations locations;
  const struct {
    uint8_t siteType;
    QStringList codes;
  } cases[] = {{1, {"REG", "ASC", "BSC", "VAC"}}, {2, {"LDC", "OCC"}}, {3, {"REG"}}};
  int id = 1;
  for (const auto& c : cases) {
    auto rec = std::make_unique<TLocationRec>();
    rec->LocationID = id;
    rec->SiteType = c.siteType;
    locations.Add(std::move(rec));
    QComboBox combo;
    int selected = FillCareTypeCombo(&combo, locations, id, c.siteType == 2 ? 5 : -1);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) {
      shown << combo.itemText(i);
    }
    EXPECT_EQ(shown, c.codes) << int(c.siteType);
    EXPECT_EQ(selected, c.siteType == 2 ? 1 : -1);
    ++id;
  }
}

TEST_F(SettingsSitesTest, SitesAreAddedAndEdited) {
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded()) << catcher.Captions();
  WithDialog(form.get(), "btnAddLocation", [](QWidget* dlg) {
    Click(dlg, IDOK);  // blank name refused, dialog stays
    Type(dlg, 103, QStringLiteral("  West Hall "));
    Type(dlg, 105, QStringLiteral("WST"));
    Click(dlg, IDOK);  // no type yet
    Type(dlg, 107, QStringLiteral("2997"));
    Type(dlg, 109, QStringLiteral("123456789K"));
    Click(dlg, 113);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(catcher.Captions(), "Invalid Location Name|No Service Type Selected|");
  EXPECT_EQ(Column("Location", "Locations WHERE SiteAbbrev = 'WST'"), "West Hall");
  EXPECT_EQ(Column("RegCarerCRN", "Locations WHERE SiteAbbrev = 'WST'"), "123456789K");
  ASSERT_EQ(form->Locations()->CountLocations(), 3);

  catcher.boxes.clear();
  form->findChild<QPushButton*>(QStringLiteral("btnEditLocation"))->click();
  EXPECT_EQ(catcher.Captions(), "No Location Selected|");
  Select(form.get(), "lvLocations", 0);
  WithDialog(form.get(), "btnEditLocation", [](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Location Properties"));
    EXPECT_FALSE(GetDlgItem<QLineEdit>(dlg, 109)->isEnabled());
    Type(dlg, 103, QStringLiteral("North O'Brien"));
    Type(dlg, 107, QStringLiteral("123"));  // not 4 digits: kept as it was
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Column("Location", "Locations WHERE LocationID = 1"), "North O'Brien");
  EXPECT_EQ(Column("PostCode", "Locations WHERE LocationID = 1"), "2999");
  form->close();
}

TEST_F(SettingsSitesTest, ApprovalsAreAddedWithTheirRefusals) {
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded());
  auto add = [&](int locationRow, int careRow, const QString& id, const QString& password) {
    catcher.boxes.clear();
    WithDialog(form.get(), "btnAddFunding", [=](QWidget* dlg) {
      auto* loc = GetDlgItem<QComboBox>(dlg, 103);
      loc->setCurrentIndex(locationRow);
      Q_EMIT loc->activated(locationRow);
      GetDlgItem<QComboBox>(dlg, 114)->setCurrentIndex(careRow);
      Type(dlg, 107, id);
      Type(dlg, 105, QStringLiteral("15/07/2024"));
      Type(dlg, 109, QStringLiteral("user"));
      Type(dlg, 111, password);
      Type(dlg, 119, QStringLiteral("20"));
      Click(dlg, 112);
    });
  };
  add(0, 1, QStringLiteral("X"), QStringLiteral("pw"));  // NTH ASC exists
  EXPECT_EQ(catcher.Captions(), "Duplicate ASC Approval|");
  add(0, 2, QStringLiteral("A1"), QStringLiteral("pw"));  // BSC with ASC's id
  ASSERT_EQ(catcher.boxes.size(), 1u);
  EXPECT_EQ(catcher.boxes[0].caption, "CCB Approval ID Already In Use");
  EXPECT_NE(catcher.boxes[0].text.find("already used for ASC funding at this location"),
            std::string::npos);
  add(0, 3, QStringLiteral("D4"), QStringLiteral("pw"));  // another site's id
  ASSERT_EQ(catcher.boxes.size(), 1u);
  EXPECT_NE(catcher.boxes[0].text.find("for the LDC approval at South Centre"), std::string::npos);

  QString longPassword = QStringLiteral("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9");
  ASSERT_GT(ScrambleText(longPassword.toStdString()).size(), 30u);
  add(0, 3, QStringLiteral("V3"), longPassword);
  EXPECT_EQ(catcher.Captions(), "Insufficient Field Length|");
  EXPECT_EQ(Count("SELECT * FROM Funding;"), 2);

  add(0, 3, QStringLiteral("V3"), QStringLiteral("pw"));
  EXPECT_EQ(catcher.Captions(), "");
  EXPECT_EQ(Column("CCBApprovalId", "Funding WHERE LocationID = 1 AND CareType = 3"), "V3");
  EXPECT_EQ(UnscrambleText(Column("CCMSPassword", "Funding WHERE LocationID = 1 AND CareType = 3")),
            "pw");
  EXPECT_EQ(form->Approvals().Count(), 3);
  form->close();
}

TEST_F(SettingsSitesTest, ApprovalEditsEndAndDelete) {
  ExecuteSQL(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend) VALUES "
      "(1, 'ASC Main', 1, 1, 20), (2, 'ASC Extra', 1, 1, 5);");
  BoxCatcher catcher;
  auto form = OpenForm();
  ASSERT_TRUE(form->Loaded());
  auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvApprovals"));
  form->findChild<QPushButton*>(QStringLiteral("btnEditFunding"))->click();
  EXPECT_EQ(catcher.Captions(), "No Approval Selected|");

  // A refusal after an id change leaves the service details in place.
  ExecuteSQL("INSERT INTO ServiceDetails (LocationID, CareType) VALUES (1, 1);");
  QString longPassword = QStringLiteral("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9");
  catcher.boxes.clear();
  Select(form.get(), "lvApprovals", 0);
  WithDialog(form.get(), "btnEditFunding", [&](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit Funding Approval"));
    Type(dlg, 107, QStringLiteral("A1-NEW"));
    Type(dlg, 111, longPassword);
    Click(dlg, 112);
  });
  EXPECT_EQ(catcher.Captions(), "Insufficient Field Length|");
  EXPECT_EQ(Count("SELECT * FROM ServiceDetails;"), 1);
  EXPECT_EQ(Column("CCBApprovalId", "Funding WHERE LocationID = 1"), "A1");

  catcher.boxes.clear();
  Select(form.get(), "lvApprovals", 0);
  WithDialog(form.get(), "btnEditFunding", [&](QWidget* dlg) {
    Type(dlg, 119, QStringLiteral("0"));
    Click(dlg, 112);  // refused, stays
    Type(dlg, 107, QStringLiteral("A1-NEW"));
    Type(dlg, 119, QStringLiteral("40"));
    Click(dlg, 112);
  });
  EXPECT_EQ(catcher.Captions(), "Invalid Places|Places Number Inconsistent (Too High)|");
  EXPECT_EQ(Column("CCBApprovalId", "Funding WHERE LocationID = 1"), "A1-NEW");
  EXPECT_EQ(Column("Places", "Funding WHERE LocationID = 1"), "40");
  EXPECT_EQ(Count("SELECT * FROM ServiceDetails;"), 0);

  Select(form.get(), "lvApprovals", 1);
  WithDialog(form.get(), "btnEndAppr", [](QWidget* dlg) {
    Type(dlg, 101, QStringLiteral("30/06/2025"));
    Click(dlg, IDOK);
  });
  EXPECT_NE(Column("EndDate", "Funding WHERE LocationID = 2"), "<null>");
  EXPECT_EQ(list->topLevelItem(1)->text(4), QStringLiteral("30/06/2025"));

  Select(form.get(), "lvApprovals", 1);
  form->findChild<QPushButton*>(QStringLiteral("btnDeleteFunding"))->click();
  EXPECT_EQ(Count("SELECT * FROM Funding;"), 1);
  EXPECT_EQ(list->topLevelItemCount(), 1);
  form->close();
}

TEST_F(SettingsSitesTest, TestCcmsShowsTheClockOrTheServersRefusal) {
  ExecuteSQL(
      "UPDATE Funding SET CCMSLoginName = 'north', CCMSPassword = 'pw' WHERE LocationID = 1;");
  BoxCatcher catcher;
  auto form = OpenForm();
  for (int row : {0, 1}) {
    Select(form.get(), "lvApprovals", row);
    form->findChild<QPushButton*>(QStringLiteral("btnTestCCMS"))->click();
  }
  ASSERT_EQ(catcher.boxes.size(), 2u);
  EXPECT_EQ(catcher.boxes[0].caption, "Success");
  EXPECT_EQ(catcher.boxes[0].text.rfind("Time in Canberra is: ", 0), 0u) << catcher.boxes[0].text;
  EXPECT_GT(catcher.boxes[0].text.size(), std::string("Time in Canberra is: ").size());
  EXPECT_EQ(catcher.boxes[1].text, "The CCMS login name or password is missing");
  form->close();
}

TEST_F(SettingsSitesTest, ReviewSessionPlacesOpensTheChosenTypesProperties) {
  RegisterSessionTypeForms(Gateway());
  ExecuteSQL(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
      "MaxAttend, SchoolAgeIncl, PreschoolIndicator) VALUES (1, 'ASC Main', 'ASC', 1, 1, 20, "
      "True, 0), (2, 'ASC Extra', 'ASCX', 1, 1, 5, True, 0);");
  auto form = OpenForm(13);
  ASSERT_TRUE(form->Loaded());
  // The funding dialog's "Review Session Places", then Cancel.
  const auto pressReview = [](QWidget* dlg) {
    QTimer::singleShot(0, dlg, [dlg] {
      Click(dlg, 120);
      static_cast<TTemplateDialog*>(dlg)->EndDialog(IDCANCEL);
    });
  };
  const auto editFunding = [&form] {
    Select(form.get(), "lvApprovals", 0);
    form->findChild<QPushButton*>(QStringLiteral("btnEditFunding"))->click();
  };

  {
    test::ModalScript script;
    script.Then(pressReview);
    script.Then([](QWidget* dlg) {
      auto* list = dlg->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 2);
      EXPECT_EQ(list->item(0)->text(), QStringLiteral("ASC Main - 20"));
      EXPECT_EQ(list->item(1)->text(), QStringLiteral("ASC Extra - 5"));
      list->setCurrentRow(1);
      Click(dlg, IDOK);
    });
    script.Then([](QWidget* dlg) {
      EXPECT_EQ(dlg->objectName(), QStringLiteral("SESSPROPSDLG13"));
      QTimer::singleShot(0, dlg, [dlg] {
        Type(dlg, 109, QStringLiteral("6"));
        dlg->close();
      });
    });
    editFunding();
    // The funding dialog may be seen again before it is cancelled.
    EXPECT_TRUE(Captions(script).starts_with(
        "Edit Funding Approval|Maxm Attendees Each Session|Session Properties|"))
        << Captions(script);
  }
  EXPECT_EQ(Column("MaxAttend", "SessionTypes WHERE SessTypeID = 2"), "6");

  ExecuteSQL("DELETE FROM SessionTypes;");
  test::ModalScript none;
  none.Then(pressReview);
  none.Then(test::PressOk);
  editFunding();
  EXPECT_EQ(Captions(none), "Edit Funding Approval|No Sessions To Review|");
  RegisterSessionPropsOpener({});
  form->close();
}

}  // namespace
}  // namespace qb
