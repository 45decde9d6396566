// Any bytes as a BPAY file: the line breaks normalised, the header row
// checked, every line read or logged. A line read has a date of the years
// allowed, an amount that is not 0 and fields within their widths; nothing
// but the reader's own exceptions stops the reading.

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "billing/bpay_error_log.h"
#include "billing/cba_bpay_import.h"
#include "billing/dosify.h"
#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string dosified = qb::TDosify::Convert(bytes);
  if (dosified.size() < 2 || dosified.compare(dosified.size() - 2, 2, "\r\n") != 0) {
    __builtin_trap();
  }
  QByteArray file(bytes.data(), static_cast<qsizetype>(size));
  QBuffer stream(&file);
  stream.open(QIODevice::ReadOnly);
  qb::TCBABPAYList lines;
  qb::TBPAYErrorLog errors;
  try {
    qb::ReadBPAYLines(stream, "", lines, errors);
  } catch (const qb::Exception&) {
  }
  for (const auto& line : lines) {
    const int year = qb::YearOfDayNo(line->DatePaid);
    if (year < 2000 || year >= 2200 || line->Amount == qb::Currency() ||
        qb::ShortStrLength(line->CustomerRef) > qb::kBPAYCustomerRefWidth ||
        qb::ShortStrLength(line->TransactionRef) > qb::kBPAYTransactionRefWidth) {
      __builtin_trap();
    }
  }
  errors.Html("Service");
  return 0;
}
