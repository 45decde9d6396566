/*
 * Looks up a "name=value" line, ignoring the name's case; the first matching line wins.
 */
#include "shell/controls/saved_strings.h"

namespace qb {

QString TSavedStrings::Value(const QString& name) const {
  const QString prefix = name + QLatin1Char('=');
  for (const QString& line : items_) {
    if (line.startsWith(prefix, Qt::CaseInsensitive)) {
      return line.mid(prefix.size());
    }
  }
  return QString();
}

}  // namespace qb
