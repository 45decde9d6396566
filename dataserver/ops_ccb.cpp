// Child care benefit: the service's history of CCB hourly rates and a
// family's default CCB percentage.

#include <charconv>
#include <cmath>
#include <string>

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNotANumberText = 70413;
constexpr int kPercentRangeText = 70440;

constexpr double kMaxPercent = 100.0;

// A percentage as decimal text ("85", "33.33333", "1E-5"), read whole: no
// blanks, no sign but a leading "-", nothing after the number.
double ReadPercentText(const std::string& text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw EDataServerError(Format(LoadStr(kNotANumberText), text));
  }
  if (value < 0 || value > kMaxPercent) {
    throw EDataServerError(Format(LoadStr(kPercentRangeText), text));
  }
  return value;
}

}  // namespace

void RegisterCCBOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every CCB hourly rate of the service (table CCBRates), oldest first, each
  // with its first day and the rate as money text; none when the service
  // has none.
  table.Add(c.GetCCBRates, [](CallContext& ctx) {
    SqliteStatement s =
        ctx.Service().Db().Prepare("SELECT StartDate, Rate FROM CCBRates ORDER BY StartDate");
    contracts::CCBRates rates;
    while (s.Step()) {
      rates.push_back({static_cast<int32_t>(s.Int(0)), CurrToStr(Currency::FromDouble(s.Real(1)))});
    }
    return rates;
  });

  // The family's default CCB percentage (Parents.StartingPct) from decimal
  // text: the percentage itself, 85 for 85 %, from 0 to 100; 0 clears it
  // (stored as Null). Refused, writing nothing: text that is no number, a
  // percentage outside 0 to 100, and an unknown family. The customer page
  // and the fee estimator both set it, so no page's lock-out applies.
  table.Add(c.SetDefaultPct, [](CallContext& ctx, int32_t& parentID, std::string& defaultPct) {
    const double percent = ReadPercentText(defaultPct);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    SqliteStatement update = db.Prepare("UPDATE Parents SET StartingPct = ? WHERE ParentID = ?");
    if (percent == 0) {
      update.BindNull(1);
    } else {
      update.Bind(1, percent);
    }
    update.Bind(2, static_cast<int64_t>(parentID)).Run();
    transaction.Commit();
  });
}

}  // namespace qb
