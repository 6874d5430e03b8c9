// Character references: numeric ones and 24 named ones.

#include "io/textimport/markdown/MarkdownInline_p.h"

#include "core/HexDigits.h"

namespace qv::io {

namespace {

/// The named character references understood; every other name stays literal.
const QHash<QString, QString>& namedReferences()
{
    // Built once, on first use, by the thread-safe initialisation of a local static.
    static const QHash<QString, QString> table = [] {
        struct NamedReference
        {
            const char* name;
            char16_t value;
        };
        static constexpr NamedReference kEntries[] = {
            { "amp", u'&' },
            { "lt", u'<' },
            { "gt", u'>' },
            { "quot", u'"' },
            { "apos", u'\'' },
            { "nbsp", 0x00A0 },
            { "copy", 0x00A9 },
            { "reg", 0x00AE },
            { "trade", 0x2122 },
            { "mdash", 0x2014 },
            { "ndash", 0x2013 },
            { "hellip", 0x2026 },
            { "lsquo", 0x2018 },
            { "rsquo", 0x2019 },
            { "ldquo", 0x201C },
            { "rdquo", 0x201D },
            { "euro", 0x20AC },
            { "shy", 0x00AD },
            { "laquo", 0x00AB },
            { "raquo", 0x00BB },
            { "bull", 0x2022 },
            { "deg", 0x00B0 },
            { "times", 0x00D7 },
            { "sect", 0x00A7 },
        };
        QHash<QString, QString> built;
        for (const NamedReference& entry : kEntries)
            built.insert(QLatin1String(entry.name), QString(QChar(entry.value)));
        return built;
    }();
    return table;
}

/// The value of digits in base 10 or 16; -1 when a character is no digit or there is none.
qint64 digitsValue(QStringView digits, int base)
{
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : digits) {
        const int d = c.unicode() < 128 ? qv::core::hexDigitValue(char(c.unicode())) : -1;
        if (d < 0 || d >= base)
            return -1;
        value = value * base + d; // at most 10 digits fit the name: no overflow
    }
    return value;
}

QString numericReference(QStringView name)
{
    const bool hex = name.size() >= 2 && (name.at(1) == u'x' || name.at(1) == u'X');
    const qint64 value = digitsValue(name.sliced(hex ? 2 : 1), hex ? 16 : 10);
    const bool valid = (value >= 1 && value <= 0xD7FF) || (value >= 0xE000 && value <= 0x10FFFF);
    if (!valid)
        return {};
    const char32_t codePoint = char32_t(value);
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

QString decodeEntity(const QString& text, qsizetype& position)
{
    const qsizetype semicolon = indexOfWithin(text, u';', position + 1, kMaxEntityScan);
    if (semicolon < 0)
        return {};
    const QStringView name = QStringView(text).sliced(position + 1, semicolon - position - 1);
    QString decoded;
    if (name.startsWith(u'#'))
        decoded = numericReference(name);
    else
        decoded = namedReferences().value(name.toString());
    if (!decoded.isEmpty())
        position = semicolon + 1;
    return decoded;
}

} // namespace qv::io
