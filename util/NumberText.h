#pragma once

#include <QStringView>
#include <optional>

// A signed whole number in the one form this program accepts: optional leading spaces, an
// optional '+' or '-', then decimal digits, or hexadecimal digits after '$', 'x' or '0x'.
// Nothing may follow. Values outside the signed 32-bit range are rejected.
std::optional<qint32> ParseInteger(QStringView text);
