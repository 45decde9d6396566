#pragma once
// The pages and forms of the CCMS subsystem, for the program to register.

namespace qb {

class TPageRegistry;
class TVyDataModule;

void RegisterCCMSPages(TPageRegistry& registry, TVyDataModule& gateway);

}  // namespace qb
