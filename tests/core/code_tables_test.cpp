/*
 * Checks the lookups that turn numeric codes into display texts and the two numbered text tables
 * behind MessageText and LoadStr. The lookups answer unknown numbers with an empty or a "missing
 * text" string instead of failing, so callers get something to show. Texts are sampled by number,
 * and a sweep then checks the bounds of the message table.
 */
#include "core/code_tables.h"

#include <gtest/gtest.h>

#include "core/message_table.h"
#include "core/sql_text.h"

namespace qb {
namespace {

TEST(CodeTables, TextsByServerCode) {
  EXPECT_EQ(PaymentMethodText(5), "BPAY");
  EXPECT_EQ(PaymentMethodText(1), "CASH");
  EXPECT_EQ(PaymentMethodText(8), "BANK");
  EXPECT_EQ(AttendanceCodeText(1), "PRES");
  EXPECT_EQ(AttendanceCodeText(6), "CESS");
  EXPECT_EQ(EnrolmentTypeText(0), "Incomplete");
  EXPECT_EQ(EnrolmentTypeText(4), "Service Level");
  EXPECT_EQ(CareTypeCodeText(4), "LDC");
  EXPECT_EQ(BookingTypeText(3), "MakeUp");
  EXPECT_EQ(YesNoText(true), "Yes");
  EXPECT_EQ(BooleanText(false), "False");  // one declaration for both headers
  EXPECT_EQ(ActiveText(false), "Inactive");
  // Codes outside a table give an empty text, never a read past its end.
  for (int code : {-1, 0, 9, 1000}) {
    EXPECT_EQ(PaymentMethodText(code), "") << code;
  }
  // Whether 0 is a code depends on the table: it is "Incomplete" for enrolment types but has no
  // text for care types.
  EXPECT_EQ(EnrolmentTypeText(5), "");
  EXPECT_EQ(CareTypeCodeText(0), "");
  EXPECT_EQ(CommaJoin("A", "B"), "A, B");
}

TEST(MessageTable, TextsByNumberWithEscapesResolved) {
  EXPECT_EQ(MessageText(313), "Time cannot start with \":\" or \".\".");
  EXPECT_EQ(MessageText(310),
            "Time entered is empty or too short.\r\nPlease include AM or PM at the end.");
  // The %d comes back unfilled; putting in the value is left to the caller.
  EXPECT_EQ(LoadStr(132), "Character at position %d is not a number.");
  EXPECT_TRUE(HasMessageText(309));
  EXPECT_FALSE(HasMessageText(0));
  EXPECT_EQ(MessageText(0), "missing text 0");
  EXPECT_EQ(LoadStr(-5), "missing text -5");
  EXPECT_FALSE(HasString(999999));
}

TEST(MessageTable, TablesHoldTheProgramsTexts) {
  EXPECT_EQ(MessageText(12), "No funding approvals in list.");
  EXPECT_EQ(MessageText(107), "Nothing To Edit");
  EXPECT_EQ(MessageText(111).substr(0, 28), "The \"Session Types Wizard\" w");
  EXPECT_EQ(LoadStr(64969), "SELECT * FROM SessionTypes;");
  EXPECT_EQ(LoadStr(64246), "Maximum Locations (%d) exceeded");
  // The two tables number independently: 12 is a different text in MessageText above.
  EXPECT_EQ(LoadStr(12).substr(0, 36), "This Approval Id is already used for");
  // Every message-table number lies in 1..450 and no text is empty.
  for (int id = -10; id <= 500; ++id) {
    // The sweep runs from -10 to 500 so that a number on either side of the range would be caught.
    if (HasMessageText(id)) {
      EXPECT_GE(id, 1);
      EXPECT_LE(id, 450);
      EXPECT_FALSE(MessageText(id).empty()) << id;
    }
  }
}

}  // namespace
}  // namespace qb
