#include "shell/computer_id.h"

#include <sys/statvfs.h>

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>
#include <cstdio>

#include "core/settings_file.h"

namespace qb {

std::vector<std::string> LocalMacAddresses() {
  std::vector<std::string> macs;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
      continue;
    QString hex = nic.hardwareAddress();
    hex.remove(QLatin1Char(':'));
    if (hex.isEmpty())
      continue;
    const auto entries = nic.addressEntries();
    const bool hasIPv4 = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
      return e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback();
    });
    if (hasIPv4)
      macs.push_back(hex.toUpper().toStdString());
  }
  std::sort(macs.begin(), macs.end());
  macs.erase(std::unique(macs.begin(), macs.end()), macs.end());
  return macs;
}

uint32_t RootVolumeSerial() {
  struct statvfs info {};
  if (statvfs("/", &info) != 0)
    return 0;
  return static_cast<uint32_t>(info.f_fsid);
}

std::string ComputerIDFrom(const std::string& macAddress, uint32_t volumeSerial) {
  const std::size_t lastNonZero = macAddress.find_last_not_of('0');
  const std::size_t trailingZeros =
      lastNonZero == std::string::npos ? macAddress.size() : macAddress.size() - lastNonZero - 1;
  if (!macAddress.empty() && trailingZeros <= 5)
    return macAddress;
  char text[16];
  std::snprintf(text, sizeof text, "%.4X - %.4X", volumeSerial >> 16, volumeSerial & 0xFFFFu);
  return text;
}

std::string GetComputerID() {
  std::string id = ReadSettingString("Server", "QuillabyID", "");
  if (!id.empty())
    return id;
  const std::vector<std::string> macs = LocalMacAddresses();
  id = ComputerIDFrom(macs.empty() ? std::string() : macs.front(), RootVolumeSerial());
  WriteSettingString("Server", "QuillabyID", id, "");
  return id;
}

}  // namespace qb
