#pragma once
// The pages and shared forms of the sessions subsystem, for the program to
// register.

namespace qb {

class TPageRegistry;
class TVyDataModule;

void RegisterSessionsPages(TPageRegistry& registry, TVyDataModule& gateway);

// The session type properties dialog, for the settings form's funding
// approvals.
void RegisterSessionTypeForms(TVyDataModule& gateway);

}  // namespace qb
