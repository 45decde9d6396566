#include <gtest/gtest.h>

#include "core/integer_list.h"
#include "dataserver/payload.h"
#include "op_table.h"
#include "platform/rtl/currency_text.h"
#include "server/contracts/vy_data_server.h"
#include "server/domain_lists.h"
#include "server/payloads.h"

namespace qb {
namespace {

using test::OpCase;

const auto& V() {
  return contracts::IVyDataServer::Get();
}

std::string Done() {
  return {};
}

// The list handed in already holds 900: it must stay.
std::string AddedTo(const std::function<void(TIntegerList&)>& fill) {
  TIntegerList list;
  list.Add(900);
  fill(list);
  return list.GetCommaText();
}

std::string Info(TVyDataModule& g) {
  TCustomerInfo2 info;
  try {
    g.GetCustomerInfo2(77, info);
  } catch (const EConvertError& e) {
    return e.what();
  }
  return std::to_string(info.ParentID) + " " + std::to_string(info.MaxIssueLT) + " " +
         CurrToStr(info.Debt) + " " + info.ReceiptTo;
}

std::string Rates(const std::unique_ptr<TCCBRates>& rates) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    out += std::to_string(rates->Slot(i).StartDate) + "=" + CurrToStr(rates->Slot(i).Rate) + " ";
  }
  return out;
}

TEST(MainOpsTest, FamiliesAndChildren) {
  const std::string longReceiptTo(60, 'r');
  const std::string longFieldName = "Preferred name for the end of year concert program";  // 51
  test::RunOpTable({
      {"AddCustomer", V().AddCustomer.WriteReply(77),
       [](TVyDataModule& g) { return std::to_string(g.AddCustomer("O'Neill")); }, "'O'Neill'",
       "77"},
      {"AddChild", V().AddChild.WriteReply(301),
       [](TVyDataModule& g) { return std::to_string(g.AddChild(77, "Mia", "O'Neill")); },
       "77, 'Mia', 'O'Neill'", "301"},
      {"DeleteParent", V().DeleteParent.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteParent(77), Done(); }, "77", ""},
      {"DeleteChild", V().DeleteChild.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteChild(301), Done(); }, "301", ""},
      {"UpdateCustomerName", V().UpdateCustomerName.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateCustomerName(77, "Smyth", 2), Done(); },
       "77, 'Smyth', 2", ""},
      {"UpdateCustomerCRN", V().UpdateCustomerCRN.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateCustomerCRN(77, "123456789A"), Done(); },
       "77, '123456789A'", ""},
      {"UpdateCustomerDOB", V().UpdateCustomerDOB.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateCustomerDOB(77, false, 36526.6), Done(); },
       "77, 36527", ""},
      {"UpdateCustomerDOB", V().UpdateCustomerDOB.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateCustomerDOB(77, true, 36526.6), Done(); }, "77, 0",
       ""},
      {"UpdateCustomerGender", V().UpdateCustomerGender.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateCustomerGender(77, "F"), Done(); }, "77, 'F'", ""},
      {"UpdateChildName", V().UpdateChildName.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateChildName(301, "Maya", 1), Done(); }, "301, 'Maya', 1",
       ""},
      {"UpdateChildCRN", V().UpdateChildCRN.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateChildCRN(301, "987654321B"), Done(); },
       "301, '987654321B'", ""},
      {"UpdateChildDOB", V().UpdateChildDOB.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateChildDOB(301, true, 43000.2), Done(); }, "301, 0", ""},
      {"UpdateChildDOB", V().UpdateChildDOB.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateChildDOB(301, false, 43000.2), Done(); }, "301, 43000",
       ""},
      {"UpdateChildGender", V().UpdateChildGender.WriteReply({}),
       [](TVyDataModule& g) { return g.UpdateChildGender(301, "M"), Done(); }, "301, 'M'", ""},
      {"GetActiveParents", V().GetActiveParents.WriteReply("1..3, 7"),
       [](TVyDataModule& g) { return AddedTo([&](TIntegerList& l) { g.GetActiveParents(l); }); },
       "", "900, 1, 2, 3, 7"},
      {"GetAllParents", V().GetAllParents.WriteReply("5, 4..6"),
       [](TVyDataModule& g) { return AddedTo([&](TIntegerList& l) { g.GetAllParents(l); }); }, "",
       "900, 5, 4, 5, 6"},
      {"GetUnchargedParents", V().GetUnchargedParents.WriteReply("12"),
       [](TVyDataModule& g) {
         return AddedTo([&](TIntegerList& l) { g.GetUnchargedParents(45100, l); });
       },
       "45100", "900, 12"},
      {"StoreNewParentCat", V().StoreNewParentCat.WriteReply(4),
       [](TVyDataModule& g) { return std::to_string(g.StoreNewParentCat("Staff families")); },
       "'Staff families'", "4"},
      {"SetParentCategory", V().SetParentCategory.WriteReply({}),
       [](TVyDataModule& g) { return g.SetParentCategory(77, 45100, 4), Done(); }, "77, 45100, 4",
       ""},
      {"SetCustomerRelation", V().SetCustomerRelation.WriteReply({}),
       [](TVyDataModule& g) { return g.SetCustomerRelation(77, "Grandmother"), Done(); },
       "77, 'Grandmother'", ""},
      {"GetCustomerRelation", V().GetCustomerRelation.WriteReply("Mother"),
       [](TVyDataModule& g) { return g.GetCustomerRelation(77); }, "77", "Mother"},
      {"GetCustomerInfo2",
       V().GetCustomerInfo2.WriteReply(
           contracts::CustomerInfo2{77, 90061, longReceiptTo, "-12.3456"}),
       Info, "77", "77 90061 -12.3456 " + longReceiptTo.substr(0, 50)},
      {"GetCustomerInfo2",
       V().GetCustomerInfo2.WriteReply(contracts::CustomerInfo2{77, 0, "", "twelve"}), Info, "77",
       "'twelve' is not a valid floating point value"},
      {"SetDefaultPct", V().SetDefaultPct.WriteReply({}),
       [](TVyDataModule& g) { return g.SetDefaultPct(77, 100.0f / 3.0f), Done(); },
       "77, '33.33333'", ""},
      {"SetDefaultPct", V().SetDefaultPct.WriteReply({}),
       [](TVyDataModule& g) { return g.SetDefaultPct(77, 50.0f), Done(); }, "77, '50'", ""},
      {"SetChildOtherField", V().SetChildOtherField.WriteReply(1),
       [](TVyDataModule& g) {
         return std::to_string(g.SetChildOtherField(301, "Allergies", "Peanuts"));
       },
       "301, 'Allergies', 'Peanuts'", "1"},
      {"GetChildOtherFieldNames",
       V().GetChildOtherFieldNames.WriteReply(
           contracts::VyStringArray{{"Allergies", longFieldName}}),
       [](TVyDataModule& g) { return g.GetChildOtherFieldNames()->GetText(); }, "",
       "Allergies\r\n" + longFieldName.substr(0, 50) + "\r\n"},
      {"TransferAccount", V().TransferAccount.WriteReply({}),
       [](TVyDataModule& g) {
         TMatchedFamilies families;
         families.ParentID1 = 10;
         families.ParentID2 = 11;
         families.AddPair(1, 2);
         families.AddPair(3, 4);
         return g.TransferAccount(families), Done();
       },
       "{ParentID1=10, ParentID2=11, Matched=[{ChildID1=1, ChildID2=2}, {ChildID1=3, "
       "ChildID2=4}]}",
       ""},
      {"SetAMEPOther", V().SetAMEPOther.WriteReply({}),
       [](TVyDataModule& g) { return g.SetAMEPOther(77, true), Done(); }, "77, true", ""},
      {"SetServiceSCCB", V().SetServiceSCCB.WriteReply({}),
       [](TVyDataModule& g) { return g.SetServiceSCCB(77, false), Done(); }, "77, false", ""},
      {"SetRequestJFA", V().SetRequestJFA.WriteReply({}),
       [](TVyDataModule& g) { return g.SetRequestJFA(77, true), Done(); }, "77, true", ""},
      {"SetIndigenousStatus", V().SetIndigenousStatus.WriteReply({}),
       [](TVyDataModule& g) { return g.SetIndigenousStatus(301, 2), Done(); }, "301, 2", ""},
      {"SetDisability", V().SetDisability.WriteReply({}),
       [](TVyDataModule& g) { return g.SetDisability(301, 1, 45000), Done(); }, "301, 1, 45000",
       ""},
      {"SetSpecialNeeds", V().SetSpecialNeeds.WriteReply({}),
       [](TVyDataModule& g) { return g.SetSpecialNeeds(301, 0, 0), Done(); }, "301, 0, 0", ""},
      {"AddExternalChildren", V().AddExternalChildren.WriteReply({}),
       [](TVyDataModule& g) { return g.AddExternalChildren(77, 45100, 3), Done(); }, "77, 45100, 3",
       ""},
      {"AddSCCB", V().AddSCCB.WriteReply(1),
       [](TVyDataModule& g) { return std::to_string(g.AddSCCB(77, 45100, 13, "A")); },
       "77, 45100, 13, 'A'", "1"},
      {"DeleteSCCB", V().DeleteSCCB.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteSCCB(77, 45106), Done(); }, "77, 45106", ""},
      {"AddIncreaseHours", V().AddIncreaseHours.WriteReply(2),
       [](TVyDataModule& g) { return std::to_string(g.AddIncreaseHours(77, 45100, 6, "B")); },
       "77, 45100, 6, 'B'", "2"},
      {"DeleteIncreaseHours", V().DeleteIncreaseHours.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteIncreaseHours(77, 45106), Done(); }, "77, 45106", ""},
      {"DeleteJFA", V().DeleteJFA.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteJFA(301, 2, 1, 45100), Done(); }, "301, 2, 1, 45100",
       ""},
      {"AddJFAOverride", V().AddJFAOverride.WriteReply({}),
       [](TVyDataModule& g) { return g.AddJFAOverride(301, 2, 1, 45106, 3), Done(); },
       "301, 2, 1, 45106, 3", ""},
      {"DeleteJFAOverride", V().DeleteJFAOverride.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteJFAOverride(301, 2, 1, 45106), Done(); },
       "301, 2, 1, 45106", ""},
      {"GetCCBRates", V().GetCCBRates.WriteReply({{45000, "3.5"}, {46000, "4.2512"}}),
       [](TVyDataModule& g) { return Rates(g.GetCCBRates()); }, "", "46000=4.2512 45000=3.5 0=0 "},
  });
}

std::string Options(const std::unique_ptr<TChildBooleanOptionsList>& list) {
  std::string out;
  for (int i = 0; i < list->Count(); ++i) {
    const TChildBooleanOption* o = list->Items(i);
    out += std::to_string(o->ChildID) + "/" + std::to_string(o->OptionID) + "=" +
           std::to_string(o->Value) + " ";
  }
  return out;
}

TEST(MainOpsTest, ContactsNotesOptionsAndWaitingList) {
  const std::string name40 = "Bartholomew Featherstonehaugh-Cholmondel";
  const std::string relation25 = "Step-grandmother (mother)";
  const std::string details60(60, '9');
  const std::string options = CompressedPayload(test::Packer()
                                                    .I32(302)
                                                    .Byte(4)
                                                    .Byte(1)
                                                    .I32(301)
                                                    .Byte(4)
                                                    .Byte(0)
                                                    .I32(301)
                                                    .Byte(2)
                                                    .Byte(7)
                                                    .Bytes());
  test::RunOpTable({
      {"GetContactRelations",
       V().GetContactRelations.WriteReply({"Mother", "Great-great-grandmother (maternal)"}),
       [](TVyDataModule& g) { return g.GetContactRelations()->GetCommaText(); }, "",
       "Mother, Great-great-grandmot"},
      {"GetContactDescriptions",
       V().GetContactDescriptions.WriteReply(
           {"Pager", "Note", "Emergency contact number", "Pager"}),
       [](TVyDataModule& g) { return g.GetContactDescriptions()->GetCommaText(); }, "",
       "Can Collect, Emergency conta, Home Phone, Mobile Phone, Note, Pager, Work Phone"},
      {"AddOrUpdateContact", V().AddOrUpdateContact.WriteReply(12),
       [&](TVyDataModule& g) {
         return std::to_string(g.AddOrUpdateContact(77, 0, name40, relation25));
       },
       "77, 0, '" + name40.substr(0, 35) + "', '" + relation25.substr(0, 20) + "'", "12"},
      {"AddOrUpdateContactDetail", V().AddOrUpdateContactDetail.WriteReply(1),
       [&](TVyDataModule& g) {
         return std::to_string(g.AddOrUpdateContactDetail(12, "Mobile Phone no.", details60));
       },
       "12, 'Mobile Phone no', '" + details60.substr(0, 50) + "'", "1"},
      {"SwapContactPrecedence", V().SwapContactPrecedence.WriteReply({}),
       [](TVyDataModule& g) { return g.SwapContactPrecedence(12, 13), Done(); }, "12, 13", ""},
      {"SwapContactDescripOrder", V().SwapContactDescripOrder.WriteReply({}),
       [](TVyDataModule& g) { return g.SwapContactDescripOrder(12, "Home Phone", "Note"), Done(); },
       "12, 'Home Phone', 'Note'", ""},
      {"DeleteContactDetail", V().DeleteContactDetail.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteContactDetail(12, "Note"), Done(); }, "12, 'Note'",
       ""},
      {"AddChildNote", V().AddChildNote.WriteReply(55),
       [](TVyDataModule& g) { return std::to_string(g.AddChildNote(301, true, false, "Asthma")); },
       "301, true, false, 'Asthma'", "55"},
      {"SetChildNoteText", V().SetChildNoteText.WriteReply({}),
       [](TVyDataModule& g) { return g.SetChildNoteText(55, "Puffer in bag"), Done(); },
       "55, 'Puffer in bag'", ""},
      {"GetChildNoteText", V().GetChildNoteText.WriteReply("Line 1\nLine 2\r\nLine 3\n"),
       [](TVyDataModule& g) { return g.GetChildNoteText(55); }, "55",
       "Line 1\r\nLine 2\r\nLine 3\r\n"},
      {"GetChildBooleanOption", V().GetChildBooleanOption.WriteReply(1),
       [](TVyDataModule& g) { return std::to_string(g.GetChildBooleanOption(301, 4)); }, "301, 4",
       "1"},
      {"SetChildBooleanOption", V().SetChildBooleanOption.WriteReply({}),
       [](TVyDataModule& g) { return g.SetChildBooleanOption(301, 4, 2), Done(); }, "301, 4, 2",
       ""},
      {"GetChildrenBooleanOptions", V().GetChildrenBooleanOptions.WriteReply(options),
       [](TVyDataModule& g) { return Options(g.GetChildrenBooleanOptions(77, 0, "301, 302")); },
       "77, 0, '301, 302'", "301/2=1 301/4=0 302/4=1 "},
      {"GetChildrenBooleanOptions", V().GetChildrenBooleanOptions.WriteReply(""),
       [](TVyDataModule& g) { return Options(g.GetChildrenBooleanOptions(77, 301, "")); },
       "77, 301, ''", ""},
      {"AddChildBooleanOptionName", V().AddChildBooleanOptionName.WriteReply(13),
       [](TVyDataModule& g) {
         return std::to_string(g.AddChildBooleanOptionName("Sun hat", true));
       },
       "'Sun hat', true", "13"},
      {"DeleteChildBooleanOption", V().DeleteChildBooleanOption.WriteReply({}),
       [](TVyDataModule& g) { return g.DeleteChildBooleanOption(13), Done(); }, "13", ""},
      {"GetChildWaitingNote",
       V().GetChildWaitingNote.WriteReply(CompressedPayload("Caf\xe9 visit\r\nTuesdays")),
       [](TVyDataModule& g) { return g.GetChildWaitingNote(8); }, "8", "Café visit\r\nTuesdays"},
      {"GetChildWaitingNote", V().GetChildWaitingNote.WriteReply(""),
       [](TVyDataModule& g) { return g.GetChildWaitingNote(8); }, "8", ""},
      {"SetChildWaitingNote", V().SetChildWaitingNote.WriteReply({}),
       [](TVyDataModule& g) { return g.SetChildWaitingNote(8, " \t \r\n "), Done(); }, "8, ''", ""},
      {"SetChildWaitingNote", V().SetChildWaitingNote.WriteReply({}),
       [](TVyDataModule& g) { return g.SetChildWaitingNote(8, "  Wants Tuesdays \r\n"), Done(); },
       "8, '" + EncodeTextBody("Wants Tuesdays") + "'", ""},
  });
}

}  // namespace
}  // namespace qb
