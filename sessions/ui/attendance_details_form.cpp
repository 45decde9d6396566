/*
 * Fills a two-column list with the fields of one attendance record and, when asked, of one saved
 * version of it. LoadRecord loads the lookup lists first, then queries each table and walks the
 * returned fields in their own order, choosing a rule by the field's name. A rule turns an id or a
 * day number into text, and a field without one goes through VariantToText. AddItem takes each
 * caption and value and decides whether the value stands in the list or in the memo.
 */
#include "sessions/ui/attendance_details_form.h"

#include <QFont>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr const char* kRecordSql =
    "SELECT * FROM AttendanceRecords\r\nWHERE ((AttendanceRecords.RecordNo)=%d);";
// The %s takes a finished date literal, which must bring its own delimiters, as none are written
// here.
constexpr const char* kHistorySql =
    "SELECT * FROM AttendanceHistory\r\nWHERE (((AttendanceHistory.RecordNo)=%d) AND "
    "((AttendanceHistory.Updated)=%s));";
constexpr const char* kRecoverySql =
    "SELECT CCBRecoveryTypes.CCBRecovery\r\nFROM CCBRecoveryTypes\r\nWHERE "
    "((CCBRecoveryTypes.CCBRecoveryID)=%d);";
// ReadChildNames reads these two columns by position, so FirstName must stay ahead of LastName.
constexpr const char* kChildNamesSql =
    "SELECT FirstName, LastName FROM Child\r\nWHERE ((Child.ChildID)=%d);";

// AddItem's limit for a value shown in the list; a longer one goes to the memo.
constexpr int kListTextMax = 50;
constexpr int kFirstNameMax = 15;
constexpr int kLastNameMax = 23;
constexpr const char* kUnspecified = "<unspecified>";

// The platform's numbers of the variant types.
int VarTypeNumber(Variant::Type type) {
  switch (type) {
    case Variant::Type::Empty:
      return 0;
    case Variant::Type::Null:
      return 1;
    case Variant::Type::Integer:
      return 3;
    case Variant::Type::Double:
      return 5;
    case Variant::Type::Currency:
      return 6;
    case Variant::Type::Date:
      return 7;
    case Variant::Type::String:
      return 8;
    case Variant::Type::Boolean:
      return 11;
    case Variant::Type::Int64:
      return 20;
    case Variant::Type::Bytes:
      // The array flag 0x2000 together with 0x11, the byte type, in the numbering of Windows
      // automation.
      return 0x2011;
  }
  return 0;
}

// A long time as date and 12-hour time; "n/a" for 0.
std::string LongTimeOrNA(int32_t longTime) {
  return longTime == 0 ? "n/a" : LongTimeToText(longTime);
}

// The value text of a column with a rule of its own. A Null there has no
// value to translate and shows as VariantToText shows Null.
std::string RuleText(const Field& field, const std::function<std::string(int32_t)>& rule) {
  // The rule runs only on a value that is not Null, so rules need not test for it but must still
  // deal with 0. A CancellationReceived of 0 shows "n/a", a Null one "-".
  return field.IsNull() ? VariantToText(field.Value()) : rule(field.AsInteger());
}

// The lists the rules look names up in, for one LoadRecord.
struct TDetailLookups {
  // The lists are freed when LoadRecord ends, also by an exception. The lambdas there refer to
  // this struct and must not outlive the call.
  std::unique_ptr<TLocations> Locations;
  std::unique_ptr<TIDNameList> Statuses;
  std::unique_ptr<TIDNameList> Exemptions;
  std::unique_ptr<TShortStringList> Persons;
};

}  // namespace

std::string VariantToText(const Variant& value) {
  switch (value.VarType()) {
    case Variant::Type::Null:
      return "-";
    case Variant::Type::Integer:
      return std::to_string(value.AsInteger());
    case Variant::Type::Double:
      return FloatToStr(value.AsDouble());
    case Variant::Type::Currency:
      return CurrToStrF(value.AsCurrency(), TFloatFormat::ffCurrency, 2);
    case Variant::Type::Date: {
      // The whole part of the serial is the day and the fraction the time. 45000.5 differs from
      // its whole part 45000 and is shown with its time; 45000.0 is equal and shows the day alone,
      // so a time of exactly midnight is not shown.
      const double serial = value.AsDateTime();
      const auto day = static_cast<int32_t>(serial);
      return serial != day ? DateTimeText12(serial) : DayNoToText(day);
    }
    case Variant::Type::String:
      return value.AsString();
    case Variant::Type::Boolean:
      return value.AsBoolean() ? "True" : "False";
    default:
      throw Exception(Format("Unhandled VType(%d)", VarTypeNumber(value.VarType())));
  }
}

TAttendanceDetailsForm::TAttendanceDetailsForm(TVyDataModule& gateway, QWidget* owner)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("AttendanceDetailsForm"));
  setWindowTitle(QStringLiteral("Attendance Details"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  setFont(font);

  // The tree, the memo and the splitter are created with a parent, so Qt deletes them with the
  // dialog and the public pointers own nothing.
  lvwAttDetails = new QTreeWidget(this);
  lvwAttDetails->setObjectName(QStringLiteral("lvwAttDetails"));
  lvwAttDetails->setRootIsDecorated(false);
  lvwAttDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwAttDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwAttDetails->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwAttDetails->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d8d8d8; }"));
  lvwAttDetails->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
  lvwAttDetails->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lvwAttDetails->setColumnWidth(0, 250);
  lvwAttDetails->header()->setStretchLastSection(true);

  mmoCalcDetail = new QPlainTextEdit(this);
  mmoCalcDetail->setObjectName(QStringLiteral("mmoCalcDetail"));
  mmoCalcDetail->setReadOnly(true);
  mmoCalcDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(lvwAttDetails);
  Splitter1->addWidget(mmoCalcDetail);
  Splitter1->setChildrenCollapsible(false);
  // Only the list has a stretch factor, so height gained by enlarging the dialog goes to it and
  // not to the memo.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setSizes({448, 52});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter1);
  resize(505, 500);
}

void TAttendanceDetailsForm::AddItem(const std::string& caption, const std::string& value) {
  // Giving the tree as parent also appends the item, so the order of the calls is the order of the
  // rows.
  auto* item = new QTreeWidgetItem(lvwAttDetails);
  item->setText(0, QString::fromStdString(caption));
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  // The sizes are in bytes, but they are compared only to learn whether the cut took something
  // away. A value of 50 characters stays in the list; one of 51 goes whole to the memo, with its
  // caption in front, and the list points there.
  if (CutToChars(value, kListTextMax).size() < value.size()) {
    item->setText(1, QStringLiteral("(see details below)"));
    mmoCalcDetail->appendPlainText(QString::fromStdString(caption + ": " + value));
  } else {
    item->setText(1, QString::fromStdString(value));
  }
}

void TAttendanceDetailsForm::ReadChildNames(int32_t childID, std::string& firstName,
                                            std::string& lastName) {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kChildNamesSql, childID));
  // Both references point into rs, which must live until the names have been copied out.
  const Field& first = rs->Fields()[0];
  const Field& last = rs->Fields()[1];
  // Only Null gets the substitute text; a name stored as an empty text stays empty.
  firstName = first.IsNull() ? "(no first name)" : CutToChars(first.AsString(), kFirstNameMax);
  lastName = last.IsNull() ? "(no last name)" : CutToChars(last.AsString(), kLastNameMax);
}

void TAttendanceDetailsForm::LoadRecord(int32_t recordNo, int32_t historyKey) {
  TDetailLookups lookups;
  lookups.Locations = LoadLocations(gateway_);
  lookups.Statuses = LoadAttendanceStatuses(gateway_);
  lookups.Exemptions = LoadServiceExemptions(gateway_);
  lookups.Persons = LoadAuthorisedPersonNames(gateway_);
  // Cleared only after the lookups have loaded, so a failure there leaves the list as it was.
  lvwAttDetails->clear();

  const auto dayText = [](int32_t day) { return DayNoToText(day); };
  // An id of 0 means no person and is answered without a search.
  const auto personText = [&](int32_t id) {
    return id == 0 ? std::string("n/a") : lookups.Persons->StringOfData(id);
  };
  const auto statusText = [&](int32_t id) {
    return LookupNameOrUnspecified(*lookups.Statuses, id);
  };

  std::unique_ptr<Recordset> record = gateway_.GetRecordset(Format(kRecordSql, recordNo));
  // A record number that is not found adds no rows, and the saved version below is still looked
  // for.
  if (!record->Eof()) {
    for (int i = 0; i < record->Fields().Count(); ++i) {
      const Field& field = record->Fields()[i];
      const std::string& name = field.Name();
      if (name == "WeekEnd") {
        AddItem(name, RuleText(field, dayText));
      } else if (name == "ChildID") {
        // The query for the names runs while record is still open, so the gateway has to serve two
        // recordsets at once. A child with both names Null shows as "(no last name), (no first
        // name)".
        AddItem("Child", RuleText(field, [&](int32_t id) {
                  std::string firstName, lastName;
                  ReadChildNames(id, firstName, lastName);
                  return lastName + ", " + firstName;
                }));
      } else if (name == "LocationID") {
        AddItem("Location", RuleText(field, [&](int32_t id) {
                  const std::string abbrev = lookups.Locations->SiteAbbrev(id);
                  return abbrev.empty() ? std::string("n/a") : abbrev;
                }));
      } else if (name == "CareType") {
        AddItem(name, RuleText(field, [](int32_t careType) {
                  return std::string(TLocations::CareTypeCode(careType));
                }));
      } else if (name == "AttendanceStatus") {
        AddItem(name, RuleText(field, statusText));
      } else if (name == "CreateAuthPersonID") {
        AddItem("CreateAuthPerson", RuleText(field, personText));
      } else if (name == "CancelAuthPersonID") {
        AddItem("CancelAuthPerson", RuleText(field, personText));
      } else if (name == "RecoveryPlanDate") {
        // Day 0 means no date here; it shows as "-", the same as Null, instead of being turned
        // into a calendar day.
        AddItem(name, RuleText(field, [](int32_t day) {
                  return day == 0 ? std::string("-") : DayNoToText(day);
                }));
      } else {
        AddItem(name, VariantToText(field.Value()));
      }
    }
  }
  if (historyKey == 0) {
    return;
  }

  // Updated is compared as a date while the key is a long time, hence the two conversions. The
  // test is for equality, so the key must give back exactly the stored time.
  std::unique_ptr<Recordset> version = gateway_.GetRecordset(
      Format(kHistorySql, recordNo, AccessDateTimeLiteral(LongTimeToDateTime(historyKey))));
  if (version->Eof()) {
    return;
  }
  // The version's fields follow the record's in the same list with no heading between them, so a
  // name such as AttendanceStatus can appear twice.
  for (int i = 0; i < version->Fields().Count(); ++i) {
    const Field& field = version->Fields()[i];
    const std::string& name = field.Name();
    if (name == "CCBPercentage") {
      // Written out instead of using RuleText, whose rules take an integer and would lose the
      // fraction: 72.5 shows as "72.5%".
      AddItem(name, field.IsNull()
                        ? VariantToText(field.Value())
                        : FloatToStrF(field.AsDouble(), TFloatFormat::ffGeneral, 5, 2) + "%");
    } else if (name == "CCBRecovery") {
      AddItem(name, RuleText(field, [&](int32_t id) {
                if (id == 0) {
                  return std::string(kUnspecified);
                }
                std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kRecoverySql, id));
                // An id without a row becomes a text rather than an exception, so the fields after
                // it are still listed.
                return rs->Eof() ? std::string("ERROR: NOT FOUND") : rs->Fields()[0].AsString();
              }));
    } else if (name == "AttendanceStatus") {
      AddItem(name, RuleText(field, statusText));
    } else if (name == "ServiceExemptID") {
      AddItem(name, RuleText(field, [&](int32_t id) {
                return LookupNameOrUnspecified(*lookups.Exemptions, id);
              }));
    } else if (name == "CancellationReceived" || name == "CentrelinkProcessedLT") {
      AddItem(name, RuleText(field, LongTimeOrNA));
    } else {
      AddItem(name, VariantToText(field.Value()));
    }
  }
}

}  // namespace qb
