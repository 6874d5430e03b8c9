#include "io/image/SvgDrawing.h"

#include "io/image/SvgFilter.h"

#include <QMutexLocker>
#include <QPainter>
#include <QXmlStreamReader>

#include <cmath>

namespace qv::io {

namespace {

constexpr char kNotReadable[] = "Not a readable SVG drawing";

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

/// True when a length attribute of the root is zero in any unit ("0", "0px", "0%", "0.0mm").
bool isZeroLength(QStringView value)
{
    QStringView number = value.trimmed();
    while (!number.isEmpty() && (number.back().isLetter() || number.back() == u'%'))
        number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && v == 0;
}

/// True when the root element declares a width or height of zero. Such a drawing shows nothing; the
/// renderer would size it by its content instead.
bool declaresZeroSize(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const char16_t* side : {u"width", u"height"}) {
            if (attributes.hasAttribute(side) && isZeroLength(attributes.value(side)))
                return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool looksLikeSvg(const QByteArray& head)
{
    QByteArrayView text = QByteArrayView(head).first(std::min<qsizetype>(head.size(), kSvgSniffBytes));
    if (text.size() >= 2 && uchar(text[0]) == 0x1F && uchar(text[1]) == 0x8B)
        return true;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const qsizetype at = text.indexOf("<svg");
    if (at < 0)
        return false;
    const QByteArrayView before = text.first(at).trimmed();
    return before.isEmpty() || before.startsWith("<?xml") || before.startsWith("<!--")
        || before.startsWith("<!DOCTYPE");
}

SvgImage SvgImage::load(const QByteArray& data, QString* error)
{
    if (data.isEmpty() || !looksLikeSvg(data)) {
        setError(error, QString::fromLatin1(kNotReadable));
        return {};
    }
    // The platform renderer follows file references and reads gzip without a bound; it only ever
    // sees the filtered document.
    SvgFilterResult filtered = filterSvg(data);
    if (!filtered.ok) {
        setError(error, filtered.error);
        return {};
    }
    auto d = std::make_shared<Data>();
    // A placed drawing is still: no animation clock, so every render shows the same picture.
    d->renderer.setAnimationEnabled(false);
    if (!d->renderer.load(filtered.data) || !d->renderer.isValid()) {
        setError(error, QString::fromLatin1(kNotReadable));
        return {};
    }
    d->renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    d->viewBox = d->renderer.viewBoxF();
    d->size = QSizeF(d->renderer.defaultSize());
    if (d->size.isEmpty())
        d->size = d->viewBox.size();
    if (d->size.isEmpty() || !std::isfinite(d->size.width()) || !std::isfinite(d->size.height())
        || declaresZeroSize(filtered.data)) {
        setError(error, QStringLiteral("The SVG drawing has no size"));
        return {};
    }
    d->document = std::move(filtered.data);
    SvgImage image;
    image.m_data = std::move(d);
    return image;
}

QSizeF SvgImage::defaultSize() const
{
    return m_data ? m_data->size : QSizeF();
}

QByteArray SvgImage::documentBytes() const
{
    return m_data ? m_data->document : QByteArray();
}

QImage SvgImage::render(const QSize& size) const
{
    if (!m_data || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    {
        const QMutexLocker lock(&m_data->mutex);
        m_data->renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    }
    painter.end();
    return image;
}

void SvgImage::paint(QPainter& painter, const QRectF& target) const
{
    if (!m_data)
        return;
    const QMutexLocker lock(&m_data->mutex);
    m_data->renderer.render(&painter, target);
}

} // namespace qv::io
