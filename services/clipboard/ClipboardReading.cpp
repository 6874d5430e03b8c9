// Reading clipboard data, which may come from any application: what it offers, its payloads
// capped before they are parsed, its plain text capped, and the image links of its objects kept
// as paths only.

#include "services/clipboard/Clipboard.h"
#include "services/clipboard/Clipboard_p.h"

#include "model/format/ClipboardPayload.h"
#include "model/fragments/Fragments.h"

#include <QDir>
#include <QMimeData>

namespace qv::services::clipboard {

namespace {

/// Qt opens paths that begin with a colon in the program's own resources, not in the file system.
bool namesResource(const QString& path)
{
    return path.startsWith(u':');
}

/// A pasted image link names a file by its paths and nothing more: nothing reads, checks, relinks
/// or writes the file at paste time, and a path that would not name a place in the file system on
/// its own is dropped. An "absolute" path that is relative would be looked up wherever the
/// program happens to run; the relative one is resolved against the document's folder only, as
/// a document file's is.
void keepLinkAsPaths(qv::model::ImageLink& link)
{
    const QString& absolute = link.absolutePath;
    if (!absolute.isEmpty() && (!QDir::isAbsolutePath(absolute) || namesResource(absolute)))
        link.absolutePath.clear();
    if (namesResource(link.relativePath))
        link.relativePath.clear();
}

/// The fragments still to visit: nested fragments are walked without recursion, since a payload
/// may nest them as deep as its parser allows.
struct FragmentsToVisit
{
    QList<qv::model::ObjectsFragment*> objects;
    QList<qv::model::StoryFragment*> texts;

    void visitAll()
    {
        while (!objects.isEmpty() || !texts.isEmpty()) {
            if (!objects.isEmpty())
                visit(*objects.takeLast());
            else
                visit(*texts.takeLast());
        }
    }

    void visit(qv::model::ObjectsFragment& fragment)
    {
        for (qv::model::PageObject& object : fragment.objects)
            keepLinkAsPaths(object.image.link);
        for (qv::model::ObjectsFragment::StoryEntry& story : fragment.stories)
            texts.append(&story.content);
    }

    void visit(qv::model::StoryFragment& fragment)
    {
        for (qv::model::TableFragment& table : fragment.tables) {
            for (qv::model::StoryFragment& cell : table.cells)
                texts.append(&cell);
        }
        for (qv::model::StoryFragment& footnote : fragment.footnotes)
            texts.append(&footnote);
        for (qv::model::ObjectsFragment& inlineObjects : fragment.inlineObjects)
            objects.append(&inlineObjects);
    }
};

/// The bytes of `format` into `bytes` when they are within kMaxPayloadBytes; false with the
/// reason otherwise.
bool readPayloadBytes(const QMimeData& data, const char* format, QByteArray& bytes, QString& error)
{
    bytes = data.data(QString::fromLatin1(format));
    if (bytes.size() <= kMaxPayloadBytes)
        return true;
    bytes.clear();
    error = translated("The clipboard holds more than can be pasted (more than %1 MB).")
                .arg(kMaxPayloadBytes / (1024 * 1024));
    return false;
}

} // namespace

int probe(const QMimeData* data)
{
    if (!data)
        return kProbeNothing;
    if (data->hasFormat(QString::fromLatin1(qv::model::kObjectsPayloadMimeType)))
        return kProbeObjects;
    if (data->hasFormat(QString::fromLatin1(qv::model::kTextPayloadMimeType)))
        return kProbeStyledText;
    if (data->hasText() && !data->text().isEmpty())
        return kProbePlainText;
    return kProbeNothing;
}

bool readObjects(const QMimeData* data, qv::model::ObjectsFragment& out, QString& error)
{
    if (!data || !data->hasFormat(QString::fromLatin1(qv::model::kObjectsPayloadMimeType)))
        return false;
    QByteArray bytes;
    qv::model::ObjectsFragment fragment;
    if (!readPayloadBytes(*data, qv::model::kObjectsPayloadMimeType, bytes, error)
        || !qv::model::readObjectsPayload(bytes, fragment, &error))
        return false;
    FragmentsToVisit links;
    links.objects.append(&fragment);
    links.visitAll();
    out = std::move(fragment);
    return true;
}

bool readText(const QMimeData* data, qv::model::StoryFragment& out, QString& error)
{
    if (!data)
        return false;
    if (data->hasFormat(QString::fromLatin1(qv::model::kTextPayloadMimeType))) {
        QByteArray bytes;
        qv::model::StoryFragment fragment;
        if (readPayloadBytes(*data, qv::model::kTextPayloadMimeType, bytes, error)
            && qv::model::readTextPayload(bytes, fragment, &error)) {
            FragmentsToVisit links;
            links.texts.append(&fragment);
            links.visitAll();
            out = std::move(fragment);
            return true;
        }
        // A payload that cannot be read falls back to the plain text beside it.
    }
    if (!data->hasText())
        return false;
    const QString text = data->text();
    if (text.isEmpty())
        return false;
    if (text.size() > kMaxPlainTextLength) {
        error = translated(
            "The text on the clipboard is too long to paste (more than %1 million characters).")
                    .arg(kMaxPlainTextLength / 1'000'000);
        return false;
    }
    out = qv::model::plainTextFragment(text);
    error.clear();
    return true;
}

} // namespace qv::services::clipboard
