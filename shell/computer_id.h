#pragma once
// The identifier by which the server knows this computer: the first network
// hardware address of the machine, else the root file system's id. Made once
// and kept in the settings ([Server] QuillabyID).

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// The kept identifier, made and stored first when there is none.
std::string GetComputerID();

// Upper-case hex hardware addresses of the interfaces that are not loopback
// and carry an IPv4 address, sorted, without duplicates.
std::vector<std::string> LocalMacAddresses();

// The root file system's 32-bit id; 0 when it cannot be read.
uint32_t RootVolumeSerial();

// The MAC address unless it is empty or ends in more than five '0's; then
// the serial as "1A2B - 3C4D".
std::string ComputerIDFrom(const std::string& macAddress, uint32_t volumeSerial);

}  // namespace qb
