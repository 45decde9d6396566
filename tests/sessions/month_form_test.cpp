#include "sessions/ui/month_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "session_children_fixture.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

class MonthFormTest : public test::SessionChildrenTest {
 protected:
  void SetUp() override {
    SessionChildrenTest::SetUp();
    // Type 1 also runs on 8 and 13 May (the roll of the 8th marked) and on 3 June.
    for (const char* sql :
         {"INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (45420, "
          "1, True, 4);",
          "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (45425, "
          "1, False, 2);",
          "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (45446, "
          "1, False, 2);"}) {
      ExecuteSQL(sql);
    }
  }

  const std::vector<TSelectItem> types_{{"Before School", 1}, {"Early Care", 2}, {"Overlap", 4}};
};

QColor BoxColour(const TMonthForm& form, int day) {
  return form.MonthPanel1->Boxes()[day + form.MonthPanel1->FirstVisBox() - 1].BackColor;
}

TEST_F(MonthFormTest, GoToFollowsTheDaysWithASessionOfTheChosenType) {
  TMonthForm form(Gateway(), nullptr, types_, EncodeDate(2024, 5, 6), 1);
  form.MonthPanel1->resize(280, 240);
  form.show();
  EXPECT_EQ(form.lbxSessionTypes->currentItem()->text(), QStringLiteral("Before School"));
  EXPECT_EQ(form.Panel1->text(), QStringLiteral("May 2024"));
  EXPECT_TRUE(form.btnOK->isEnabled()) << "opened on a day with a session";
  EXPECT_EQ(BoxColour(form, 6), QColor(255, 255, 0));
  EXPECT_EQ(BoxColour(form, 8), QColor(255, 255, 192)) << "marked roll";
  EXPECT_EQ(BoxColour(form, 7), QColor(Qt::white));

  QTest::mouseClick(
      form.MonthPanel1, Qt::LeftButton, {},
      form.MonthPanel1->Boxes()[7 + form.MonthPanel1->FirstVisBox() - 1].Rect.center());
  EXPECT_FALSE(form.btnOK->isEnabled()) << "the 7th has no session";

  form.bbtnNextMonth->click();
  EXPECT_EQ(form.Panel1->text(), QStringLiteral("June 2024"));
  EXPECT_FALSE(form.btnOK->isEnabled()) << "the day chosen lies in May";
  EXPECT_EQ(BoxColour(form, 3), QColor(255, 255, 0));
  QTest::mouseClick(
      form.MonthPanel1, Qt::LeftButton, {},
      form.MonthPanel1->Boxes()[3 + form.MonthPanel1->FirstVisBox() - 1].Rect.center());
  EXPECT_TRUE(form.btnOK->isEnabled());
  EXPECT_EQ(form.CurrentDate, EncodeDate(2024, 6, 3));

  // Another type keeps the day; only type 4's day in May has a session.
  form.bbtnPrevMonth->click();
  form.MonthPanel1->SelectDate(EncodeDate(2024, 5, 6));
  QTest::mouseClick(form.lbxSessionTypes->viewport(), Qt::LeftButton, {},
                    form.lbxSessionTypes->visualItemRect(form.lbxSessionTypes->item(2)).center());
  EXPECT_EQ(form.SessTypeID, 4);
  EXPECT_FALSE(form.btnOK->isEnabled());
  EXPECT_EQ(BoxColour(form, 6), QColor(Qt::white));
  EXPECT_EQ(BoxColour(form, 7), QColor(255, 255, 0));
  QTest::mouseClick(form.lbxSessionTypes->viewport(), Qt::LeftButton, {},
                    form.lbxSessionTypes->visualItemRect(form.lbxSessionTypes->item(1)).center());
  EXPECT_EQ(form.SessTypeID, 2);
  EXPECT_TRUE(form.btnOK->isEnabled()) << "Early Care runs on the 6th";
}

TEST_F(MonthFormTest, GoToHandsBackTheChoiceAndCancelLeavesTheCallersValues) {
  for (bool ok : {false, true}) {
    TDateTime date = EncodeDate(2024, 5, 6);
    int32_t type = 1;
    test::ModalScript script;
    script.Then([ok](QWidget* modal) {
      auto* form = static_cast<TMonthForm*>(modal);
      form->MonthPanel1->SelectDate(EncodeDate(2024, 5, 13));
      (ok ? form->btnOK : form->btnCancel)->click();
    });
    const bool result = ShowMonthForm(Gateway(), nullptr, 10, types_, date, type);
    EXPECT_EQ(result, ok);
    EXPECT_EQ(date, ok ? EncodeDate(2024, 5, 13) : EncodeDate(2024, 5, 6));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(script.Unexpected(), 0);
  }
}

}  // namespace
}  // namespace qb
