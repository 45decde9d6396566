#include "shell/options/service_options.h"

#include <optional>

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kNameMax = 30;
constexpr int kStoredValueMax = 50;
constexpr int kReadValueMax = 250;

// Option names are the program's own constants; doubling quotes keeps any
// other text from changing the statement all the same.
std::string SqlName(std::string_view name) {
  std::string out;
  for (char c : name) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out;
}

std::string BooleanQuery(std::string_view name) {
  return "SELECT OptionValue FROM ServiceBooleanOptions\r\nWHERE "
         "((ServiceBooleanOptions.OptionName)='" +
         SqlName(name) + "');";
}

std::string StringQuery(std::string_view name) {
  return "SELECT OptionValue FROM ServiceStringOptions\r\nWHERE "
         "((ServiceStringOptions.OptionName)='" +
         SqlName(name) + "');";
}

std::optional<bool> StoredBoolean(const TRecordsetSource& source, std::string_view name) {
  auto rs = source(BooleanQuery(name));
  std::optional<bool> value;
  if (!rs->Eof()) {
    value = rs->Fields()[0].AsBoolean();
  }
  rs->Close();
  return value;
}

// Null reads as empty.
std::optional<std::string> StoredString(TVyDataModule& gateway, std::string_view name,
                                        int maxChars) {
  auto rs = gateway.GetRecordset(StringQuery(name));
  std::optional<std::string> value;
  if (!rs->Eof()) {
    const Field& field = rs->Fields()[0];
    value = field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
  }
  rs->Close();
  return value;
}

}  // namespace

TRecordsetSource GatewayRecordsetSource(TVyDataModule& gateway) {
  return [&gateway](const std::string& sql) { return gateway.GetRecordset(sql); };
}

bool GetServiceBooleanOption(const TRecordsetSource& source, std::string_view name) {
  return StoredBoolean(source, name).value_or(false);
}

bool GetServiceBooleanOption(TVyDataModule& gateway, std::string_view name) {
  return GetServiceBooleanOption(GatewayRecordsetSource(gateway), name);
}

void SetServiceBooleanOption(TVyDataModule& gateway, std::string_view name, bool value) {
  const std::optional<bool> stored = StoredBoolean(GatewayRecordsetSource(gateway), name);
  if (!stored) {
    gateway.ExecuteSQL("INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES ('" +
                       SqlName(name) + "', " + BooleanText(value) + ");");
  } else if (*stored != value) {
    gateway.ExecuteSQL("UPDATE ServiceBooleanOptions SET OptionValue = " + BooleanText(value) +
                       "\r\nWHERE (((ServiceBooleanOptions.OptionName)='" + SqlName(name) + "'));");
  }
}

std::string GetServiceStringOption(TVyDataModule& gateway, std::string_view name) {
  return StoredString(gateway, name, kReadValueMax).value_or("");
}

void SetServiceStringOption(TVyDataModule& gateway, std::string_view name, std::string_view value) {
  const std::string optionName = CutToChars(name, kNameMax);
  const std::string newValue = CutToChars(Trim(value), kStoredValueMax);
  const std::optional<std::string> stored = StoredString(gateway, optionName, kStoredValueMax);
  if (!stored) {
    gateway.ExecuteSQL("INSERT INTO ServiceStringOptions VALUES ('" + SqlName(optionName) + "', " +
                       QuotedStrOrNull(newValue) + ");");
  } else if (newValue.empty()) {
    gateway.ExecuteSQL(
        "DELETE FROM ServiceStringOptions\r\nWHERE ((ServiceStringOptions.OptionName)='" +
        SqlName(optionName) + "');");
  } else if (newValue != *stored) {
    gateway.ExecuteSQL(
        "UPDATE ServiceStringOptions SET OptionValue = " + QuotedStrOrNull(newValue) +
        "\r\nWHERE (((ServiceStringOptions.OptionName)='" + SqlName(optionName) + "'));");
  }
}

std::unique_ptr<TShortStringList> GetTrueServiceBooleanOptions(TVyDataModule& gateway) {
  return GetTrueServiceBooleanOptions(GatewayRecordsetSource(gateway));
}

std::unique_ptr<TShortStringList> GetTrueServiceBooleanOptions(const TRecordsetSource& source) {
  auto rs = source(
      "SELECT ServiceBooleanOptions.OptionName\r\nFROM ServiceBooleanOptions\r\nWHERE "
      "(((ServiceBooleanOptions.OptionValue)=True));");
  auto list = std::make_unique<TShortStringList>();
  for (; !rs->Eof(); rs->MoveNext()) {
    list->Add(CutToChars(rs->Fields()[0].AsString(), kNameMax));
  }
  rs->Close();
  list->SetSorted(true);
  return list;
}

std::unique_ptr<TShortStringList> GetServiceStringOptions(TVyDataModule& gateway) {
  return GetServiceStringOptions(GatewayRecordsetSource(gateway));
}

std::unique_ptr<TShortStringList> GetServiceStringOptions(const TRecordsetSource& source) {
  auto rs = source("SELECT OptionName, OptionValue FROM ServiceStringOptions;");
  auto list = std::make_unique<TShortStringList>(true);
  for (; !rs->Eof(); rs->MoveNext()) {
    const Field& value = rs->Fields()[1];
    list->AddNameValue(
        CutToChars(rs->Fields()[0].AsString(), kNameMax),
        value.IsNull() ? std::string() : CutToChars(value.AsString(), kStoredValueMax));
  }
  rs->Close();
  return list;
}

}  // namespace qb
