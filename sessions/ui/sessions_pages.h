#pragma once
// The pages of the sessions subsystem, for the program to register.

namespace qb {

class TPageRegistry;
class TVyDataModule;

void RegisterSessionsPages(TPageRegistry& registry, TVyDataModule& gateway);

}  // namespace qb
