#pragma once
// The extended mail interface on a local outbox: every submitted message is
// written as an Internet message file (".eml") into the Outbox folder and
// then filed in the Sent Items folder, both under one mail folder (by
// default "Mail" beside the settings file). Recipients resolve when they
// hold one plain e-mail address.

#include <string>

#include "platform/mapi/extended_mapi.h"

namespace qb::mapi {

class TOutboxMapi : public IExtendedMapi {
 public:
  // An empty folder means the default mail folder.
  explicit TOutboxMapi(std::string mailFolder = {});

  static std::string DefaultMailFolder();
  std::string OutboxFolder() const;
  std::string SentItemsFolder() const;

  HRESULT Initialize() override;
  void Uninitialize() override {}
  HRESULT LogonEx(QWidget* parent, const std::string& profile, const std::string& password,
                  uint32_t flags, std::unique_ptr<IMAPISession>& session) override;

 private:
  std::string mailFolder_;
};

}  // namespace qb::mapi
