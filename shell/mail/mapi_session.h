#pragma once
// Mail sessions and messages: a sender opens one session for a batch and
// creates one message per mail against it. The transports (SMTP, the
// Outbox-based extended interface, the simple interface) derive from these.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

class QWidget;

namespace qb {

class TMapiSessionAbstract : public TObject {
 public:
  explicit TMapiSessionAbstract(QWidget* parentWnd) : ParentWnd(parentWnd) {}
  ~TMapiSessionAbstract() override = default;
  TMapiSessionAbstract(const TMapiSessionAbstract&) = delete;
  TMapiSessionAbstract& operator=(const TMapiSessionAbstract&) = delete;

  void IncMessageCount() { ++MessageCount; }
  bool LimitReached() const { return MaxMessages > 0 && MessageCount >= MaxMessages; }

  QWidget* ParentWnd;
  int32_t MaxMessages = 0;  // 0: no limit
  int32_t MessageCount = 0;
};

// Recipient kinds of AddRecipient.
constexpr uint8_t kRecipTo = 1;
constexpr uint8_t kRecipCC = 2;
constexpr uint8_t kRecipBCC = 3;

class TMapiMessageAbstract : public TObject {
 public:
  TMapiMessageAbstract() = default;
  ~TMapiMessageAbstract() override = default;
  TMapiMessageAbstract(const TMapiMessageAbstract&) = delete;
  TMapiMessageAbstract& operator=(const TMapiMessageAbstract&) = delete;

  // Addresses are separated by ";" or ",".
  virtual void AddRecipient(uint8_t kind, const std::string& addresses) = 0;
  virtual void SetContent(const std::string& subject, const std::string& body) = 0;
  virtual void SetHTMLBody(const std::string&) {}
  virtual void AddAttachment(const std::string& fileName) = 0;
  virtual void Send() = 0;
};

// True when the machine's default mail client is the one the extended
// interface serves (registry: HKEY_LOCAL_MACHINE\Software\Clients\Mail).
bool IsOutlookDefaultMail();

// Splits an address text for the two MAPI transports: outside an address a
// letter, digit, "-" or "_" starts one; inside, ";" or "," ends it; every
// other character belongs to the address in progress or is skipped.
std::vector<std::string> SplitMapiAddresses(std::string_view text);

}  // namespace qb
