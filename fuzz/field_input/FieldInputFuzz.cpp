// Field input: the first byte picks the unit and whether units are read; the
// rest is the typed text.

#include "core/LengthParser.h"
#include "core/Units.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto unit = qv::core::Unit(data[0] % 7); // one past the last unit on purpose
    const bool withUnits = data[0] & 0x80;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bool ok = false;
    const double value = qv::core::evaluateFieldInput(text, unit, 10.0, &ok, withUnits);
    (void)qv::core::formatLength(value, unit, 3);
    return 0;
}
