/*
 * Checks the calls of TVyDataModule against canned replies: what each one puts into its request
 * and what it makes of the answer. A table row holds the operation name, the reply to give, a
 * lambda that makes the call and turns its outcome into text, the expected arguments as text and
 * the expected outcome. Small helpers write whole lists as one string, so a single comparison
 * covers order and field values. The last test uses its own fixture instead of a table, because it
 * looks at state left behind by one call after another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/char_buffers.h"
#include "core/integer_list.h"
#include "core/wide_string_list.h"
#include "dataserver/payload.h"
#include "op_table.h"
#include "platform/rtl/currency_text.h"
#include "server/contracts/vy_data_server.h"
#include "server/domain_lists.h"
#include "server/payloads.h"

namespace qb {
namespace {

using test::OpCase;
using test::Packer;

// Gives the contract a short name for the tables. Its operation members encode the replies through
// WriteReply, so a row need not spell out the encoding.
const auto& V() {
  return contracts::IVyDataServer::Get();
}

// Stands for the outcome of a call that returns nothing. In "return g.Call(), Done()" the comma
// operator makes the call first and then yields the empty string that the row expects.
std::string Done() {
  return {};
}

// 94 bytes; the short strings padded with junk past their length.
Packer DebtRecord(int32_t parentID, const std::string& family, int64_t debtRaw, int32_t date) {
  Packer p;
  // A short string takes one length byte plus its full capacity, so the record adds up to 4 + 26 +
  // 51 + 8 + 4 + 1 = 94 bytes. The junk shows whether the reader obeys the length byte: if it did
  // not, x and y would turn up in the names. Field order here has to match the reader's, as
  // nothing in the record labels the fields.
  p.I32(parentID).Str(family, 25, 'x').Str("J " + family, 50, 'y').Curr(debtRaw).I32(date).Byte(1);
  return p;
}

// Takes the call itself rather than its result, because decoding can raise inside get(). The
// exception text then becomes the outcome, so a damaged reply can be an ordinary table row.
std::string Debts(const std::function<std::unique_ptr<TDebtList>()>& get) {
  std::unique_ptr<TDebtList> list;
  try {
    list = get();
  } catch (const Exception& e) {
    return e.what();
  }
  std::string out;
  for (int i = 0; i < list->Count(); ++i) {
    const TDebt* d = list->Items(i);
    out += std::to_string(d->ParentID) + " " + d->FamilyName + "/" + d->AccountName + " " +
           CurrToStr(d->Debt) + " " + std::to_string(d->DebtDate) + " " + std::to_string(d->Active);
    // Estimates are printed only when the item really is a TEstDebt, so the text also shows which
    // class the list was filled with: GetAgedDebt rows have no "est" part, GetEstDebt rows do.
    if (const auto* e = dynamic_cast<const TEstDebt*>(d)) {
      out += " est " + CurrToStr(e->Estimates);
    }
    out += ";";
  }
  return out;
}

std::string Allocs(const std::unique_ptr<TPaymtAllocsList>& list) {
  std::string out;
  for (int i = 0; i < list->Count(); ++i) {
    const TPaymtAlloc* a = list->Items(i);
    // The two dates are printed through std::to_string, which gives a double six decimals; that is
    // why the row expects 45000.500000.
    out += std::to_string(a->ParentID) + " " + a->FamilyName + " " +
           std::to_string(a->FirstPaidDT) + "-" + std::to_string(a->LastPaidDT);
    // The amounts are listed in the order in which they are packed in the record. The test gives
    // them the values 1 to 10, so two swapped fields would change the text.
    for (Currency c : {a->TotalPaid, a->AdvancePaid, a->AdjmtsPaid, a->ASCPaid, a->BSCPaid,
                       a->VACPaid, a->LDCPaid, a->UNFPaid, a->RoundingPaid, a->ArcDebtPaid}) {
      out += ' ';
      out += CurrToStr(c);
    }
    out += ";";
  }
  return out;
}

TEST(MainOpsTest, InvoicingReceiptingPaymentsAndAccounts) {
  // Money is packed in ten-thousandths, so 12345000 reads back as 1234.5. The record is served
  // twice, once whole and once with a stray "z" after it. That single extra byte has to end in
  // "Stream read error" and not be dropped quietly. An empty reply, by contrast, is simply a list
  // without items.
  const std::string aged = DebtRecord(77, "Smith", 12345000, 45000).Bytes();
  // An estimate record is a debt record with one more amount behind it, 94 + 8 = 102 bytes. Two in
  // a row prove that the reader steps by the longer size. -10000 and 2500 read back as -1 and
  // 0.25.
  const std::string est = DebtRecord(78, "Nguyen", -10000, 0).Curr(2500).Bytes() +
                          DebtRecord(79, "Ito", 0, 44990).Curr(0).Bytes();
  Packer alloc;
  alloc.I32(77).Str("Smith", 25).Dbl(45000.5).Dbl(45006.25);
  // Ten amounts, raw 10000 to 100000, which read back as 1 to 10.
  for (int64_t raw = 10000; raw <= 100000; raw += 10000) {
    alloc.Curr(raw);
  }
  // Five characters over the limit: the request must carry only the first 50.
  const std::string receiptTo55(55, 'R');
  // Some rows pin down special cases. An empty invoice message is sent as an empty string, while
  // other text goes through EncodeTextBody first. The id list "9, 3, 9, 1" comes back as "1, 3,
  // 9", sorted and without the repeat, and an empty reply gives an empty list.
  test::RunOpTable({
      {"InitInvoicing", V().InitInvoicing.WriteReply("INV#1"),
       [](TVyDataModule& g) { return g.InitInvoicing(45106); }, "45106", "INV#1"},
      {"PrepareOneInvoice", V().PrepareOneInvoice.WriteReply(true),
       [](TVyDataModule& g) {
         return std::to_string(g.PrepareOneInvoice("INV#1", 77, 45106, true, false, true));
       },
       "'INV#1', 77, 45106, true, false, true", "1"},
      {"CloseInvoicing", V().CloseInvoicing.WriteReply({}),
       [](TVyDataModule& g) { return g.CloseInvoicing("INV#1"), Done(); }, "'INV#1'", ""},
      {"InitReceipting", V().InitReceipting.WriteReply("RC#9"),
       [](TVyDataModule& g) { return g.InitReceipting(77); }, "77", "RC#9"},
      {"GetPaymentCount", V().GetPaymentCount.WriteReply(2),
       [](TVyDataModule& g) { return std::to_string(g.GetPaymentCount("RC#9")); }, "'RC#9'", "2"},
      {"ReceiptPayment", V().ReceiptPayment.WriteReply({}),
       [](TVyDataModule& g) { return g.ReceiptPayment("RC#9", 1), Done(); }, "'RC#9', 1", ""},
      {"CloseReceipting", V().CloseReceipting.WriteReply({}),
       [](TVyDataModule& g) { return g.CloseReceipting("RC#9"), Done(); }, "'RC#9'", ""},
      {"UnmarkedRolls", V().UnmarkedRolls.WriteReply(3),
       [](TVyDataModule& g) { return std::to_string(g.UnmarkedRolls(45106)); }, "45106", "3"},
      {"DeleteInvoice", V().DeleteInvoice.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteInvoice(1001), Done(); }, "1001", ""},
      {"CancelAttRec", V().CancelAttRec.WriteReply({}),
       [](TVyDataModule& g) { return g.CancelAttRec(555), Done(); }, "555", ""},
      {"AddPayment", V().AddPayment.WriteReply({}),
       [&](TVyDataModule& g) {
         TNewPayment p;
         p.ParentID = 77;
         // Raw 1234500 is 123.45. Amounts travel as decimal text, so the expected request shows
         // them in quotes, unlike the whole-number dates and ids.
         p.Amount = Currency::FromRaw(1234500);
         p.DatePaid = 45100;
         p.PaymentMethod = 2;
         p.Details = "Cheque 0042";
         p.ReceiptTo = receiptTo55;
         p.Deposit = true;
         return g.AddPayment(p), Done();
       },
       "{ParentID=77, Amount='123.45', DatePaid=45100, PaymentMethod=2, Details='Cheque 0042', "
       "ReceiptTo='" +
           receiptTo55.substr(0, 50) + "', Deposit=true}",
       ""},
      {"AddAdjustment", V().AddAdjustment.WriteReply({}),
       [](TVyDataModule& g) {
         // Raw -50500 is -5.05; the sign and the zero after the point must both survive the change
         // to text.
         return g.AddAdjustment(77, "Late fee", Currency::FromRaw(-50500)), Done();
       },
       "77, 'Late fee', '-5.05'", ""},
      {"DeletePaymentLT", V().DeletePaymentLT.WriteReply({}),
       [](TVyDataModule& g) { return g.DeletePaymentLT(77, 90061), Done(); }, "77, 90061", ""},
      {"CancelParentReceiptsPaymtDate", V().CancelParentReceiptsPaymtDate.WriteReply({}),
       [](TVyDataModule& g) {
         return g.CancelParentReceiptsPaymtDate(77, 45100, "Bounced"), Done();
       },
       "77, 45100, 'Bounced'", ""},
      {"GetAgedDebt", V().GetAgedDebt.WriteReply(CompressedPayload(aged)),
       [](TVyDataModule& g) { return Debts([&] { return g.GetAgedDebt(45106); }); }, "45106",
       "77 Smith/J Smith 1234.5 45000 1;"},
      {"GetAgedDebt", V().GetAgedDebt.WriteReply(CompressedPayload(aged + "z")),
       [](TVyDataModule& g) { return Debts([&] { return g.GetAgedDebt(45106); }); }, "45106",
       "Stream read error"},
      {"GetAgedDebt", V().GetAgedDebt.WriteReply(""),
       [](TVyDataModule& g) { return Debts([&] { return g.GetAgedDebt(1); }); }, "1", ""},
      {"GetEstDebt", V().GetEstDebt.WriteReply(CompressedPayload(est)),
       [](TVyDataModule& g) { return Debts([&] { return g.GetEstDebt(45106); }); }, "45106",
       "78 Nguyen/J Nguyen -1 0 1 est 0.25;79 Ito/J Ito 0 44990 1 est 0;"},
      {"GetPaymentAllocs", V().GetPaymentAllocs.WriteReply(CompressedPayload(alloc.Bytes())),
       [](TVyDataModule& g) { return Allocs(g.GetPaymentAllocs(1000, 2000)); }, "1000, 2000",
       "77 Smith 45000.500000-45006.250000 1 2 3 4 5 6 7 8 9 10;"},
      {"GetInvoiceMessage", V().GetInvoiceMessage.WriteReply(CompressedPayload("Happy holidays")),
       [](TVyDataModule& g) { return g.GetInvoiceMessage(45106, 1); }, "45106, 1",
       "Happy holidays"},
      {"SetInvoiceMessage", V().SetInvoiceMessage.WriteReply({}),
       [](TVyDataModule& g) { return g.SetInvoiceMessage(45106, 1, ""), Done(); }, "45106, 1, ''",
       ""},
      {"SetInvoiceMessage", V().SetInvoiceMessage.WriteReply({}),
       [](TVyDataModule& g) { return g.SetInvoiceMessage(45106, 2, "Fees rise in July"), Done(); },
       "45106, 2, '" + EncodeTextBody("Fees rise in July") + "'", ""},
      {"GetInvoicesToSend", V().GetInvoicesToSend.WriteReply("9, 3, 9, 1"),
       [](TVyDataModule& g) { return g.GetInvoicesToSend()->GetCommaText(); }, "", "1, 3, 9"},
      {"GetUnsentInvoiceErrors", V().GetUnsentInvoiceErrors.WriteReply(""),
       [](TVyDataModule& g) { return g.GetUnsentInvoiceErrors()->GetCommaText(); }, "", ""},
      {"SetInvoiceToSend", V().SetInvoiceToSend.WriteReply({}),
       [](TVyDataModule& g) { return g.SetInvoiceToSend(9), Done(); }, "9", ""},
      {"GetInvoiceSendError", V().GetInvoiceSendError.WriteReply("Mailbox full"),
       [](TVyDataModule& g) { return g.GetInvoiceSendError(9); }, "9", "Mailbox full"},
  });
}

TEST(MainOpsTest, StaffProfilesAndInclusionSupport) {
  const std::string first55(55, 'F');
  // Here the cut is on the way back: the server answers with 300 characters and the caller gets
  // the first 255. The name first55 is cut before sending.
  const std::string fundings(300, 'u');
  // GetAdditionalComment is answered with byte 0x96, the en dash of Windows-1252, and must return
  // it as UTF-8. It is the row that shows that text bodies are converted and not merely unpacked.
  test::RunOpTable({
      {"SaveStaffMember", V().SaveStaffMember.WriteReply(88),
       [&](TVyDataModule& g) {
         // PersonID, EndDate and two of the qualifications are left unset on purpose. They still
         // go out, as 0 or empty text, so the request has the same fields whatever the caller
         // fills in.
         TNewStaffMember m;
         m.FirstName = first55;
         m.LastName = "Lee";
         m.Title = "Ms";
         m.DOB = 30000;
         m.StartDate = 45000;
         m.Relationship = "Employee";
         m.PositionType = "Educator";
         m.PositionTitle = "Room leader";
         m.PhoneNumber = "0400 111 222";
         m.EmailAddress = "lee@example.org";
         m.NqaId = "N123";
         m.Qualification1 = "Diploma";
         m.QualificationOther = "First aid";
         return std::to_string(g.SaveStaffMember(m));
       },
       "{PersonID=0, FirstName='" + first55.substr(0, 50) +
           "', LastName='Lee', Title='Ms', DOB=30000, StartDate=45000, EndDate=0, "
           "Relationship='Employee', PositionType='Educator', PositionTitle='Room leader', "
           "PhoneNumber='0400 111 222', EmailAddress='lee@example.org', NqaId='N123', "
           "Qualification1='Diploma', Qualification2='', Qualification3='', "
           "QualificationOther='First aid'}",
       "88"},
      {"UpdateStaffRole", V().UpdateStaffRole.WriteReply({}),
       [](TVyDataModule& g) {
         // Filled by position: location, care type, person, date, role. All five are numbers, so a
         // changed field order would still compile, and only the named fields in the expected text
         // would show it.
         return g.UpdateStaffRole({1, 2, 88, 45100, 7}), Done();
       },
       "{LocationID=1, CareType=2, PersonID=88, DoE=45100, NewRoleID=7}", ""},
      {"AddServicePersonnel", V().AddServicePersonnel.WriteReply({}),
       [](TVyDataModule& g) {
         return g.AddServicePersonnel({1, 2, 88, 45101, 3}), Done();
       },
       "{LocationID=1, CareType=2, PersonID=88, DoE=45101, NewRoleID=3}", ""},
      {"AddOpProfile", V().AddOpProfile.WriteReply(12),
       [](TVyDataModule& g) {
         TNewOpProfile p;
         p.LocationID = 1;
         p.CareType = 2;
         p.DateOfEffect = 45100;
         p.OperationalStatusID = 1;
         p.ChangeReasonID = 3;
         p.WeeksPerYear = 48;
         // Sent as hours and minutes with three digits for the hours: 37.5 is 37 hours and 0.5 *
         // 60 = 30 minutes, hence '037:30'.
         p.HoursPerWeek = 37.5f;
         // Sent nested under the name OpProfileHours, one entry a day in the order given, each
         // with its day, opening and closing time.
         p.Hours = {{1, 25200, 64800}, {2, 27000, 63000}};
         return std::to_string(g.AddOpProfile(p));
       },
       "{LocationID=1, CareType=2, DateOfEffect=45100, OperationalStatusID=1, ChangeReasonID=3, "
       "WeeksPerYear=48, HoursPerWeek='037:30', OpProfileHours=[{DayID=1, OpenTime=25200, "
       "CloseTime=64800}, {DayID=2, OpenTime=27000, CloseTime=63000}]}",
       "12"},
      {"DeleteOpProfile", V().DeleteOpProfile.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteOpProfile(12), Done(); }, "12", ""},
      {"UnsentOpProfileFundings", V().UnsentOpProfileFundings.WriteReply(fundings),
       [](TVyDataModule& g) { return g.UnsentOpProfileFundings(); }, "", fundings.substr(0, 255)},
      {"GetAdditionalComment",
       V().GetAdditionalComment.WriteReply(CompressedPayload("Excursion \x96 zoo")),
       [](TVyDataModule& g) { return g.GetAdditionalComment(4); }, "4", "Excursion – zoo"},
      {"AddISCarePeriod", V().AddISCarePeriod.WriteReply(31),
       [](TVyDataModule& g) {
         // Also filled by position, with start time before end time.
         return std::to_string(g.AddISCarePeriod({6, 45100, 32400, 43200, "Morning", 88}));
       },
       "{ISCaseDBID=6, SessionDate=45100, StartTime=32400, EndTime=43200, Comment='Morning', "
       "PersonID=88}",
       "31"},
      {"DeleteISCarePeriod", V().DeleteISCarePeriod.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteISCarePeriod(31), Done(); }, "31", ""},
  });
}

std::string Wide(const std::unique_ptr<TORVWideStringList>& list) {
  std::string out;
  for (int i = 0; i < list->Count(); ++i) {
    // Names are wide strings and are turned into UTF-8 to compare with the literals. A space
    // follows each item, the last one too, which is why expected texts end in a blank.
    out += WideToUtf8(list->GetString(i)) + "=" + std::to_string(list->GetData(i)) + " ";
  }
  return out;
}

TEST(MainOpsTest, CustomerGroupsAndEmails) {
  // Groups keep the order of the reply, Zebras before Ants, whereas attachments come back sorted,
  // with Äpfel.txt between a.pdf and b.pdf and the second b.pdf dropped. In member lists a range
  // such as 1..3 is expanded when read, so "7, 1..3, 2" becomes "1, 2, 3, 7", but is sent just as
  // the caller wrote it. DeleteCustomerGroup returns the Error text of the reply, and an empty
  // string when the reply has none.
  test::RunOpTable({
      {"GetCustomerGroups",
       V().GetCustomerGroups.WriteReply(
           R"([{"CustomerGroupID": 3, "CustomerGroupName": "Zebras"},)"
           R"( {"CustomerGroupID": 1, "CustomerGroupName": "Ants & Bées"}])"),
       [](TVyDataModule& g) { return Wide(g.GetCustomerGroups()); }, "", "Zebras=3 Ants & Bées=1 "},
      {"GetCustomerGroups", V().GetCustomerGroups.WriteReply("[]"),
       [](TVyDataModule& g) { return Wide(g.GetCustomerGroups()); }, "", ""},
      {"AddCustomerGroup", V().AddCustomerGroup.WriteReply(4),
       [](TVyDataModule& g) { return std::to_string(g.AddCustomerGroup("Koalas")); }, "'Koalas'",
       "4"},
      {"DeleteCustomerGroup", V().DeleteCustomerGroup.WriteReply(R"({"Error": "Group in use"})"),
       [](TVyDataModule& g) { return g.DeleteCustomerGroup(4); }, "4", "Group in use"},
      {"DeleteCustomerGroup", V().DeleteCustomerGroup.WriteReply("{}"),
       [](TVyDataModule& g) { return g.DeleteCustomerGroup(4); }, "4", ""},
      {"GetCustomerGroupMembers", V().GetCustomerGroupMembers.WriteReply("7, 1..3, 2"),
       [](TVyDataModule& g) { return g.GetCustomerGroupMembers(4)->GetCommaText(); }, "4",
       "1, 2, 3, 7"},
      {"SetCustomerGroupMembers", V().SetCustomerGroupMembers.WriteReply({}),
       [](TVyDataModule& g) { return g.SetCustomerGroupMembers(4, "1..3, 7"), Done(); },
       "4, '1..3, 7'", ""},
      {"CreateEmail", V().CreateEmail.WriteReply(500),
       [](TVyDataModule& g) { return std::to_string(g.CreateEmail("Fees for 2027", 77, 1)); },
       "'Fees for 2027', 77, 1", "500"},
      {"DeleteEmail", V().DeleteEmail.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteEmail(500), Done(); }, "500", ""},
      {"GetEmailBody", V().GetEmailBody.WriteReply(CompressedPayload("<p>Dear family</p>")),
       [](TVyDataModule& g) { return g.GetEmailBody(500, 2); }, "500, 2", "<p>Dear family</p>"},
      {"SetEmailBody", V().SetEmailBody.WriteReply({}),
       [](TVyDataModule& g) { return g.SetEmailBody(500, 2, ""), Done(); }, "500, 2, ''", ""},
      {"GetEmailAttachments",
       V().GetEmailAttachments.WriteReply(R"(["b.pdf", "Äpfel.txt", "a.pdf", "b.pdf"])"),
       [](TVyDataModule& g) { return Wide(g.GetEmailAttachments(500)); }, "500",
       "a.pdf=0 Äpfel.txt=0 b.pdf=0 "},
      {"AddEmailAttachment", V().AddEmailAttachment.WriteReply({}),
       [](TVyDataModule& g) { return g.AddEmailAttachment(500, u"Früh.pdf"), Done(); },
       "500, 'Früh.pdf'", ""},
      {"DeleteEmailAttachment", V().DeleteEmailAttachment.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteEmailAttachment(500, u"b.pdf"), Done(); },
       "500, 'b.pdf'", ""},
  });
}

TEST(MainOpsTest, AgedDebtIsTimedButRecordsetLinesAreNot) {
  const std::string aged = CompressedPayload(DebtRecord(1, "A", 0, 0).Bytes());
  test::GatewayFixture f([&](const test::SoapCall& c, const soap::Request&) {
    // Makes every answered call take a measurable time. Both operations are delayed alike, so a
    // rate that stays at 0 after the first cannot be put down to a call too quick to measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return c.operation == "GetAgedDebt" ? V().GetAgedDebt.WriteReply(aged)
                                        : V().GetRecordset.WriteReply("QUJD");
  });
  f.LogOn();
  // The untimed call has to come first, while the rate is still 0. After GetAgedDebt there would
  // be a rate already, and the check for 0 would fail whatever this call did.
  f.Gateway().GetRecordsetLines("SELECT 1");
  EXPECT_EQ(f.Gateway().TransferRate(), 0.0f);
  f.Gateway().GetAgedDebt(45106);
  // Only greater than 0 is asked for, since the actual rate depends on how fast the machine runs
  // the test.
  EXPECT_GT(f.Gateway().TransferRate(), 0.0f);
}

}  // namespace
}  // namespace qb
