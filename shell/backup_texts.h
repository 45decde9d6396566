#pragma once
// What the backup commands say when the server does not start a backup or
// a backup fails.

namespace qb {

inline constexpr char kBackupErrorCaption[] = "Backup Error";
inline constexpr char kBackupNotStartedText[] =
    "The server did not start the backup.\r\nA backup of this service may be running already.";
// A failed backup's message is shown up to this many characters.
inline constexpr int kMaxBackupErrorChars = 255;

}  // namespace qb
