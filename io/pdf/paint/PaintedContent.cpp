// The one place that reaches into Qt's PDF engine. Qt 6.8's writer deflates every stream it writes
// and has no switch for it (the choice is fixed when Qt is built), and a page's content is the bulk
// of what it deflates: the finisher then inflated every page to rewrite it and deflated it again.
// Each page's painted content is therefore taken out of the engine's page buffer just before the
// engine writes the page, so the engine compresses only its few closing bytes. The engine writes a
// page a few bytes at a time, tens of thousands of times, and Qt's buffer spent a fifth of the
// painting on its bookkeeping: the export gives each page a buffer of its own that only copies.
// This uses Qt's private headers, whose layout may change with any Qt version: this file compiles
// against the one version it was written for only, and at run time it takes nothing from another
// one. The page buffer's device is a private member of a class Qt does not export, reached the one
// way C++ allows without assuming its place in the object.
// Text is most of a book's painting, and the writer writes each glyph as a positioning and a showing
// operator, number by number through its stream, in a text object of each item's own: the export's
// text writer leaves each item pending in the page buffer instead (PendingText.h), with its font's
// face, and its fonts are written by a writer of their own once the glyphs are numbered.

#include "io/pdf/paint/PaintedContent.h"

#include "io/pdf/paint/GlyphNumbering.h"
#include "text/fonts/SharedAdvances.h"

#include <QBuffer>
#include <QFont>
#include <QRawFont>
#include <QStringList>
#include <QFileDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QtGlobal>

#include <QtGui/private/qfontengine_ft_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qpdf_p.h>
#include <QtGui/private/qrawfont_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
#error "PaintedContent.cpp reads the private data of Qt 6.8's PDF engine: check that layout for this Qt"
#endif

namespace qv::io::pdf {

namespace {

/// The engine's private data, reached through QPaintEngine's protected pointer to it (a pointer to a
/// protected member may be formed through a class derived from it).
struct PaintEngineDataAccess : QPaintEngine
{
    static QPaintEnginePrivate* of(QPaintEngine* engine)
    {
        return (engine->*(&PaintEngineDataAccess::d_ptr)).data();
    }
};

/// The page buffer's device: access is not checked in the arguments of an explicit instantiation, so
/// the instantiation below hands the private member's pointer to the friend it defines.
QIODevice* QPdf::ByteStream::*byteStreamDevice();
template <QIODevice* QPdf::ByteStream::*Member>
struct ByteStreamDeviceAccess
{
    friend QIODevice* QPdf::ByteStream::*byteStreamDevice() { return Member; }
};
template struct ByteStreamDeviceAccess<&QPdf::ByteStream::dev>;

constexpr qint64 kLeastPageRoom = 64 * 1024; // bytes a page buffer starts with at least

/// A page buffer for Qt's writer, which writes a few bytes at a time and tens of thousands of times a
/// page: a write is a copy into room kept ahead, which doubles when it runs out. Unbuffered, so the
/// device reads and writes at the position QIODevice keeps, which the buffer follows through the
/// calls Qt's writer moves it with (open, seek, read and write) instead of asking for it each time.
/// Text items of the export's text writer are left pending in it where the content stands.
class AppendingBuffer final : public QIODevice
{
public:
    bool open(OpenMode mode) override
    {
        if (mode & (Append | Truncate))
            mode |= WriteOnly;
        if (mode & Truncate)
            m_size = 0;
        const bool opened = QIODevice::open(mode | Unbuffered);
        m_pos = pos();
        return opened;
    }
    bool seek(qint64 position) override
    {
        if (!QIODevice::seek(position))
            return false;
        m_pos = position;
        return true;
    }
    /// Qt's writer resets the page's device before it reads the content back to write the page.
    bool reset() override
    {
        dropPendingText();
        return seek(0);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    /// Moves the content out, its pending text with it, and leaves the buffer empty.
    TakenContent take()
    {
        m_bytes.truncate(m_size);
        m_size = 0;
        seek(0);
        m_pending.bytes = std::move(m_bytes);
        return std::exchange(m_pending, TakenContent());
    }
    /// True when text is pending in the content.
    bool holdsPendingText() const { return !m_pending.objects.empty(); }
    /// Leaves a text item and its glyphs pending where the content stands: in the text object of the
    /// item before when nothing was written since. `lost` is set should the text be dropped.
    void addPendingItem(PendingTextItem item, const PendingGlyph* glyphs, size_t count, bool* lost)
    {
        m_lost = lost;
        std::vector<PendingTextObject>& objects = m_pending.objects;
        if (objects.empty() || objects.back().at != m_pos)
            objects.push_back({ qsizetype(m_pos), quint32(m_pending.items.size()), 0 });
        ++objects.back().itemCount;
        item.firstGlyph = quint32(m_pending.glyphs.size());
        item.glyphCount = quint32(count);
        m_pending.items.push_back(item);
        m_pending.glyphs.insert(m_pending.glyphs.end(), glyphs, glyphs + count);
    }
    /// Starts the buffer with `bytes`, positioned at `position`, with room for `room` bytes.
    void start(const QByteArray& bytes, qint64 position, qint64 room)
    {
        m_bytes = bytes;
        m_size = bytes.size();
        m_bytes.resize(std::max({ room, m_size, kLeastPageRoom }));
        seek(position);
    }

protected:
    qint64 readData(char* data, qint64 maxLength) override
    {
        dropPendingText();
        const qint64 count = std::clamp<qint64>(m_size - m_pos, 0, maxLength);
        if (count > 0)
            std::memcpy(data, m_bytes.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 end = m_pos + length;
        if (end > m_bytes.size())
            m_bytes.resize(std::max({ end, 2 * qint64(m_bytes.size()), kLeastPageRoom }));
        char* to = m_bytes.data() + m_pos;
        if (length <= kShortWrite) {
            for (qint64 i = 0; i < length; ++i)
                to[i] = data[i];
        } else {
            std::memcpy(to, data, size_t(length));
        }
        m_pos = end;
        m_size = std::max(m_size, end);
        return length;
    }

private:
    static constexpr qint64 kShortWrite = 16; // most writes are a number or an operator: copied inline

    /// Text can be written only once its page is numbered: a page the writer reads back before it
    /// is taken loses its text, which the export reports.
    void dropPendingText()
    {
        if (m_pending.objects.empty())
            return;
        m_pending = TakenContent();
        if (m_lost)
            *m_lost = true;
    }

    QByteArray m_bytes; ///< the content, then room to grow
    TakenContent m_pending; ///< the text pending in the content, without its bytes
    qint64 m_size = 0; ///< the bytes of content
    qint64 m_pos = 0; ///< the position QIODevice keeps
    bool* m_lost = nullptr; ///< set when pending text is dropped
};

/// Moves the bytes of the page buffer's device into `content` and leaves the device empty, as the
/// buffer's own clear (which Qt does not export) does. False, with the device as it was, when they
/// cannot be taken.
bool takeDeviceBytes(QIODevice* device, TakenContent* content)
{
    if (auto* appending = dynamic_cast<AppendingBuffer*>(device)) {
        // Moved with the room it kept to grow: the page is finished and freed while the next ones
        // are painted.
        *content = appending->take();
        return true;
    }
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
        // Copied to its exact size: the buffer keeps room to grow, and the content of a group's page
        // is held until the finish.
        *content = TakenContent(QByteArray(buffer->data().constData(), buffer->data().size()));
        buffer->buffer().clear();
        buffer->seek(0);
        return true;
    }
    // A page beyond the buffer's memory size is held in a temporary file. The engine goes on writing
    // where the device stands, so a failure puts it back at the end.
    auto* file = qobject_cast<QFileDevice*>(device);
    if (!file || !file->isOpen())
        return false;
    const qint64 end = file->pos();
    QByteArray taken(file->size(), Qt::Uninitialized);
    if (!file->seek(0) || file->read(taken.data(), taken.size()) != taken.size() || !file->resize(0)) {
        file->seek(end);
        return false;
    }
    file->seek(0);
    *content = TakenContent(std::move(taken));
    return true;
}

/// True when the Qt running is the one this file was compiled against.
bool sameQtAtRunTime()
{
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

/// The private data of the PDF writer `painter` paints on; null when it paints on no PDF writer this
/// build knows the inside of.
QPdfEnginePrivate* pdfEngineData(QPainter& painter)
{
    QPaintEngine* engine = painter.isActive() ? painter.paintEngine() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Pdf || !sameQtAtRunTime())
        return nullptr;
    return static_cast<QPdfEnginePrivate*>(PaintEngineDataAccess::of(engine));
}

/// The current page of the PDF writer `painter` paints on; null when it paints on no PDF writer this
/// build knows the inside of.
QPdfPage* currentPdfPage(QPainter& painter)
{
    QPdfEnginePrivate* data = pdfEngineData(painter);
    return data ? data->currentPage : nullptr;
}

/// Whether the writer writes the text item as a text object of its glyphs alone, as PageTextWriter
/// writes it: a font file it embeds, no synthesized style, no decoration and left to right, under a
/// transform it does not project.
bool writtenAsGlyphs(const QPdfEnginePrivate& engine, const QTextItemInt& item, const QTransform& transform)
{
    const QFontEngine* font = item.fontEngine;
    constexpr auto kDecorated = QTextItem::Underline | QTextItem::Overline | QTextItem::StrikeOut;
    // The writer's own tests of a font it leaves unembedded: bitmap embedding only, or none allowed.
    constexpr uint kBitmapOnly = 0x200;
    constexpr uint kRestricted = 2;
    return font && font->type() != QFontEngine::Multi && font->synthesized() == 0 && engine.embedFonts
        && !(font->fsType & kBitmapOnly) && font->fsType != kRestricted && !(item.flags & kDecorated)
        && !(item.flags & QTextItem::RightToLeft) && item.underlineStyle == QTextCharFormat::NoUnderline
        && transform.type() < QTransform::TxProject && !font->faceId().filename.isEmpty();
}

/// What loading a face again takes: the face's identity and the font it was drawn in.
struct FaceSource
{
    QFontEngine::FaceId id;
    QFontDef definition;
};

/// The key of a face: its file, place in the file, instance and variation, and the size and hinting
/// its advances are taken at, which the widths of its font subset hold.
QByteArray faceKey(const QFontEngine& engine)
{
    const QFontEngine::FaceId id = engine.faceId();
    QByteArray key = id.filename;
    key += '\n' + id.uuid + '\n' + QByteArray::number(id.index) + ' ' + QByteArray::number(id.instanceIndex) + ' '
        + QByteArray::number(id.encoding);
    for (auto axis = id.variableAxes.cbegin(); axis != id.variableAxes.cend(); ++axis)
        key += ' ' + axis.key().toString() + '=' + QByteArray::number(axis.value(), 'g', 9);
    key += '\n' + QByteArray::number(engine.fontDef.pixelSize, 'g', 17) + ' '
        + QByteArray::number(engine.fontDef.hintingPreference);
    return key;
}


} // namespace

bool takePaintedPage(QPainter& painter, TakenContent* content)
{
    QPdfPage* page = currentPdfPage(painter);
    return page && takeDeviceBytes(page->*byteStreamDevice(), content);
}

bool takePaintedPageContent(QPainter& painter, QByteArray* content)
{
    QPdfPage* page = currentPdfPage(painter);
    if (!page)
        return false;
    QIODevice* device = page->*byteStreamDevice();
    if (const auto* appending = dynamic_cast<AppendingBuffer*>(device); appending && appending->holdsPendingText())
        return false;
    TakenContent taken;
    if (!takeDeviceBytes(device, &taken))
        return false;
    *content = std::move(taken.bytes);
    return true;
}

void useAppendingPageBuffer(QPainter& painter, qint64 room)
{
    QPdfPage* page = currentPdfPage(painter);
    if (!page)
        return;
    QIODevice*& device = page->*byteStreamDevice();
    auto* buffer = qobject_cast<QBuffer*>(device);
    if (!buffer || !buffer->isOpen())
        return;
    // What the writer wrote on starting the page moves along; the page deletes its device.
    auto* appending = new AppendingBuffer;
    appending->open(buffer->openMode());
    appending->start(buffer->data(), buffer->pos(), room);
    delete buffer;
    device = appending;
}

struct PageTextWriter::Private
{
    /// A font engine the writer met, held while the writer lives so that its address names it.
    struct KnownEngine
    {
        QFontEngine* engine = nullptr;
        int face = 0;
    };

    QPainter* owner = nullptr; ///< the painter it draws with
    QPdfEnginePrivate* engine = nullptr; ///< the writer it paints on; null for none known
    std::shared_ptr<TextFaces> faces = std::make_shared<TextFaces>();
    std::vector<KnownEngine> engines;
    std::unordered_map<QByteArray, int> faceNumbers; ///< face key to index in faces
    QVarLengthArray<glyph_t> glyphs; ///< an item's glyphs, kept for the next item
    QVarLengthArray<QFixedPoint> positions;
    std::vector<PendingGlyph> pending;
    bool lostText = false; ///< text was dropped with a page read back before it was taken

    ~Private()
    {
        for (const KnownEngine& known : engines) {
            if (!known.engine->ref.deref())
                delete known.engine;
        }
    }

    AppendingBuffer* pageBuffer() const
    {
        return engine && engine->currentPage ? dynamic_cast<AppendingBuffer*>(engine->currentPage->*byteStreamDevice())
                                             : nullptr;
    }
    int faceOf(QFontEngine* font);
};

int PageTextWriter::Private::faceOf(QFontEngine* font)
{
    // Runs repeat a few fonts: the last ones met come first.
    for (auto known = engines.rbegin(); known != engines.rend(); ++known) {
        if (known->engine == font)
            return known->face;
    }
    const QByteArray key = faceKey(*font);
    const auto [found, added] = faceNumbers.try_emplace(key, int(faces->size()));
    if (added) {
        TextFace& face = faces->emplace_back();
        face.key = key;
        face.source = std::make_shared<const FaceSource>(FaceSource { font->faceId(), font->fontDef });
    }
    font->ref.ref();
    engines.push_back({ font, found->second });
    return found->second;
}

PageTextWriter::PageTextWriter(QPainter& painter)
    : d(std::make_unique<Private>())
{
    d->owner = &painter;
    d->engine = pdfEngineData(painter);
}

PageTextWriter::~PageTextWriter() = default;

bool PageTextWriter::accepts(QPainter& painter, const QTextItem& item, const QTransform& transform) const
{
    const auto& text = static_cast<const QTextItemInt&>(item);
    if (&painter != d->owner || !d->engine || pdfEngineData(painter) != d->engine || text.glyphs.numGlyphs <= 0
        || !d->pageBuffer() || !writtenAsGlyphs(*d->engine, text, transform))
        return false;
    // Codes are two bytes: a glyph beyond them is left to the writer, which draws it as it can.
    const glyph_t* glyphs = text.glyphs.glyphs;
    return std::all_of(glyphs, glyphs + text.glyphs.numGlyphs,
        [](glyph_t glyph) { return glyph <= std::numeric_limits<quint16>::max(); });
}

void PageTextWriter::add(const QPointF& point, const QTextItem& textItem, const QTransform& transform, int color)
{
    const auto& item = static_cast<const QTextItemInt&>(textItem);
    AppendingBuffer* buffer = d->pageBuffer();
    if (!buffer)
        return;
    QFontEngine* font = item.fontEngine;
    const int faceIndex = d->faceOf(font);
    TextFace& face = (*d->faces)[size_t(faceIndex)];
    // Where the writer puts the glyphs, as it finds them.
    d->glyphs.clear();
    d->positions.clear();
    font->getGlyphPositions(
        item.glyphs, QTransform::fromTranslate(point.x(), point.y()), item.flags, d->glyphs, d->positions);
    const qsizetype count = std::min(d->glyphs.size(), d->positions.size());
    if (count == 0)
        return;
    d->pending.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const glyph_t glyph = d->glyphs[i];
        if (glyph >= face.widths.size())
            face.widths.resize(std::max<size_t>(glyph + 1, 2 * face.widths.size()), -1);
        if (face.widths[glyph] < 0)
            face.widths[glyph] = textWidth(qv::text::plainGlyphAdvance(*font, glyph), font->fontDef.pixelSize);
        d->pending[size_t(i)] = { d->positions[i].x.value(), d->positions[i].y.value(), quint16(glyph), 0 };
    }
    PendingTextItem pendingItem;
    // Glyph space has y down, text space up: turned first, then placed as the item is.
    pendingItem.matrix = { transform.m11(), transform.m12(), -transform.m21(), -transform.m22(), transform.dx(),
        transform.dy() };
    pendingItem.size = font->fontDef.pixelSize;
    pendingItem.face = faceIndex;
    pendingItem.color = color;
    buffer->addPendingItem(pendingItem, d->pending.data(), d->pending.size(), &d->lostText);
}

void PageTextWriter::noteClusterTexts(const QRawFont& font, const QList<quint32>& glyphs, const QStringList& texts)
{
    QFontEngine* engine = font.isValid() ? QRawFontPrivate::get(font)->fontEngine : nullptr;
    if (!engine || !d->engine)
        return;
    TextFace& face = (*d->faces)[size_t(d->faceOf(engine))];
    for (qsizetype i = 0; i < std::min(glyphs.size(), texts.size()); ++i) {
        if (glyphs[i] <= std::numeric_limits<quint16>::max() && !texts[i].isEmpty())
            face.clusterTexts.emplace(quint16(glyphs[i]), texts[i]);
    }
}

bool PageTextWriter::lostText() const
{
    return d->lostText;
}

bool PageTextWriter::takePage(TakenContent* content)
{
    if (!d->owner->isActive() || !takePaintedPage(*d->owner, content))
        return false;
    if (!content->items.empty())
        content->faces = d->faces;
    return true;
}

std::shared_ptr<TextFaces> PageTextWriter::faces() const
{
    return d->faces;
}

QByteArray writeExportFonts(const GlyphNumbering& numbering, std::vector<int>* fontObjects, QString* error)
{
    fontObjects->clear();
    const std::vector<GlyphNumbering::Face>& faces = numbering.faces();
    if (faces.empty())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<QFontEngine*> loaded;
    const auto release = [&loaded] {
        for (QFontEngine* engine : loaded) {
            if (!engine->ref.deref())
                delete engine;
        }
        loaded.clear();
    };
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        QPdfEnginePrivate* engine = pdfEngineData(painter);
        if (!engine) {
            *error = QStringLiteral("Internal error: the fonts cannot be written by this Qt.");
            return {};
        }
        painter.setPen(Qt::black);
        const QFont font;
        for (size_t number = 0; number < faces.size(); ++number) {
            const GlyphNumbering::Face& face = faces[number];
            const auto* source = static_cast<const FaceSource*>(face.source.get());
            // Each face gets a subset of its own, also where two differ only in the size of their
            // advances: the writer keeps one subset for each face identity.
            QFontEngine::FaceId id = source->id;
            id.uuid += "qv-export-font-" + QByteArray::number(qulonglong(number));
            QFontEngine* made = QFontEngineFT::create(source->definition, id);
            if (!made) {
                *error = QStringLiteral("The font file %1 cannot be read again.")
                             .arg(QString::fromLocal8Bit(source->id.filename));
                painter.end();
                release();
                return {};
            }
            made->ref.ref();
            loaded.push_back(made);
            // Drawing a glyph makes the writer's subset of the face, which then takes the export's
            // glyphs in the order of their codes.
            glyph_t glyph = face.glyphs.back();
            QFixed advance;
            QFixedPoint offset;
            QGlyphJustification justification;
            QGlyphAttributes attributes {};
            QGlyphLayout layout;
            layout.numGlyphs = 1;
            layout.glyphs = &glyph;
            layout.advances = &advance;
            layout.offsets = &offset;
            layout.justifications = &justification;
            layout.attributes = &attributes;
            QTextItemInt item;
            item.glyphs = layout;
            item.fontEngine = made;
            item.f = &font;
            painter.drawTextItem(QPointF(0, 0), item);
            QFontSubset* subset = engine->fonts.value(made->faceId());
            if (!subset) {
                *error = QStringLiteral("Internal error: a font was not embedded.");
                painter.end();
                release();
                return {};
            }
            subset->glyph_indices = QList<uint>(face.glyphs.begin(), face.glyphs.end());
            fontObjects->push_back(int(subset->object_id));
        }
    }
    release();
    return buffer.data();
}

} // namespace qv::io::pdf
