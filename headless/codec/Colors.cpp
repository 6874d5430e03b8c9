/*
 * Turns the colour arguments of tool JSON into swatch ids, and colours and swatches back into
 * text. readColor takes a number as a swatch id and tries a text as a swatch name, a reserved word
 * and a literal, in that order. parseColorLiteral picks one of three parsers by the literal's
 * opening characters, and swatchOfLiteral then finds or adds the swatch named by colorLabel or by
 * the spot name. The parsers divide RGB and CMYK numbers down to 0 to 1 and the writers multiply
 * them back, so both sides must use the same scales.
 */
#include "headless/codec/Colors.h"

#include "core/HexDigits.h"
#include "headless/codec/JsonNumbers.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace qv::headless {

using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;

namespace {

/// Longest text tried as a literal. Real literals are a few dozen characters; the bound keeps the
/// spot pattern's search (a lazy name before the colour function) from growing with the square of
/// an agent's text.
constexpr qsizetype kMaxColorLiteralLength = 1024;

/// Channel range of an RGB literal and hexadecimal pair.
constexpr double kRgbChannelMax = 255.0;
/// CMYK literals are percentages of ink.
constexpr double kPercentMax = 100.0;
/// Range of the a and b axes of a Lab literal.
constexpr double kLabAxisMin = -128.0;
constexpr double kLabAxisMax = 127.0;

/// The reserved swatches every document has, under their words.
struct ReservedSwatch
{
    // Both spellings are kept in lower case, because reservedSwatch lower-cases the text before
    // comparing.
    const char* word;
    const char* bracketed;
    // Must not be kNoId, which reservedSwatch returns for "no match".
    Id id;
};

constexpr std::array kReservedSwatches {
    ReservedSwatch { "none", "[none]", 1 },
    ReservedSwatch { "paper", "[paper]", 2 },
    ReservedSwatch { "black", "[black]", 3 },
    ReservedSwatch { "registration", "[registration]", 4 },
};

/// The numbers of a colour function's argument text, or false when a piece is not a number.
bool parseFunctionNumbers(const QString& arguments, QList<double>& numbers)
{
    // A run of blanks and commas counts as one separator, so "0, 100 0,0" gives four numbers.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (QString piece : arguments.split(separators, Qt::SkipEmptyParts)) {
        // "100%" reads as 100. In "50 %" the sign is a piece of its own, is cut down to an empty
        // text and fails the conversion.
        if (piece.endsWith(u'%'))
            piece.chop(1);
        bool ok = false;
        // QString::toDouble reads "." as the decimal mark whatever the system locale.
        const double number = piece.toDouble(&ok);
        if (!ok)
            return false;
        numbers.append(number);
    }
    return true;
}

// Checks the half-open index range [from, to) against inclusive bounds; `to` must not exceed the
// list's size, so callers test the count first.
bool allWithin(const QList<double>& numbers, qsizetype from, qsizetype to, double min, double max)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!(numbers.at(i) >= min && numbers.at(i) <= max))
            return false;
    }
    return true;
}

/// "cmyk(...)", "rgb(...)" or "lab(...)" in any case.
bool parseColorFunction(const QString& text, ColorValue& out)
{
    static const QRegularExpression function(
        QStringLiteral("^(cmyk|rgb|lab)\\s*\\(([^)]*)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = function.match(text);
    if (!match.hasMatch())
        return false;
    QList<double> numbers;
    if (!parseFunctionNumbers(match.captured(2), numbers))
        return false;
    const QString name = match.captured(1).toLower();
    ColorValue color;
    if (name == u"cmyk") {
        // The count is tested before allWithin and the loop below index the list.
        if (numbers.size() != 4 || !allWithin(numbers, 0, 4, 0, kPercentMax))
            return false;
        color.space = ColorSpace::cmyk;
        for (int i = 0; i < 4; ++i)
            color.c[size_t(i)] = numbers.at(i) / kPercentMax;
    } else if (name == u"rgb") {
        // A "%" after an RGB number does not make it a percentage: it counts of 255 all the same.
        if (numbers.size() != 3 || !allWithin(numbers, 0, 3, 0, kRgbChannelMax))
            return false;
        color.space = ColorSpace::rgb;
        for (int i = 0; i < 3; ++i)
            color.c[size_t(i)] = numbers.at(i) / kRgbChannelMax;
    } else {
        // Lightness (index 0) runs from 0 to 100, the two axes (indexes 1 and 2) from -128 to 127.
        // Lab numbers are stored unscaled: lab(50,10,-3) keeps 50, 10 and -3.
        if (numbers.size() != 3 || !allWithin(numbers, 0, 1, 0, kPercentMax)
            || !allWithin(numbers, 1, 3, kLabAxisMin, kLabAxisMax))
            return false;
        color.space = ColorSpace::lab;
        for (int i = 0; i < 3; ++i)
            color.c[size_t(i)] = numbers.at(i);
    }
    // Assigned only once everything has passed, so a failed parse leaves `out` as it was.
    out = color;
    return true;
}

/// "#rrggbb" or "#rgb", digits in any case.
bool parseHexLiteral(const QString& text, ColorValue& out)
{
    // The first character is taken to be the "#" that parseColorLiteral has already seen.
    const qsizetype digitCount = text.size() - 1;
    if (digitCount != 3 && digitCount != 6)
        return false;
    std::array<int, 6> digits {};
    for (qsizetype i = 0; i < digitCount; ++i) {
        const QChar c = text.at(1 + i);
        // Characters beyond ASCII are refused before the narrowing to char, which would otherwise
        // turn U+0141 into 0x41, the digit "A".
        const int digit = c.unicode() < 0x80 ? qv::core::hexDigitValue(char(c.unicode())) : -1;
        if (digit < 0)
            return false;
        digits[size_t(i)] = digit;
    }
    ColorValue color;
    color.space = ColorSpace::rgb;
    // For #f80 the channels are 15 * 17 = 255, 8 * 17 = 136 and 0; for #ff8800 the second is 8 *
    // 16 + 8 = 136 as well.
    for (size_t channel = 0; channel < 3; ++channel) {
        // Three digits are widened by doubling each one: #f80 stands for #ff8800.
        const int value
            = digitCount == 3 ? digits[channel] * 17 : digits[2 * channel] * 16 + digits[2 * channel + 1];
        color.c[channel] = value / kRgbChannelMax;
    }
    out = color;
    return true;
}

/// "spot:NAME FUNCTION": the shortest name that lets a blank and a colour function end the text.
bool parseSpotLiteral(const QString& text, ColorValue& out, QString& name)
{
    // The end anchor makes the lazy name grow until one function closes the text: in "spot:A
    // rgb(1,2,3) cmyk(0,0,0,9)" the name is "A rgb(1,2,3)" and the colour is the cmyk part.
    static const QRegularExpression spot(
        QStringLiteral("^spot:\\s*(.+?)\\s+((?:cmyk|rgb|lab)\\s*\\([^)]*\\))$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = spot.match(text);
    ColorValue color;
    // The pattern checks only the shape of the function; its numbers and ranges are checked by
    // parseColorFunction.
    if (!match.hasMatch() || !parseColorFunction(match.captured(2), color))
        return false;
    name = match.captured(1).trimmed();
    color.spot = name;
    out = color;
    return true;
}

/// A literal's number: two decimals (halves away from zero), no "-0", up to six digits.
QString literalNumber(double value)
{
    // A value such as -0.001 rounds to negative zero, which compares equal to 0.0 and is replaced
    // by plain zero below.
    double rounded = std::round(value * 100.0) / 100.0;
    if (rounded == 0.0)
        rounded = 0.0;
    return QString::number(rounded, 'g', 6);
}

// Joins the first `count` channels, each multiplied by `scale` to undo the division made in
// parsing: 0.5 at scale 255 gives "127.5".
QString literalNumbers(const ColorValue& color, int count, double scale)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers.append(literalNumber(color.c[size_t(i)] * scale));
    return numbers.join(u',');
}

/// The literal of a colour's process part, without the spot name.
QString processLiteral(const ColorValue& color)
{
    switch (color.space) {
    case ColorSpace::rgb:
        return QStringLiteral("rgb(%1)").arg(literalNumbers(color, 3, kRgbChannelMax));
    case ColorSpace::cmyk:
        return QStringLiteral("cmyk(%1)").arg(literalNumbers(color, 4, kPercentMax));
    case ColorSpace::lab:
        return QStringLiteral("lab(%1)").arg(literalNumbers(color, 3, 1.0));
    case ColorSpace::gray:
        // A gray level is written as black ink: white (1) is no ink.
        return QStringLiteral("cmyk(0,0,0,%1)").arg(literalNumber((1.0 - color.c[0]) * kPercentMax));
    // "registration" and "none" are not literals to parseColorLiteral; readColor accepts them as
    // reserved words.
    case ColorSpace::registration:
        return QStringLiteral("registration");
    case ColorSpace::none:
        break;
    }
    return QStringLiteral("none");
}

QString noSuchSwatchId(const QString& key, double number)
{
    // When the number converts to no id, the message shows the number itself, to six significant
    // digits.
    const std::optional<Id> id = idFromJson(number);
    return QStringLiteral("\"%1\": there is no swatch with id %2.")
        .arg(key, id ? QString::number(*id) : QString::number(number, 'g', 6));
}

QString mustBeColor(const QString& key)
{
    return QStringLiteral(
        "\"%1\" must be a color: a swatch name, \"none\", \"paper\", \"black\", or a literal "
        "such as \"cmyk(0,100,0,0)\", \"rgb(255,0,0)\", \"#ff0000\", \"spot:NAME cmyk(...)\".")
        .arg(key);
}

// Lists the document's swatch names so that the caller can pick a valid one. The three texts go
// into a single arg() call, so a "%3" inside the user's text is not taken for a placeholder.
QString notAColor(const QString& key, const QString& text, const qv::model::DocumentData& snapshot)
{
    QStringList names;
    names.reserve(snapshot.swatches.size());
    for (const qv::model::Swatch& swatch : snapshot.swatches)
        names.append(swatch.name);
    return QStringLiteral("\"%1\": \"%2\" is neither a swatch of this document nor a color literal "
                          "(\"cmyk(0,100,0,0)\", \"rgb(255,0,0)\", \"#ff0000\", \"lab(50,10,-3)\", "
                          "\"spot:NAME cmyk(...)\"). Swatches: %3.")
        .arg(key, text, vocabulary::joinWithCommas(names));
}

Id reservedSwatch(const QString& text)
{
    const QString lower = text.toLower();
    for (const ReservedSwatch& reserved : kReservedSwatches) {
        if (lower == QLatin1StringView(reserved.word) || lower == QLatin1StringView(reserved.bracketed))
            return reserved.id;
    }
    return qv::core::kNoId;
}

/// The swatch a literal stands for: the one named by its label (or spot name), else a new one.
Id swatchOfLiteral(qv::model::Document& document, const qv::model::DocumentData& snapshot,
    const ColorValue& color, const QString& spotName, const QString& key, QString& error)
{
    // The label serves as the key for reuse: "#ff0000" and "rgb(255,0,0)" both give "R=255 G=0
    // B=0" and so share one swatch. Labels round to two decimals, so colours that differ by less
    // than that can share one too.
    const QString name = spotName.isEmpty() ? colorLabel(color) : spotName;
    // For a spot literal the name alone decides: an existing swatch of that name is returned with
    // its own colour, and the literal's numbers are not used.
    if (const qv::model::Swatch* existing = snapshot.swatchByName(name))
        return existing->id;
    const qv::model::Swatch swatch = spotName.isEmpty() ? qv::model::makeProcessSwatch(name, color)
                                                        : qv::model::makeSpotSwatch(name, color);
    // kNoId from addSwatch means the document refused the swatch; its own reason is passed on
    // under the argument's key, and the caller gets kNoId.
    const Id added = document.addSwatch(swatch);
    if (added == qv::core::kNoId)
        error = QStringLiteral("\"%1\": %2").arg(key, document.lastError());
    return added;
}

} // namespace

bool parseColorLiteral(const QString& text, ColorValue& out, QString* spotName)
{
    // The trim comes first so that the length limit, the prefix tests and the anchored patterns
    // see the bare literal.
    const QString literal = text.trimmed();
    if (literal.size() > kMaxColorLiteralLength)
        return false;
    ColorValue color;
    QString name;
    bool parsed = false;
    if (literal.startsWith(QLatin1StringView("spot:"), Qt::CaseInsensitive))
        parsed = parseSpotLiteral(literal, color, name);
    else if (literal.startsWith(u'#'))
        parsed = parseHexLiteral(literal, color);
    else
        parsed = parseColorFunction(literal, color);
    if (!parsed)
        return false;
    // Both outputs are written only on success. A process literal sets `spotName` to empty, which
    // is how swatchOfLiteral tells the two kinds apart.
    out = color;
    if (spotName)
        *spotName = name;
    return true;
}

QString colorLiteral(const ColorValue& color)
{
    const QString process = processLiteral(color);
    // Only these spaces are written as a colour function, which a "spot:" literal needs after its
    // name. For none and registration a spot name is left out.
    const bool inkSpace = color.space == ColorSpace::rgb || color.space == ColorSpace::cmyk
        || color.space == ColorSpace::lab || color.space == ColorSpace::gray;
    if (inkSpace && !color.spot.isEmpty())
        return QStringLiteral("spot:%1 %2").arg(color.spot, process);
    return process;
}

QString colorLabel(const ColorValue& color)
{
    const auto number = [&color](int i, double scale) { return literalNumber(color.c[size_t(i)] * scale); };
    switch (color.space) {
    case ColorSpace::rgb:
        return QStringLiteral("R=%1 G=%2 B=%3")
            .arg(number(0, kRgbChannelMax), number(1, kRgbChannelMax), number(2, kRgbChannelMax));
    case ColorSpace::cmyk:
        return QStringLiteral("C=%1 M=%2 Y=%3 K=%4")
            .arg(number(0, kPercentMax), number(1, kPercentMax), number(2, kPercentMax),
                number(3, kPercentMax));
    case ColorSpace::lab:
        return QStringLiteral("L=%1 a=%2 b=%3").arg(number(0, 1.0), number(1, 1.0), number(2, 1.0));
    // The label shows the level itself while the literal shows black ink: a level of 0.25 is
    // "Gray=25" here and "cmyk(0,0,0,75)" in processLiteral.
    case ColorSpace::gray:
        return QStringLiteral("Gray=%1").arg(number(0, kPercentMax));
    case ColorSpace::registration:
        return QStringLiteral("[Registration]");
    case ColorSpace::none:
        break;
    }
    return QStringLiteral("[None]");
}

Id readColor(qv::model::Document& document, const QJsonValue& value, const QString& key, QString& error)
{
    // Holding the shared pointer keeps the swatches found below alive for the whole call, even
    // when a literal adds a swatch to the document.
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();
    // A number is only ever an id; it is not tried as a name or a literal.
    if (value.isDouble()) {
        const std::optional<Id> id = idFromJson(value.toDouble());
        if (id && snapshot->swatch(*id))
            return *id;
        error = noSuchSwatchId(key, value.toDouble());
        return qv::core::kNoId;
    }
    // Null, booleans, arrays and objects become an empty text here and get the same message as a
    // blank string.
    const QString text = value.isString() ? value.toString().trimmed() : QString();
    if (text.isEmpty()) {
        error = mustBeColor(key);
        return qv::core::kNoId;
    }
    // Names are tried first, so a swatch whose name reads like a literal or a reserved word is
    // still reachable by that name.
    if (const qv::model::Swatch* named = snapshot->swatchByName(text))
        return named->id;
    // The condition relies on kNoId being zero.
    if (const Id reserved = reservedSwatch(text))
        return reserved;
    ColorValue color;
    QString spotName;
    if (parseColorLiteral(text, color, &spotName))
        return swatchOfLiteral(document, *snapshot, color, spotName, key, error);
    error = notAColor(key, text, *snapshot);
    return qv::core::kNoId;
}

QString swatchLabel(const qv::model::DocumentData& snapshot, Id swatch)
{
    if (swatch == qv::core::kNoId)
        return QStringLiteral("[None]");
    if (const qv::model::Swatch* found = snapshot.swatch(swatch))
        return found->name;
    return u'#' + QString::number(swatch);
}

} // namespace qv::headless
