/*
 * Reads a session type's row into an editable record and writes back only what the user changed.
 * LoadSessionProps turns null columns into defaults and reports whether the public holiday column
 * exists; the caller keeps the loaded record as "before" and passes it, the edited copy and that
 * flag to SaveSessionProps. Comparing the two records yields the SET items of a single UPDATE.
 * Columns not edited here are not named in it, so changes made to them elsewhere in the meantime
 * survive.
 */
#include "sessions/session_props.h"

#include "core/message_table.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kSessTypeSql = 64697;
constexpr int kUpdateSql = 64699;
constexpr int kPlacesSql = 64702;
constexpr int kNoSessTypeText = 70004;
// Characters of the abbreviation that are compared and written.
constexpr int kAbbrevCompared = 5;
// Significant digits of a 32-bit float.
constexpr int kFloatDigits = 7;

// The position is the stored RollType, so a new name belongs at the end; inserting one earlier
// would relabel the rolls of existing rows.
const char* const kRollTypeNames[kRollTypeCount] = {"OSHC Standard",
                                                    "OSHC Queensland",
                                                    "LDC incl. Contact Phone",
                                                    "LDC incl. Who will collect",
                                                    "LDC incl. Sunscreen applied",
                                                    "OSHC incl. Child Group",
                                                    "OSHC incl. Grade",
                                                    "OSHC incl. Booked Time Out",
                                                    "OSHC Std + extra header",
                                                    "OSHC Std - page each Group",
                                                    "OSHC Standard - NSW",
                                                    "LDC incl. Day Release timings",
                                                    "OSHC incl. Comments"};

std::string TextOrEmpty(const Field& f) {
  return f.IsNull() ? std::string() : f.AsString();
}

int32_t IntOrZero(const Field& f) {
  return f.IsNull() ? 0 : f.AsInteger();
}

bool BoolOrFalse(const Field& f) {
  return !f.IsNull() && f.AsBoolean();
}

// Collects "column = value" items in the order of the calls, skipping pairs that are equal.
class TAssignments {
 public:
  void Text(const char* column, const std::string& before, const std::string& after) {
    if (before != after) {
      // QuotedStr adds the quotes and doubles those inside, so Kids' Club becomes 'Kids'' Club'
      // and does not end the literal early.
      items_.push_back(Format("%s = %s", column, QuotedStr(after)));
    }
  }
  void Boolean(const char* column, bool before, bool after) {
    if (before != after) {
      items_.push_back(Format("%s = %s", column, BooleanText(after)));
    }
  }
  void Integer(const char* column, int64_t before, int64_t after) {
    // The 64-bit parameters let one method take the 16-bit and 32-bit properties without loss.
    if (before != after) {
      items_.push_back(Format("%s = %d", column, after));
    }
  }
  void Decimal(const char* column, float before, float after) {
    if (before != after) {
      // Seven significant digits suit a float: 12.5 is written as 12.5, without the tail of digits
      // a conversion to double could show.
      items_.push_back(
          Format("%s = %s", column, FloatToStrF(after, TFloatFormat::ffGeneral, kFloatDigits, 0)));
    }
  }
  // Moves the items out, so it is called once, at the end.
  std::vector<std::string> Take() { return std::move(items_); }

 private:
  std::vector<std::string> items_;
};

}  // namespace

const char* RollTypeName(int rollType) {
  // An unknown number gives an empty string, not null, so callers can use the result as text
  // directly.
  return rollType >= 0 && rollType < kRollTypeCount ? kRollTypeNames[rollType] : "";
}

TLoadedSessionProps LoadSessionProps(TVyDataModule& gateway, int32_t sessTypeID) {
  TLoadedSessionProps loaded;
  loaded.Locations = LoadLocations(gateway);
  auto rs = gateway.GetRecordset(Format(LoadStr(kSessTypeSql), sessTypeID));
  if (rs->Eof()) {
    throw Exception(Format(LoadStr(kNoSessTypeText), sessTypeID));
  }
  Fields& f = rs->Fields();
  // Tested before the column is read, and kept because the save must not name a column the table
  // lacks.
  loaded.HasAllowPubHolSessions = f.Contains("AllowPubHolSessions");
  TSessionProps& p = loaded.Props;
  p.LocationID = IntOrZero(f["LocationID"]);
  p.SessionType = TextOrEmpty(f["SessionType"]);
  p.AbbrevName = TextOrEmpty(f["AbbrevName"]);
  p.StartTime = IntOrZero(f["StartTime"]);
  p.EndTime = IntOrZero(f["EndTime"]);
  p.PrintStartTime = BoolOrFalse(f["PrintStartTime"]);
  p.PrintEndTime = BoolOrFalse(f["PrintEndTime"]);
  p.CareType = static_cast<int16_t>(IntOrZero(f["CareType"]));
  p.MaxAttend = static_cast<int16_t>(IntOrZero(f["MaxAttend"]));
  p.SessionColor = static_cast<TColor>(IntOrZero(f["SessionColor"]));
  p.PromptShortStay = BoolOrFalse(f["PromptShortStay"]);
  p.Child02Incl = BoolOrFalse(f["Child02Incl"]);
  p.Child2Only = BoolOrFalse(f["Child2Only"]);
  p.Child3Up = BoolOrFalse(f["Child3Up"]);
  p.SchoolAgeIncl = BoolOrFalse(f["SchoolAgeIncl"]);
  p.RollType = IntOrZero(f["RollType"]);
  // Null becomes -1, nothing chosen, which stays distinct from a stored 0. If the user leaves it
  // at -1, the comparison finds no change and the column stays null.
  p.PreschoolIndicator =
      f["PreschoolIndicator"].IsNull() ? -1 : f["PreschoolIndicator"].AsInteger();
  // With indicator 0 the hours stay at 0 whatever the row holds; -1 still reads them.
  if (p.PreschoolIndicator != 0 && !f["PreschoolHours"].IsNull()) {
    p.PreschoolHours = static_cast<float>(f["PreschoolHours"].AsDouble());
  }
  // Without the column the care type decides: 4 allows sessions on public holidays, 3 does not.
  p.AllowPubHolSessions =
      loaded.HasAllowPubHolSessions ? BoolOrFalse(f["AllowPubHolSessions"]) : p.CareType > 3;
  rs->Close();

  // Needs the site and care type just read, so it follows the first query. No row or a null both
  // mean 0 places.
  auto places = gateway.GetRecordset(Format(LoadStr(kPlacesSql), p.LocationID, p.CareType));
  p.Places = places->Eof() ? 0 : IntOrZero(places->Fields()[0]);
  places->Close();
  return loaded;
}

std::vector<std::string> SessionPropsAssignments(const TSessionProps& before,
                                                 const TSessionProps& after,
                                                 bool hasAllowPubHolSessions) {
  // LocationID, StartTime, EndTime, CareType and Places are not compared, so a difference in them
  // is not written.
  TAssignments set;
  set.Text("SessionType", before.SessionType, after.SessionType);
  // Both sides are cut to five characters: "Afternoon" and "Afterwards" both become "After" and
  // count as unchanged, and a changed value is stored in its cut form.
  set.Text("AbbrevName", CutToChars(before.AbbrevName, kAbbrevCompared),
           CutToChars(after.AbbrevName, kAbbrevCompared));
  set.Boolean("PrintStartTime", before.PrintStartTime, after.PrintStartTime);
  set.Boolean("PrintEndTime", before.PrintEndTime, after.PrintEndTime);
  if (hasAllowPubHolSessions) {
    set.Boolean("AllowPubHolSessions", before.AllowPubHolSessions, after.AllowPubHolSessions);
  }
  set.Boolean("PromptShortStay", before.PromptShortStay, after.PromptShortStay);
  set.Integer("MaxAttend", before.MaxAttend, after.MaxAttend);
  set.Integer("SessionColor", before.SessionColor, after.SessionColor);
  set.Boolean("Child02Incl", before.Child02Incl, after.Child02Incl);
  set.Boolean("Child2Only", before.Child2Only, after.Child2Only);
  set.Boolean("Child3Up", before.Child3Up, after.Child3Up);
  set.Boolean("SchoolAgeIncl", before.SchoolAgeIncl, after.SchoolAgeIncl);
  set.Integer("RollType", before.RollType, after.RollType);
  set.Integer("PreschoolIndicator", before.PreschoolIndicator, after.PreschoolIndicator);
  set.Decimal("PreschoolHours", before.PreschoolHours, after.PreschoolHours);
  return set.Take();
}

void SaveSessionProps(TVyDataModule& gateway, int32_t sessTypeID, const TSessionProps& before,
                      const TSessionProps& after, bool hasAllowPubHolSessions) {
  const std::vector<std::string> items =
      SessionPropsAssignments(before, after, hasAllowPubHolSessions);
  // An UPDATE with an empty SET list would not be valid SQL, so nothing is sent.
  if (!items.empty()) {
    gateway.ExecuteSQL(Format(LoadStr(kUpdateSql), StringsToCommaText(items), sessTypeID));
  }
}

}  // namespace qb
