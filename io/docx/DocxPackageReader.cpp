/*
 * Supplies the recognition helpers and value parsers that the part readers share. attribute and
 * isWordElement look at the current element of xml, so xml must point at a reader before they are
 * called; the parsers turn attribute text into numbers or colours without touching any state.
 */
#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace qv::io {

namespace {

/// Both the transitional and the strict WordprocessingML namespaces contain this.
constexpr QStringView kWordNamespaceMark = u"wordprocessingml";

bool isWordNamespace(QStringView uri)
{
    return uri.contains(kWordNamespaceMark);
}

} // namespace

DocxPackageReader::DocxPackageReader(const ZipArchive& package, ImportedText& result)
    : archive(package)
    , out(result)
{
}

QString DocxPackageReader::attribute(QStringView name) const
{
    const QXmlStreamAttributes attributes = xml->attributes();
    for (const QXmlStreamAttribute& candidate : attributes) {
        if (candidate.name() == name
            && (candidate.namespaceUri().isEmpty() || isWordNamespace(candidate.namespaceUri())))
            return candidate.value().toString();
    }
    return {};
}

bool DocxPackageReader::isWordElement(QStringView name) const
{
    return xml->name() == name && isWordNamespace(xml->namespaceUri());
}

bool DocxPackageReader::isAlternateContent() const
{
    return xml->name() == u"AlternateContent";
}

int docxInteger(const QString& text)
{
    bool ok = false;
    // toInt fails on trailing text and on overflow, so "12pt" and "99999999999" both give 0.
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double docxTwips(const QString& text)
{
    constexpr double kTwipsPerPoint = 20;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value / kTwipsPerPoint : 0;
}

std::optional<quint32> docxHexColor(const QString& text)
{
    constexpr qsizetype kHexColorDigits = 6;
    if (text.size() != kHexColorDigits)
        return std::nullopt;
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // toUInt ignores surrounding spaces, so " 12ab " has the right length and is refused only by
    // this test.
    if (!std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    return text.toUInt(nullptr, 16);
}

} // namespace qv::io
