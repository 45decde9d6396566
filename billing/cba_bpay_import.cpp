/*
 * Turns a BPAY payment CSV into a list of TCBABPAY items. ReadBPAYLines drives it: a TBPAYReader
 * takes in the file with its line breaks normalised, ReadHeaders finds the column of each required
 * header, and ReadLines uses those columns for the remaining records, so the two must run in that
 * order on one reader. They share the read position and the record counter that gives messages
 * their line numbers. A bad header row raises EBPAYFileError and ends the import, while a bad line
 * goes to the error log and reading goes on.
 */
#include "billing/cba_bpay_import.h"

#include <QIODevice>
#include <algorithm>
#include <cctype>

#include "billing/bpay_error_log.h"
#include "billing/dosify.h"
#include "core/char_buffers.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "core/windows_1252.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

constexpr int kEmptyFileText = 70820;
constexpr int kNoSuchDayText = 70821;
constexpr int kFewFieldsText = 70822;
constexpr int kBadAmountText = 70823;
constexpr int kZeroAmountText = 70824;
constexpr int kTooLongText = 70825;
constexpr int kBadDateText = 70826;

// Compared exactly with the fields of the header row and also put into messages, so rewording one
// makes files with the old header unreadable.
constexpr const char* kPaymentDateHeader = "Payment date";
constexpr const char* kCustomerRefHeader = "Customer reference number";
constexpr const char* kTransactionRefHeader = "Transaction reference";
constexpr const char* kAmountHeader = "Amount";

// A field's column, header and width, for the width check.
struct Width {
  int column;
  const char* header;
  int maxChars;
};

QBuffer* Opened(QBuffer& buffer) {
  buffer.open(QIODevice::ReadOnly);
  return &buffer;
}

// The number an all-digit text of one to nine digits stands for, else -1.
int DigitsValue(std::string_view text) {
  // Nine digits at most keep the value within an int: 999999999 fits, while ten digits could
  // overflow.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  int value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// An amount is a plain decimal number: an optional minus, digits and at
// most two decimals after a ".", blanks around it allowed.
bool ReadAmount(std::string_view field, Currency& amount) {
  std::string_view text = Trim(field);
  const std::string_view unsigned_ = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  const size_t point = unsigned_.find('.');
  const std::string_view whole = unsigned_.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : unsigned_.substr(point + 1);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Digits may be missing before the point but not after it: ".5" passes this test, while "5.",
  // "-" and an empty text fail, as does "1.234" with its three decimals.
  if (whole.size() + decimals.size() == 0 || decimals.size() > 2 || !digits(whole) ||
      !digits(decimals) || (point != std::string_view::npos && decimals.empty())) {
    return false;
  }
  return TryStrToCurr(text, amount);
}

}  // namespace

int TBPAYHeaders::HighestColumn() const {
  return std::max({PaymentDate, CustomerRef, TransactionRef, Amount});
}

int MonthOfShortName(std::string_view text) {
  const std::string name = Upper(text);
  const auto& months = FormatSettings().ShortMonthNames;
  for (size_t i = 0; i < months.size(); ++i) {
    // A locale's short names can be longer than three letters, so each is cut to three; the given
    // text is compared whole, so "March" matches nothing.
    if (Upper(months[i].substr(0, 3)) == name) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// Works from the separators: the first settles which character is used and where the day ends, the
// second must be the same character and ends the month, and the rest is the year. For "15/Mar/24"
// first is 3 and second is 7, so the month is read as a name and the year becomes 2024.
int32_t ParseBPAYDate(std::string_view text) {
  const std::string whole(text);
  if (text.size() < 8) {
    throw EConvertError(Format("Invalid date format:\r\nDate \"%s\" is too short", whole));
  }
  // Positions below are 1-based, as the separators' places are counted.
  const auto at = [&](size_t position, char c) {
    return position <= text.size() && text[position - 1] == c;
  };
  char separator = 0;
  size_t first = 0;
  for (const auto& [c, position] : {std::pair{'/', 3}, {'/', 2}, {'-', 3}, {'-', 2}}) {
    if (at(position, c)) {
      separator = c;
      first = static_cast<size_t>(position);
      break;
    }
  }
  if (separator == 0) {
    throw EConvertError("Invalid date format:\r\nMonth separator \"/\" or \"-\" not found.");
  }
  const int day = DigitsValue(text.substr(0, first - 1));
  if (day < 1 || day > 31) {
    throw EConvertError("Invalid date format:\r\nDay of month not valid integer");
  }
  size_t second = 0;
  for (size_t offset : {2, 3, 4}) {
    if (at(first + offset, separator)) {
      second = first + offset;
      break;
    }
  }
  if (second == 0) {
    throw EConvertError(Format("Invalid date format:\r\nMonth/Year separator \"%s\" not found.",
                               std::string(1, separator)));
  }
  const std::string_view monthText = text.substr(first, second - first - 1);
  // Three characters are taken as a name, so "003" is no month. An unreadable number is -1 and is
  // raised to 0, so that it meets the same test below as an unknown name.
  const int month =
      second == first + 4 ? MonthOfShortName(monthText) : std::max(DigitsValue(monthText), 0);
  if (month == 0) {
    throw EConvertError(Format("Invalid date format:\r\nAbbreviated month \"%s\" not recognised.",
                               std::string(monthText)));
  }
  if (month > 12) {
    throw EConvertError(Format(
        "Invalid date format:\r\nMonth number \"%d\" is too high. U.S. date format?", month));
  }
  const std::string_view yearText = text.substr(second);
  if (yearText.size() != 2 && yearText.size() != 4) {
    throw EConvertError(Format("Invalid date format:\r\nYear string \"%s\" has incorrect length.",
                               std::string(yearText)));
  }
  const int digits = DigitsValue(yearText);
  const int year = yearText.size() == 2 && digits >= 0 ? 2000 + digits : digits;
  if (year < 2000 || year >= 2200) {
    throw EConvertError(Format("Date \"%s\" has invalid year.", whole));
  }
  // Comes after the year and month checks because it needs both: 29/02/2024 passes, 29/02/2023
  // does not.
  if (day > DaysInMonth(year, month)) {
    throw EConvertError(Format(LoadStr(kNoSuchDayText), day, month));
  }
  return EncodeDayNo(year, month, day);
}

// Members are initialised in the order of their declaration, and each rests on the one before:
// buffer_ points at data_, and reader_ is built on buffer_ once Opened has opened it. Reordering
// the declarations would break this.
TBPAYReader::TBPAYReader(QIODevice& file)
    : data_(QByteArray::fromStdString(TDosify::Convert(file.readAll().toStdString()))),
      buffer_(&data_),
      reader_(Opened(buffer_)) {}

TBPAYHeaders TBPAYReader::ReadHeaders() {
  std::vector<std::string> fields;
  reader_.ReadCSVRecord(fields);
  ++record_;
  // Convert ends even an empty text with CR LF, so an empty file shows up as one empty field with
  // nothing behind it. A blank first row with more rows after it is reported as missing headers
  // instead.
  if (fields.size() == 1 && fields.front().empty() && reader_.Position() >= reader_.Size()) {
    throw EBPAYFileError(LoadStr(kEmptyFileText));
  }
  TBPAYHeaders headers;
  const std::pair<const char*, int*> required[] = {{kPaymentDateHeader, &headers.PaymentDate},
                                                   {kCustomerRefHeader, &headers.CustomerRef},
                                                   {kTransactionRefHeader, &headers.TransactionRef},
                                                   {kAmountHeader, &headers.Amount}};
  for (size_t j = 0; j < fields.size(); ++j) {
    for (const auto& [name, column] : required) {
      if (fields[j] == name) {
        *column = static_cast<int>(j);
      }
    }
  }
  std::vector<std::string> missing;
  for (const auto& [name, column] : required) {
    if (*column < 0) {
      missing.emplace_back(name);
    }
  }
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) {
      names += (names.empty() ? "" : ", ") + name;
    }
    throw EBPAYFileError(
        "The following column headers were missing\r\nfrom the first row of the CSV file:\r\n" +
        names);
  }
  return headers;
}

// The checks run in a fixed order: field count, prefix, widths, date, amount. A record with too
// few fields is therefore logged whatever its prefix, while a complete one with another prefix is
// passed over silently, even if its other fields are unreadable. An item joins lines only after
// the last check.
void TBPAYReader::ReadLines(const TBPAYHeaders& headers, std::string_view prefix,
                            TCBABPAYList& lines, TBPAYErrorLog& errors) {
  const size_t needed = static_cast<size_t>(headers.HighestColumn()) + 1;
  std::vector<std::string> fields;
  while (reader_.Position() < reader_.Size()) {
    reader_.ReadCSVRecord(fields);
    // Counted before the blank-line test, so blank records use up a number too. The header row was
    // 1, so the next record is 2.
    const int line = ++record_;
    if (fields.size() == 1 && fields.front().empty()) {
      continue;
    }
    // Gives an empty text for a column past the end, because the transaction reference is fetched
    // for the log before the field count is checked.
    const auto field = [&](int column) {
      return static_cast<size_t>(column) < fields.size() ? fields[static_cast<size_t>(column)]
                                                         : std::string();
    };
    const std::string transactionRef = Win1252ToUtf8(field(headers.TransactionRef));
    const auto refuse = [&](const std::string& problem) {
      errors.Add(CutToChars(transactionRef, kBPAYTransactionRefWidth), problem);
    };
    if (fields.size() < needed) {
      refuse(Format(LoadStr(kFewFieldsText), line, static_cast<int>(fields.size()),
                    static_cast<int>(needed)));
      continue;
    }
    const std::string customerRef = Win1252ToUtf8(field(headers.CustomerRef));
    if (!ShortStrStartsWith(prefix, customerRef)) {
      continue;
    }
    const Width widths[] = {
        {headers.PaymentDate, kPaymentDateHeader, kBPAYDateWidth},
        {headers.CustomerRef, kCustomerRefHeader, kBPAYCustomerRefWidth},
        {headers.TransactionRef, kTransactionRefHeader, kBPAYTransactionRefWidth},
        {headers.Amount, kAmountHeader, kBPAYAmountWidth}};
    const auto tooLong = std::find_if(std::begin(widths), std::end(widths), [&](const Width& w) {
      // Measured on the Windows-1252 bytes, one to a character; in UTF-8 an accented letter would
      // count twice. Blanks count too, although ReadAmount would trim them.
      return field(w.column).size() > static_cast<size_t>(w.maxChars);
    });
    if (tooLong != std::end(widths)) {
      refuse(Format(LoadStr(kTooLongText), line, tooLong->header, tooLong->maxChars));
      continue;
    }
    auto item = std::make_unique<TCBABPAY>();
    const std::string date = Win1252ToUtf8(field(headers.PaymentDate));
    try {
      item->DatePaid = ParseBPAYDate(date);
    } catch (const EConvertError& e) {
      refuse(Format(LoadStr(kBadDateText), line, e.Message()));
      continue;
    }
    const std::string amount = Win1252ToUtf8(field(headers.Amount));
    if (!ReadAmount(amount, item->Amount)) {
      refuse(Format(LoadStr(kBadAmountText), line, amount));
      continue;
    }
    // Catches "0", "0.00" and "-0" alike; a negative amount is kept.
    if (item->Amount == Currency()) {
      refuse(Format(LoadStr(kZeroAmountText), line));
      continue;
    }
    item->CustomerRef = customerRef;
    item->TransactionRef = transactionRef;
    lines.push_back(std::move(item));
  }
}

void ReadBPAYLines(QIODevice& file, std::string_view prefix, TCBABPAYList& lines,
                   TBPAYErrorLog& errors) {
  TBPAYReader reader(file);
  const TBPAYHeaders headers = reader.ReadHeaders();
  reader.ReadLines(headers, prefix, lines, errors);
}

}  // namespace qb
