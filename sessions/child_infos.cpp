#include "sessions/child_infos.h"

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/child_list.h"

namespace qb {

namespace {

constexpr int kChildAgesSql = 64939;
constexpr int kChildGroupsSql = 64940;
constexpr int kGradeMax = 10;

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CompareNames(const TChildInfo* a, const TChildInfo* b) {
  const int c = Sign(a->Child->Name.compare(b->Child->Name));
  if (c != 0) {
    return c;
  }
  return a->Child->ChildID < b->Child->ChildID ? -1 : (a->Child->ChildID > b->Child->ChildID);
}

}  // namespace

int WholeYearsAt(int32_t birth, int32_t asAt) {
  int by = 0, bm = 0, bd = 0, ay = 0, am = 0, ad = 0;
  DecodeDayNo(birth, by, bm, bd);
  DecodeDayNo(asAt, ay, am, ad);
  return ay - by - ((am < bm || (am == bm && ad < bd)) ? 1 : 0);
}

std::string TChildInfoList::GroupName(int32_t valueID) const {
  return valueID == 0 ? std::string() : CutToChars(groupNames_.StringOfData(valueID), 50);
}

void TChildInfoList::SortBy(Order order) {
  switch (order) {
    case Order::Name:
      SetCompare(CompareNames);
      break;
    case Order::Age:
      SetCompare([](const TChildInfo* a, const TChildInfo* b) {
        return a->Age != b->Age ? (a->Age < b->Age ? -1 : 1) : CompareNames(a, b);
      });
      break;
    case Order::Class:
      SetCompare([](const TChildInfo* a, const TChildInfo* b) {
        const int c = Sign(CompareTextAscii(a->Grade, b->Grade));
        return c != 0 ? c : CompareNames(a, b);
      });
      break;
    case Order::Group:
      SetCompare([this](const TChildInfo* a, const TChildInfo* b) {
        const bool aNone = a->GroupValueID == 0, bNone = b->GroupValueID == 0;
        if (aNone != bNone) {
          return aNone ? -1 : 1;
        }
        if (!aNone) {
          const int c =
              Sign(CompareTextAscii(GroupName(a->GroupValueID), GroupName(b->GroupValueID)));
          if (c != 0) {
            return c;
          }
        }
        return CompareNames(a, b);
      });
      break;
  }
}

void TChildInfoList::LoadChildren(TVyDataModule& gateway, const TChildList& children,
                                  int32_t asAt) {
  Clear();
  if (children.Count() == 0) {
    return;
  }
  std::string ids;
  for (const TChildListRec* child : children) {
    if (!ids.empty()) {
      ids += ',';
    }
    ids += std::to_string(child->ChildID);
  }
  {
    auto rs = gateway.GetRecordset(Format(LoadStr(kChildAgesSql), ids));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      TChildListRec* child = children.FindByChildID(f["ChildID"].AsInteger());
      if (!child) {
        continue;
      }
      auto info = std::make_unique<TChildInfo>();
      info->Child = child;
      const int32_t birth = f["Birthdate"].IsNull() ? 0 : f["Birthdate"].AsInteger();
      if (birth == 0) {
        info->Age = -1;
        info->AgeText.assign(1, '-');
      } else {
        info->Age = WholeYearsAt(birth, asAt);
        info->AgeText = CutToChars(std::to_string(info->Age), 3);
      }
      if (!f["Grade"].IsNull()) {
        info->Grade = CutToChars(f["Grade"].AsString(), kGradeMax);
      }
      Add(std::move(info));
    }
  }
  auto rs = gateway.GetRecordset(Format(LoadStr(kChildGroupsSql), ids));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const int32_t childID = rs->Fields()["ChildID"].AsInteger();
    for (TChildInfo* info : *this) {
      if (info->Child->ChildID == childID) {
        info->GroupValueID = rs->Fields()["ValueID"].AsInteger();
        break;
      }
    }
  }
}

}  // namespace qb
