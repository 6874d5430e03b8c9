// What the user types into the desktop's number and colour fields: the first byte picks the
// decimals and the current value's magnitude; the rest is the typed text, read as a number
// entry (with its operations) and as a hex colour.

#include "ui/widgets/controls/ColorModel.h"
#include "ui/widgets/controls/NumberExpression.h"
#include "ui/widgets/controls/ValueRounding.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int decimals = data[0] % 10;
    const double current = (data[0] & 0x80) ? 1e300 : 10.0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    double result = 0;
    if (qv::ui::evaluateExpression(text, current, &result)) {
        if (!std::isfinite(result))
            std::abort(); // an accepted entry is always a finite value
        const double rounded = qv::ui::roundToDecimals(result, decimals);
        if (!std::isfinite(rounded))
            std::abort();
        (void)qv::ui::formatFixed(rounded, decimals);
    }
    (void)qv::ui::parseHexColor(text);
    return 0;
}
