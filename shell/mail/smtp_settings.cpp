#include "shell/mail/smtp_settings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/scrambler.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr size_t kOptionText = 50;

TRecordsetSource& SourceSlot() {
  static TRecordsetSource source;
  return source;
}

// The first n characters of a UTF-8 text.
std::string CutChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) {
        return s.substr(0, i);
      }
      ++chars;
    }
  }
  return s;
}

bool GetServiceBooleanOption(const TRecordsetSource& options, const std::string& name) {
  auto rs = options(
      "SELECT OptionValue FROM ServiceBooleanOptions\r\nWHERE "
      "((ServiceBooleanOptions.OptionName)='" +
      name + "');");
  const bool value = !rs->Eof() && rs->Fields()[0].AsBoolean();
  rs->Close();
  return value;
}

// Option names are compared without regard to case, as the option lists do.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  }
};

std::set<std::string, NoCaseLess> TrueBooleanOptions(const TRecordsetSource& options) {
  auto rs = options(
      "SELECT ServiceBooleanOptions.OptionName\r\nFROM ServiceBooleanOptions\r\nWHERE "
      "(((ServiceBooleanOptions.OptionValue)=True));");
  std::set<std::string, NoCaseLess> names;
  for (; !rs->Eof(); rs->MoveNext()) {
    names.insert(CutChars(rs->Fields()[0].AsString(), 30));
  }
  rs->Close();
  return names;
}

std::map<std::string, std::string, NoCaseLess> StringOptions(const TRecordsetSource& options) {
  auto rs = options("SELECT OptionName, OptionValue FROM ServiceStringOptions;");
  std::map<std::string, std::string, NoCaseLess> values;
  for (; !rs->Eof(); rs->MoveNext()) {
    const Field& value = rs->Fields()[1];
    values.emplace(CutChars(rs->Fields()[0].AsString(), 30),
                   value.IsNull() ? std::string() : CutChars(value.AsString(), kOptionText));
  }
  rs->Close();
  return values;
}

// A whole number in the form the port option is typed; -1 when it is none.
int32_t WholeNumber(const std::string& text) {
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return -1;
  }
}

}  // namespace

void SetServiceOptionSource(TRecordsetSource source) {
  SourceSlot() = std::move(source);
}

const TRecordsetSource& ServiceOptionSource() {
  return SourceSlot();
}

bool IsSMTPEnabled(const TRecordsetSource& options) {
  return GetServiceBooleanOption(options, "UseSMTP");
}

bool IsSMTPSendFromServer(const TRecordsetSource& options) {
  return GetServiceBooleanOption(options, "SMTPSendFromServer");
}

void LoadSMTPSettings(const TRecordsetSource& options, TSMTPSettings& settings) {
  const auto flags = TrueBooleanOptions(options);
  const auto values = StringOptions(options);
  auto value = [&values](const char* name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
  settings.SMTPHost = CutChars(value("SMTPHost"), kOptionText);
  settings.SMTPUsername = CutChars(value("SMTPUsername"), kOptionText);
  settings.SMTPSenderName = CutChars(value("SMTPSenderName"), kOptionText);
  settings.SMTPSenderAddress = CutChars(value("SMTPSenderAddress"), kOptionText);
  const std::string port = value("SMTPPort");
  const int32_t portNumber = port.empty() ? -1 : WholeNumber(port);
  settings.SMTPPort = portNumber < 0 ? 25 : portNumber;
  settings.SMTPPassword = CutChars(UnscrambleText(value("SMTPPassword")), kOptionText);
  settings.SMTPAuthLogin = flags.count("SMTPAuthLogin") > 0;
  settings.SMTPUseSSL = flags.count("SMTPUseSSL") > 0;
  settings.SMTPSendBCC = flags.count("SMTPSendBCC") > 0;
  settings.SMTPUseTLS = flags.count("SMTPUseTLS") > 0;
  settings.SMTPSendFromServer = flags.count("SMTPSendFromServer") > 0;
  const std::string maxSend = value("MaxSendPerSMTPSession");
  if (!maxSend.empty()) {
    settings.MaxSendPerSMTPSession = StrToInt(maxSend);
  }
}

}  // namespace qb
