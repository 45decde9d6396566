#pragma once
// The pages of the reports subsystem, for the program to register.

namespace qb {

class TPageRegistry;
class TVyDataModule;

void RegisterReportsPages(TPageRegistry& registry, TVyDataModule& gateway);

}  // namespace qb
