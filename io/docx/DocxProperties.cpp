#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace qv::io {

namespace {

/// Most tab stops one paragraph keeps.
constexpr qsizetype kMaxDocxTabStops = 200;
/// Twips of a point, and 240ths of a line in proportional spacing.
constexpr double kDocxTwipsPerPoint = 20;
constexpr double kDocxLineUnits = 240;
/// Font sizes are half-points; larger values are damaged.
constexpr double kMaxDocxHalfPoints = 20000;

/// 0 left, 1 centre, 2 right for the values paragraphs and tab stops share.
std::optional<int> docxSideAlignment(const QString& value)
{
    if (value == u"left" || value == u"start")
        return 0;
    if (value == u"center")
        return 1;
    if (value == u"right" || value == u"end")
        return 2;
    return std::nullopt;
}

std::optional<int> docxParagraphAlignment(const QString& value)
{
    return value == u"both" || value == u"distribute" ? 3 : docxSideAlignment(value);
}

std::optional<int> docxTabAlignment(const QString& value)
{
    return value == u"decimal" ? 3 : docxSideAlignment(value);
}

QString docxTabLeader(const QString& value)
{
    if (value == u"dot")
        return QStringLiteral(".");
    if (value == u"hyphen")
        return QStringLiteral("-");
    if (value == u"underscore" || value == u"heavy")
        return QStringLiteral("_");
    if (value == u"middleDot")
        return QString(QChar(0x00B7));
    return {};
}

/// A number of the form the file writes, or nothing for text that is none (or infinite).
std::optional<double> docxNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

/// A tint or shade byte in hexadecimal; nothing when the text is none or above 255.
std::optional<double> docxColorFactor(const QString& text)
{
    constexpr uint kMaxFactor = 255;
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok && value <= kMaxFactor ? std::optional<double>(value / double(kMaxFactor)) : std::nullopt;
}

/// The colour-scheme slot of a theme colour name; other names are slots themselves.
QString themeColorSlot(const QString& name)
{
    static const QHash<QString, QString> kSlots {
        {QStringLiteral("dark1"), QStringLiteral("dk1")},
        {QStringLiteral("text1"), QStringLiteral("dk1")},
        {QStringLiteral("light1"), QStringLiteral("lt1")},
        {QStringLiteral("background1"), QStringLiteral("lt1")},
        {QStringLiteral("dark2"), QStringLiteral("dk2")},
        {QStringLiteral("text2"), QStringLiteral("dk2")},
        {QStringLiteral("light2"), QStringLiteral("lt2")},
        {QStringLiteral("background2"), QStringLiteral("lt2")},
        {QStringLiteral("hyperlink"), QStringLiteral("hlink")},
        {QStringLiteral("followedHyperlink"), QStringLiteral("folHlink")},
    };
    return kSlots.value(name, name);
}

QString paragraphBordersWarning()
{
    return QStringLiteral("Paragraph borders were not imported.");
}

} // namespace

bool DocxPackageReader::readOnOff() const
{
    const QString value = attribute(u"val");
    return value != u"0" && value != u"false" && value != u"off";
}

void DocxPackageReader::readParagraphProps(DocxParaProps& props)
{
    while (xml->readNextStartElement()) {
        if (isWordElement(u"pStyle")) {
            props.styleId = attribute(u"val");
        } else if (isWordElement(u"jc")) {
            if (const auto alignment = docxParagraphAlignment(attribute(u"val")))
                props.format.alignment = alignment;
        } else if (isWordElement(u"ind")) {
            readIndents(props.format);
        } else if (isWordElement(u"spacing")) {
            readSpacing(props.format);
        } else if (isWordElement(u"tabs")) {
            readTabs(props.format);
            continue;
        } else if (isWordElement(u"pBdr")) {
            out.addWarning(paragraphBordersWarning());
        } else if (isWordElement(u"pageBreakBefore")) {
            props.pageBreakBefore = readOnOff();
        } else if (isWordElement(u"numPr")) {
            readNumberingReference(props);
            continue;
        }
        xml->skipCurrentElement();
    }
}

void DocxPackageReader::readIndents(ImportedParaFormat& format) const
{
    QString left = attribute(u"left");
    if (left.isEmpty())
        left = attribute(u"start");
    QString right = attribute(u"right");
    if (right.isEmpty())
        right = attribute(u"end");
    const QString hanging = attribute(u"hanging");
    const QString firstLine = attribute(u"firstLine");
    if (!left.isEmpty())
        format.leftIndent = docxTwips(left);
    if (!right.isEmpty())
        format.rightIndent = docxTwips(right);
    if (!hanging.isEmpty())
        format.firstLineIndent = -docxTwips(hanging);
    else if (!firstLine.isEmpty())
        format.firstLineIndent = docxTwips(firstLine);
}

void DocxPackageReader::readSpacing(ImportedParaFormat& format) const
{
    const QString before = attribute(u"before");
    const QString after = attribute(u"after");
    if (!before.isEmpty())
        format.spaceBefore = docxTwips(before);
    if (!after.isEmpty())
        format.spaceAfter = docxTwips(after);
    const std::optional<double> line = docxNumber(attribute(u"line"));
    if (!line || *line <= 0)
        return;
    const QString rule = attribute(u"lineRule");
    if (rule == u"exact")
        format.lineSpacing = ImportedLineSpacing {2, *line / kDocxTwipsPerPoint};
    else if (rule == u"atLeast")
        format.lineSpacing = ImportedLineSpacing {1, *line / kDocxTwipsPerPoint};
    else
        format.lineSpacing = ImportedLineSpacing {0, *line / kDocxLineUnits};
}

void DocxPackageReader::readTabs(ImportedParaFormat& format)
{
    QList<ImportedTab> tabs;
    while (xml->readNextStartElement()) {
        if (isWordElement(u"tab") && tabs.size() < kMaxDocxTabStops) {
            if (const auto alignment = docxTabAlignment(attribute(u"val")))
                tabs.append(ImportedTab {docxTwips(attribute(u"pos")), *alignment, docxTabLeader(attribute(u"leader"))});
        }
        xml->skipCurrentElement();
    }
    std::stable_sort(tabs.begin(), tabs.end(),
        [](const ImportedTab& a, const ImportedTab& b) { return a.position < b.position; });
    format.tabs = tabs;
}

void DocxPackageReader::readNumberingReference(DocxParaProps& props)
{
    while (xml->readNextStartElement()) {
        if (isWordElement(u"numId"))
            props.numId = docxInteger(attribute(u"val"));
        else if (isWordElement(u"ilvl"))
            props.ilvl = std::clamp(docxInteger(attribute(u"val")), 0, kDocxListLevels - 1);
        xml->skipCurrentElement();
    }
}

void DocxPackageReader::readRunProps(ImportedCharFormat& format, QString* styleIdOut, bool* hiddenOut)
{
    while (xml->readNextStartElement()) {
        if (isWordElement(u"b")) {
            format.bold = readOnOff();
        } else if (isWordElement(u"i")) {
            format.italic = readOnOff();
        } else if (isWordElement(u"strike") || isWordElement(u"dstrike")) {
            format.strikethrough = readOnOff();
        } else if (isWordElement(u"u")) {
            const QString kind = attribute(u"val");
            format.underline = kind != u"none" && kind != u"0";
        } else if (isWordElement(u"vertAlign")) {
            const QString kind = attribute(u"val");
            format.position = kind == u"superscript" ? 1 : kind == u"subscript" ? 2 : 0;
        } else if (isWordElement(u"rFonts")) {
            const QString family = runFontFamily();
            if (!family.isEmpty())
                format.fontFamily = family;
        } else if (isWordElement(u"caps")) {
            if (readOnOff())
                format.caps = 1;
            else if (format.caps != 2)
                format.caps = 0;
        } else if (isWordElement(u"smallCaps")) {
            if (readOnOff())
                format.caps = 2;
            else if (format.caps != 1)
                format.caps = 0;
        } else if (isWordElement(u"lang")) {
            const QString language = attribute(u"val");
            if (!language.isEmpty())
                format.language = language;
        } else if (isWordElement(u"noProof")) {
            if (readOnOff())
                format.language = QString();
        } else if (isWordElement(u"vanish")) {
            if (hiddenOut)
                *hiddenOut = readOnOff();
        } else if (isWordElement(u"sz")) {
            const std::optional<double> halfPoints = docxNumber(attribute(u"val"));
            if (halfPoints && *halfPoints > 0 && *halfPoints < kMaxDocxHalfPoints)
                format.size = *halfPoints * 0.5;
        } else if (isWordElement(u"color")) {
            readRunColor(format);
        } else if (isWordElement(u"rStyle")) {
            if (styleIdOut)
                *styleIdOut = attribute(u"val");
        }
        xml->skipCurrentElement();
    }
}

QString DocxPackageReader::runFontFamily() const
{
    for (const QStringView name : {u"ascii", u"hAnsi", u"cs"}) {
        const QString family = attribute(name);
        if (!family.isEmpty())
            return family;
    }
    QString theme = attribute(u"asciiTheme");
    if (theme.isEmpty())
        theme = attribute(u"hAnsiTheme");
    const QString themeFamily = theme.startsWith(u"major") ? majorFont
        : theme.startsWith(u"minor")                        ? minorFont
                                                            : QString();
    return themeFamily.isEmpty() ? attribute(u"eastAsia") : themeFamily;
}

void DocxPackageReader::readRunColor(ImportedCharFormat& format)
{
    const QString theme = attribute(u"themeColor");
    if (!theme.isEmpty()) {
        if (const auto color = themeColor(theme, attribute(u"themeTint"), attribute(u"themeShade"))) {
            format.color = color;
            return;
        }
    }
    if (const auto color = docxHexColor(attribute(u"val")))
        format.color = 0xFF000000u | *color;
}

std::optional<quint32> DocxPackageReader::themeColor(
    const QString& name, const QString& tint, const QString& shade) const
{
    const auto slot = themeColors.constFind(themeColorSlot(name));
    if (slot == themeColors.cend())
        return std::nullopt;
    constexpr double kFull = 255;
    double components[] = {double((*slot >> 16) & 0xFF), double((*slot >> 8) & 0xFF), double(*slot & 0xFF)};
    if (const auto t = docxColorFactor(tint)) {
        for (double& c : components)
            c = c * *t + (1 - *t) * kFull;
    }
    if (const auto s = docxColorFactor(shade)) {
        for (double& c : components)
            c *= *s;
    }
    // Rounded half away from zero; only the low eight bits of each component are kept.
    const auto byte = [](double c) { return quint32(std::lround(c)) & 0xFFu; };
    return 0xFF000000u | byte(components[0]) << 16 | byte(components[1]) << 8 | byte(components[2]);
}

} // namespace qv::io
