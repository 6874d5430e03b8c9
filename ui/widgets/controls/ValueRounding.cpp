#include "ui/widgets/controls/ValueRounding.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::ui {

namespace {
// Powers of ten up to the nine decimals a field shows, exact where pow() need not be.
constexpr std::array<double, 10> kPowersOfTen = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Beyond 2^53 a double holds whole numbers only: there is nothing left to round.
constexpr double kLargestExactInteger = 9007199254740992.0;
} // namespace

double roundToDecimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    const double scale = kPowersOfTen[size_t(std::clamp(decimals, 0, 9))];
    if (std::fabs(x) * scale > kLargestExactInteger)
        return x;
    const double rounded = std::round(x * scale) / scale; // std::round takes halves away from zero
    return rounded == 0 ? 0.0 : rounded;
}

double wrapIntoRange(double x, double minimum, double maximum)
{
    const double width = maximum - minimum;
    double offset = std::fmod(x - minimum, width);
    if (offset < 0)
        offset += width;
    return minimum + offset;
}

QString formatFixed(double value, int decimals)
{
    QString text = QLocale::c().toString(value, 'f', std::clamp(decimals, 0, 9));
    if (text.startsWith(u'-') && QLocale::c().toDouble(text) == 0)
        text.remove(0, 1);
    return text;
}

} // namespace qv::ui
