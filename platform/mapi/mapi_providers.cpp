#include <utility>

#include "platform/mapi/desktop_mail_client.h"
#include "platform/mapi/extended_mapi.h"
#include "platform/mapi/outbox_mapi.h"
#include "platform/mapi/simple_mapi.h"

namespace qb::mapi {

namespace {

// Used on the user-interface thread only, like the sessions over them.
std::unique_ptr<IExtendedMapi>& ExtendedSlot() {
  static std::unique_ptr<IExtendedMapi> provider;
  return provider;
}

std::unique_ptr<ISimpleMapi>& SimpleSlot() {
  static std::unique_ptr<ISimpleMapi> provider;
  return provider;
}

}  // namespace

IExtendedMapi& ExtendedMapi() {
  auto& slot = ExtendedSlot();
  if (!slot) {
    slot = std::make_unique<TOutboxMapi>();
  }
  return *slot;
}

std::unique_ptr<IExtendedMapi> SetExtendedMapi(std::unique_ptr<IExtendedMapi> provider) {
  return std::exchange(ExtendedSlot(), std::move(provider));
}

ISimpleMapi& SimpleMapi() {
  auto& slot = SimpleSlot();
  if (!slot) {
    slot = std::make_unique<TDesktopMailClient>();
  }
  return *slot;
}

std::unique_ptr<ISimpleMapi> SetSimpleMapi(std::unique_ptr<ISimpleMapi> provider) {
  return std::exchange(SimpleSlot(), std::move(provider));
}

}  // namespace qb::mapi
