// The e-mails page's record lists: slots reused before a block is added,
// the customer and e-mail orders, Find and the list errors.

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/exception.h"
#include "reports/email/email_record_lists.h"

namespace qb {
namespace {

// Checks the two record lists in memory, without a server. Customer and Email make records with
// just the fields that matter, and ParentIDs and ErrorOf turn a list's order and its errors into
// text to compare. A list keeps the order of adding until SetCompare gives it a routine; that call
// sorts it, later additions go to their sorted place, and Find depends on it.
TEmailCustomer Customer(int32_t parentID, const char16_t* family, const char16_t* account) {
  TEmailCustomer c;
  c.ParentID = parentID;
  WideStrLCopy(c.FamilyName, family, 25);
  WideStrLCopy(c.AccountName, account, 50);
  return c;
}

TEmailRec Email(int32_t emailID) {
  TEmailRec e;
  e.EmailID = emailID;
  return e;
}

std::string ParentIDs(const TEmailCustomersList& list) {
  std::string ids;
  for (int i = 0; i < list.Count(); ++i) {
    TEmailCustomer c;
    list.Get(i, c);
    ids += (i ? "," : "") + std::to_string(c.ParentID);
  }
  return ids;
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EListError& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(EmailRecordListsTest, FreedSlotsAreReusedBeforeABlockIsAdded) {
  TEmailCustomersList list;
  EXPECT_EQ(list.Capacity(), 90);
  for (int id = 1; id <= 90; ++id) {
    list.Add(Customer(id, u"F", u"A"));
  }
  EXPECT_EQ(list.Capacity(), 90);
  // Index 4 is the fifth record. Its slot is free again, so record 500 fits into the 90 that are
  // there.
  list.Delete(4);
  list.Add(Customer(500, u"F", u"A"));
  EXPECT_EQ(list.Capacity(), 90) << "the freed slot takes the new record";
  EXPECT_EQ(list.Count(), 90);
  list.Add(Customer(91, u"F", u"A"));
  EXPECT_EQ(list.Capacity(), 180) << "record 91 opens the second block";
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  for (int id = 1; id <= 91; ++id) {
    list.Add(Customer(id, u"G", u"B"));
  }
  // Clear kept both blocks, so 91 records fit without a third.
  EXPECT_EQ(list.Capacity(), 180);
  TEmailCustomer last;
  list.Get(90, last);
  EXPECT_EQ(last.ParentID, 91);
  EXPECT_EQ(std::u16string(last.FamilyName), u"G");
}

TEST(EmailRecordListsTest, CustomersByFamilyThenAccountThenParentID) {
  TEmailCustomersList list;
  list.Add(Customer(7, u"Brown", u"Jo"));
  list.Add(Customer(3, u"Brown", u"Jo"));
  list.Add(Customer(5, u"Adams", u"Zed"));
  list.Add(Customer(4, u"Brown", u"Amy"));
  // Parents 3 and 7 share both names, so only the ParentID can decide between them once sorted.
  EXPECT_EQ(ParentIDs(list), "7,3,5,4") << "no order before a compare routine";
  list.SetCompare(CompareEmailCustomers);
  EXPECT_EQ(ParentIDs(list), "5,4,3,7");
  list.Add(Customer(1, u"Brown", u"Jo"));
  list.Add(Customer(2, u"Cole", u""));
  EXPECT_EQ(ParentIDs(list), "5,4,1,3,7,2");
  // Index 1 holds parent 4 at this point.
  list.Delete(1);
  list.SetCompare(nullptr);
  list.Add(Customer(9, u"Aaron", u""));
  EXPECT_EQ(ParentIDs(list), "5,1,3,7,2,9") << "without a routine the order stays";
}

TEST(EmailRecordListsTest, EmailsNewestFirstFoundByIdWithListErrors) {
  TEmailsList list;
  for (int id : {3, 9, 5}) {
    list.Add(Email(id));
  }
  EXPECT_EQ(ErrorOf([&] { list.Find(Email(5)); }), "CompareFunction not set (TEmailsList)");
  list.SetCompare(CompareEmails);
  EXPECT_EQ(list.Find(Email(9)), 0);
  EXPECT_EQ(list.Find(Email(5)), 1);
  EXPECT_EQ(list.Find(Email(3)), 2);
  // An id that is not in the list gives -1, whereas a missing compare routine raises an error.
  EXPECT_EQ(list.Find(Email(4)), -1);
  TEmailRec sent = Email(5);
  sent.SentLT = 12345;
  // The new record has the same EmailID, so the list stays in order.
  list.Put(1, sent);
  EXPECT_EQ(list.Items(1).SentLT, 12345);

  TEmailRec out;
  EXPECT_EQ(ErrorOf([&] { list.Get(3, out); }), "List index out of bounds (3)");
  EXPECT_EQ(ErrorOf([&] { list.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ErrorOf([&] { list.Items(3); }), "List index out of bounds (3)");
  EXPECT_EQ(ErrorOf([&] { list.Put(7, sent); }), "List index out of bounds (7)");
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace qb
