#pragma once
// The pages of the billing subsystem, for the program to register.

namespace qb {

class TPageRegistry;
class TVyDataModule;

void RegisterBillingPages(TPageRegistry& registry, TVyDataModule& gateway);

}  // namespace qb
