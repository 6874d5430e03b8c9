// Reading clipboard data, which may come from any application: what it offers, its payloads
// capped before they are parsed and its plain text capped. The image links of its objects are
// paths only: nothing reads, checks, relinks or writes the file at paste time, and the payload
// reader drops a path that would not name a place in the file system on its own, as a document
// file's reader does.

#include "services/clipboard/Clipboard.h"
#include "services/clipboard/Clipboard_p.h"

#include "model/format/ClipboardPayload.h"
#include "model/fragments/Fragments.h"

#include <QMimeData>

namespace qv::services::clipboard {

namespace {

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
