// A value as a message about it quotes it (a refused entry, a refused paste).
#pragma once

#include <QString>

namespace dv {

// The value whole up to 30 characters; a longer one cut to its first 29 and "\u2026", so that
// what the message says after it still shows in a status bar.
QString QuotedValue(const QString& value);

}  // namespace dv
