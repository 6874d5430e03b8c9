/*
 * Converts between HSV values, QColor and hexadecimal text, with an invalid QColor standing for no
 * colour or a failed parse.
 */
#include "ui/widgets/controls/ColorModel.h"

#include "core/HexDigits.h"

#include <cmath>

namespace qv::ui {

namespace {

/// A float channel 0..1 as 0..255, halves away from zero.
int channelByte(float channel)
{
    return int(std::lround(double(channel) * 255.0));
}

/// The hexadecimal digits of `text` as values, or an empty list when one is no digit.
QList<int> hexDigits(QStringView text)
{
    QList<int> digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // The range test comes before the narrowing: U+0141 cut to a char would be 0x41 and read
        // as the digit A.
        const int digit = c.unicode() < 0x80 ? qv::core::hexDigitValue(char(c.unicode())) : -1;
        if (digit < 0)
            return {};
        digits.append(digit);
    }
    return digits;
}

} // namespace

QColor PickerColor::toColor() const
{
    if (none)
        return {};
    // A hue of 360 wraps to 0, the same red.
    const QColor hsv = QColor::fromHsvF(float(std::fmod(hue, 360.0) / 360.0), float(saturation), float(brightness));
    const QColor rgb = hsv.toRgb();
    return QColor(channelByte(rgb.redF()), channelByte(rgb.greenF()), channelByte(rgb.blueF()));
}

void PickerColor::take(const QColor& color)
{
    float h = 0;
    float s = 0;
    float v = 0;
    color.toHsv().getHsvF(&h, &s, &v);
    // Qt reports hue -1 for a grey. After hue 200, grey 128 leaves the hue at 200 and sets
    // saturation to 0; black leaves both as they were.
    if (h >= 0 && s > 0)
        hue = double(h) * 360.0;
    if (v > 0)
        saturation = double(s);
    brightness = double(v);
    none = false;
}

QColor parseHexColor(const QString& text)
{
    QStringView digitsText = QStringView(text).trimmed();
    if (digitsText.startsWith(u'#'))
        digitsText = digitsText.mid(1);
    QList<int> digits = hexDigits(digitsText);
    if (digits.size() == 3 || digits.size() == 4) {
        QList<int> doubled;
        // "abc" becomes a a b b c c, so the first byte is 10 * 16 + 10 = 170.
        for (const int digit : std::as_const(digits))
            doubled << digit << digit;
        digits = doubled;
    }
    // The empty list of a failed hexDigits ends here too.
    if (digits.size() != 6 && digits.size() != 8)
        return {};
    auto byteAt = [&digits](qsizetype i) { return digits.at(i) * 16 + digits.at(i + 1); };
    return QColor(byteAt(0), byteAt(2), byteAt(4), digits.size() == 8 ? byteAt(6) : 255);
}

void insertRecentColor(QList<QColor>& list, const QColor& color)
{
    if (!color.isValid())
        return;
    const QRgb rgba = color.rgba();
    // Removing first lets a colour already in a full list move to the front without pushing
    // another out: 12 entries become 11, then 12 again.
    list.removeIf([rgba](const QColor& entry) { return entry.rgba() == rgba; });
    list.prepend(color);
    if (list.size() > kRecentColorCount)
        list.resize(kRecentColorCount);
}

} // namespace qv::ui
