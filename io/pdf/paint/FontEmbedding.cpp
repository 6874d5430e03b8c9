/*
 * Decides from the OS/2 embedding bits whether a PDF may carry a font, either from bits already
 * read or from a QFont, whose answer is kept per font key for the life of the process.
 */
#include "io/pdf/paint/FontEmbedding.h"

#include "text/fonts/FaceMetrics.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QRawFont>

namespace qv::io::pdf {

namespace {

constexpr quint16 kLicenceBits = 0x000E;
constexpr quint16 kRestrictedLicence = 0x0002;
constexpr quint16 kBitmapEmbeddingOnly = 0x0200;

} // namespace

bool embeddingForbidden(const text::EmbeddingInfo& info)
{
    // The whole masked field has to equal 0x0002: fsType 0x0006 leaves 0x0006 and is not
    // forbidden. Without an OS/2 table nothing is forbidden.
    return info.hasOs2
        && ((info.fsType & kLicenceBits) == kRestrictedLicence || (info.fsType & kBitmapEmbeddingOnly) != 0);
}

bool embeddingForbidden(const QFont& font)
{
    // Faces repeat for every glyph run: read each face's table once.
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = font.key();
    {
        // The lock is not held while the table is read, so two threads may both read one face;
        // they then store the same answer.
        const QMutexLocker lock(&mutex);
        if (const auto it = known.constFind(key); it != known.constEnd())
            return *it;
    }
    const bool forbidden
        = embeddingForbidden(text::readEmbeddingInfo(QRawFont::fromFont(font).fontTable("OS/2")));
    const QMutexLocker lock(&mutex);
    known.insert(key, forbidden);
    return forbidden;
}

} // namespace qv::io::pdf
