/*
 * Turns sizes, counts and page objects into the short texts and icon names that panels show. An
 * object's own name comes first; otherwise its kind picks a helper that builds a name in angle
 * brackets from the story text, the linked file or the shape. The functions keep no state and only
 * read the document, so a derived name follows the content the next time it is asked for.
 */
#include "ui/panels/base/PanelTexts.h"

#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QObject>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr double kKibi = 1024.0;
constexpr double kMebi = 1048576.0;
// Below these a size shows one decimal.
constexpr qint64 kKilobyteDecimalsBelow = 10240;
constexpr double kMegabyteDecimalsBelow = 100;
// The characters of a text frame's story its name shows.
constexpr int kTextNameCharacters = 32;

/// Line and paragraph separators, control characters and the object replacement character as
/// spaces, then white space simplified.
QString nameFromStoryText(QString text)
{
    // Works on the by-value copy, so the story is untouched. Breaks become spaces first and runs
    // then collapse: "Once", a line separator and "upon" give "Once upon". An anchored object's
    // placeholder is not white space, so `simplified` alone would leave it in the name.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c == QChar::ObjectReplacementCharacter)
            c = u' ';
    }
    return text.simplified();
}

QString textFrameName(const model::DocumentData& data, const model::PageObject& object)
{
    const model::Story* story = data.story(object.story);
    // The cut to 32 characters comes before the clean-up, so the name can be shorter than that.
    // Taking the smaller of length and limit keeps the request inside a short story.
    const QString text = story ? nameFromStoryText(story->text(0, std::min(story->length(), kTextNameCharacters)))
                               : QString();
    // A missing story, an empty one, or a beginning of nothing but white space ends in the generic
    // name.
    return text.isEmpty() ? QObject::tr("<Text Frame>") : QStringLiteral("<%1>").arg(text);
}

QString graphicFrameName(const model::PageObject& object)
{
    const model::ImageLink& link = object.image.link;
    // The relative path serves only when there is no absolute one. The part after the last slash
    // is kept: "links/photo.png" gives "<photo.png>".
    const QString path = link.absolutePath.isEmpty() ? link.relativePath : link.absolutePath;
    const QString fileName = path.section(u'/', -1);
    return fileName.isEmpty() ? QObject::tr("<Graphic Frame>") : QStringLiteral("<%1>").arg(fileName);
}

QString shapeName(model::ShapeKind shape)
{
    switch (shape) {
    case model::ShapeKind::rectangle: return QObject::tr("<Rectangle>");
    case model::ShapeKind::ellipse: return QObject::tr("<Ellipse>");
    case model::ShapeKind::polygon: return QObject::tr("<Polygon>");
    case model::ShapeKind::path: return QObject::tr("<Path>");
    }
    return QObject::tr("<Object>");
}

} // namespace

QString formatByteSize(qint64 bytes)
{
    if (bytes < 0)
        return {};
    // The unit is picked from the largest down. 5242880 bytes are 5 mebibytes, below 100, hence
    // "5.0 MB"; 512 bytes fall through to "0.5 KB".
    const double mebibytes = double(bytes) / kMebi;
    if (mebibytes >= kKibi)
        return QObject::tr("%1 GB").arg(mebibytes / kKibi, 0, 'f', 2);
    if (mebibytes >= 1)
        return QObject::tr("%1 MB").arg(mebibytes, 0, 'f', mebibytes < kMegabyteDecimalsBelow ? 1 : 0);
    return QObject::tr("%1 KB").arg(double(bytes) / kKibi, 0, 'f', bytes < kKilobyteDecimalsBelow ? 1 : 0);
}

QString pluralText(quint64 n, const QString& one, const QString& many)
{
    // Zero takes the plural form. The copy is edited, so the caller's texts stay unchanged, and a
    // form without %1 comes back as it is.
    QString text = n == 1 ? one : many;
    return text.replace(QStringLiteral("%1"), QString::number(n));
}

QString objectDisplayName(const model::DocumentData& data, const model::PageObject& object)
{
    if (!object.name.isEmpty())
        return object.name;
    switch (object.kind) {
    case model::ObjectKind::textFrame: return textFrameName(data, object);
    case model::ObjectKind::graphicFrame: return graphicFrameName(object);
    case model::ObjectKind::shape: return shapeName(object.shape);
    case model::ObjectKind::line: return QObject::tr("<Line>");
    case model::ObjectKind::path: return QObject::tr("<Path>");
    case model::ObjectKind::group: return QObject::tr("<Group>");
    }
    return QObject::tr("<Object>");
}

QString objectIcon(const model::PageObject& object)
{
    switch (object.kind) {
    case model::ObjectKind::textFrame: return QStringLiteral("text-frame");
    case model::ObjectKind::graphicFrame: return QStringLiteral("graphic-frame");
    case model::ObjectKind::shape:
        switch (object.shape) {
        case model::ShapeKind::ellipse: return QStringLiteral("tool-ellipse");
        case model::ShapeKind::polygon: return QStringLiteral("tool-polygon");
        case model::ShapeKind::path: return QStringLiteral("tool-pen");
        // Leaves only the inner switch and lands on the return below it, which also covers a shape
        // value outside the listed ones.
        case model::ShapeKind::rectangle: break;
        }
        return QStringLiteral("tool-rectangle");
    case model::ObjectKind::line: return QStringLiteral("tool-line");
    case model::ObjectKind::path: return QStringLiteral("tool-pen");
    case model::ObjectKind::group: return QStringLiteral("layers");
    }
    return QStringLiteral("tool-rectangle");
}

} // namespace qv::ui
