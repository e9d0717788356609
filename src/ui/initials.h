#pragma once

#include <QString>

namespace qv {

// The letters of a round avatar: the first character of the first and, when there are two or more words,
// of the last word of the name, upper-cased ("ada lovelace" -> "AL"). A blank name gives "?".
QString initials(const QString &name);

} // namespace qv
