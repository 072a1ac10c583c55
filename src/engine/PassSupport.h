// What the model passes share: values that may be missing (a blank input or parameter is
// Null in SimResults), and the rows of SimResults a pass works on (PassRows, in memory).
#pragma once

#include "platform/basic/Variant.h"
#include "engine/RunTable.h"
#include "platform/db/Database.h"

#include <QString>
#include <optional>

namespace dv::engine {

// A Single or Double column value that may be Null. Arithmetic on a missing value gives a
// missing value; taking it into a running value is error 94 "Invalid use of Null".
using NSingle = std::optional<float>;
using NDouble = std::optional<double>;

inline NSingle ToNSingle(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return v.toSingle();
}
inline NDouble ToNDouble(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return v.toDouble();
}
inline Variant ToVariant(NSingle v) { return v ? Variant(*v) : Variant::Null(); }
inline Variant ToVariant(NDouble v) { return v ? Variant(*v) : Variant::Null(); }

// Takes a value into a running variable.
template <class T>
T Need(const std::optional<T>& v)
{
    if (!v)
        throw VbError(err::InvalidUseOfNull);
    return *v;
}

// Single-precision arithmetic on values that may be missing.
inline NSingle Add(NSingle a, NSingle b) { return a && b ? NSingle(*a + *b) : std::nullopt; }
inline NSingle Sub(NSingle a, NSingle b) { return a && b ? NSingle(*a - *b) : std::nullopt; }
inline NSingle Mul(NSingle a, NSingle b) { return a && b ? NSingle(*a * *b) : std::nullopt; }

}  // namespace dv::engine
