/*
 * Keeps payment records in fixed blocks and sorts slot numbers instead of records. Add fills the
 * next slot and enters its number in Order; Get goes from the list index through Order to the
 * slot, so a record stays where it was stored however the list is sorted.
 */
#include "ccms/ccms_payments_list.h"

#include <QString>
#include <algorithm>

#include "core/sorted_object_list.h"

namespace qb {

template <size_t N>
void TFixedText<N>::Set(std::string_view utf8) {
  const std::u16string text =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
  // Clearing the whole array removes the tail of a longer earlier text, which operator== would
  // otherwise compare. The last element stays zero and ends the text for Get.
  chars_.fill(u'\0');
  std::copy_n(text.begin(), std::min(text.size(), N), chars_.begin());
}

template <size_t N>
std::string TFixedText<N>::Get() const {
  return QString::fromUtf16(chars_.data()).toStdString();
}

// The member bodies are in this source file, so a size used elsewhere needs its line here to link.
template class TFixedText<10>;
template class TFixedText<15>;
template class TFixedText<30>;
template class TFixedText<50>;
template class TFixedText<250>;

TCCMSPaymentsList::TCCMSPaymentsList() {
  Blocks.push_back(std::make_unique<TPaymentRecordBlock>());
  capacity_ = TPaymentRecordBlock::kSize;
}

int TCCMSPaymentsList::Add(const CCMSPaymentRec& rec) {
  const int slot = Count();
  if (slot == capacity_) {
    Blocks.push_back(std::make_unique<TPaymentRecordBlock>());
    capacity_ += TPaymentRecordBlock::kSize;
  }
  // Slot 7 goes to block 1, record 0. The record must be stored before Order.Add, because the
  // compare reads it through Slot.
  Blocks[static_cast<size_t>(slot / TPaymentRecordBlock::kSize)]
      ->Records[static_cast<size_t>(slot % TPaymentRecordBlock::kSize)] = rec;
  return Order.Add(slot);
}

void TCCMSPaymentsList::Get(int index, CCMSPaymentRec& rec) const {
  if (index < 0 || index >= Count()) {
    RaiseListIndexError(index);
  }
  rec = Slot(Order[index]);
}

const CCMSPaymentRec& TCCMSPaymentsList::Slot(int32_t slot) const {
  return Blocks[static_cast<size_t>(slot / TPaymentRecordBlock::kSize)]
      ->Records[static_cast<size_t>(slot % TPaymentRecordBlock::kSize)];
}

void TCCMSPaymentsList::SetCompare(TCompare compare) {
  Compare = std::move(compare);
  if (!Compare) {
    Order.SetCompare({});
    return;
  }
  // The lambda holds this, so the list must stay at its address.
  Order.SetCompare([this](int32_t a, int32_t b) {
    const CCMSPaymentRec recA = Slot(a);
    const CCMSPaymentRec recB = Slot(b);
    return Compare(recA, recB);
  });
}

int CompareUpdated(const CCMSPaymentRec& a, const CCMSPaymentRec& b) {
  if (a.Updated > b.Updated) {
    return 1;
  }
  return a.Updated < b.Updated ? -1 : 0;
}

}  // namespace qb
