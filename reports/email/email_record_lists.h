#pragma once
// The families that can receive e-mail and the stored e-mails, kept as
// fixed-size records in blocks (one allocation per block). The order is a
// list of slot numbers (block × records per block + index); a deleted
// record's slot is reused by the next Add, and a new block is added only
// when every slot is in use. Sorting and deleting move slot numbers, never
// records.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/char_buffers.h"
#include "core/integer_list.h"

namespace qb {

struct TEmailCustomer {
  int32_t ParentID = 0;
  WideChar FamilyName[26] = {};
  WideChar AccountName[51] = {};
  WideChar EmailAddresses[101] = {};
};

struct TEmailRec {
  int32_t EmailID = 0;
  int32_t SentLT = 0;           // seconds since 1 Jan 2000; 0: a draft
  int32_t RecipientTypeID = 0;  // 0 one family, 1 a customer group
  int32_t RecipientID = 0;      // a ParentID or a CustomerGroupID
  WideChar Subject[51] = {};
};

template <class TRecord, int kBlockRecords>
class TRecordList {
 public:
  // Below 0 puts a first; 0 means equal.
  using TCompare = int (*)(const TRecord& a, const TRecord& b);

  TRecordList() {
    blocks_.push_back(std::make_unique<TRecordBlock>());
    freeSlots_.SetSorted(true);
    freeSlots_.SetUnique(true);
  }
  TRecordList(const TRecordList&) = delete;
  TRecordList& operator=(const TRecordList&) = delete;
  virtual ~TRecordList() = default;

  // Copies the record into the lowest free slot; answers its position.
  int Add(const TRecord& record) {
    int32_t slot = 0;
    if (freeSlots_.Count() > 0) {
      slot = freeSlots_[0];
      freeSlots_.Delete(0);
    } else {
      if (used_ == Capacity()) {
        blocks_.push_back(std::make_unique<TRecordBlock>());
      }
      slot = used_++;
    }
    Record(slot) = record;
    return order_.Add(slot);
  }
  void Delete(int position) {
    const int32_t slot = SlotAt(position);
    order_.Delete(position);
    freeSlots_.Add(slot);
  }
  void Clear() {
    for (int position = Count() - 1; position >= 0; --position) {
      Delete(position);
    }
  }
  int Count() const { return order_.Count(); }
  int Capacity() const { return static_cast<int>(blocks_.size()) * kBlockRecords; }
  void Get(int position, TRecord& record) const { record = Record(SlotAt(position)); }
  // Sorts the order by the routine; none leaves the order as it is.
  void SetCompare(TCompare compare) {
    compare_ = compare;
    if (compare) {
      order_.SetCompare([this](int32_t a, int32_t b) { return compare_(Record(a), Record(b)); });
    } else {
      order_.SetCompare({});
    }
  }
  TCompare Compare() const { return compare_; }

 protected:
  int32_t SlotAt(int position) const {
    if (position < 0 || position >= Count()) {
      RaiseListIndexError(position);
    }
    return order_[position];
  }
  TRecord& Record(int32_t slot) const {
    return blocks_[static_cast<size_t>(slot / kBlockRecords)]
        ->records[static_cast<size_t>(slot % kBlockRecords)];
  }

 private:
  struct TRecordBlock {
    std::array<TRecord, kBlockRecords> records{};
  };

  std::vector<std::unique_ptr<TRecordBlock>> blocks_;
  TIntegerList order_;
  TIntegerList freeSlots_;
  int used_ = 0;
  TCompare compare_ = nullptr;
};

// FamilyName, then AccountName, by the user's collation with letter case
// counting, then ParentID.
int CompareEmailCustomers(const TEmailCustomer& a, const TEmailCustomer& b);
// Newest (highest EmailID) first; equal ids are equal.
int CompareEmails(const TEmailRec& a, const TEmailRec& b);

class TEmailCustomersList : public TRecordList<TEmailCustomer, 90> {};

class TEmailsList : public TRecordList<TEmailRec, 68> {
 public:
  TEmailRec& Items(int position) { return Record(SlotAt(position)); }
  void Put(int position, const TEmailRec& record) { Record(SlotAt(position)) = record; }
  // The position of the e-mail that compares equal, or -1. Raises when no
  // compare routine is set.
  int Find(const TEmailRec& record) const;
};

}  // namespace qb
