#pragma once
// Starting a file with the program the desktop associates with it, answered
// in the platform's numbers: above 32 the file was handed over, else an
// error (2 file not found, 5 access denied, 31 no association).

#include <string>

namespace qb {

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_STARTED = 42;

// Hands the file to xdg-open (no shell) with directory as the working
// folder. verb is "open" or "runas"; both open the same way here, as the
// desktop's installer asks for elevation itself.
int ShellExecute(const std::string& verb, const std::string& fileName,
                 const std::string& directory);

}  // namespace qb
