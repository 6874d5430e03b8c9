#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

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

} // namespace qv::io
