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
// Text is most of a book's painting, and the writer writes a glyph as a positioning and a showing
// operator, number by number through its stream: the glyphs after an item's first are written here
// in the writer's own number format and font subset numbering, in the page buffer of our own.

#include "io/pdf/paint/PaintedContent.h"

#include <QBuffer>
#include <QFileDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtGlobal>

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qpdf_p.h>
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

/// What the writer ends a text item with: the text object, then the state it saved for the item.
constexpr char kTextItemEnd[] = "ET\nQ\n";
constexpr qsizetype kTextItemEndLength = sizeof(kTextItemEnd) - 1;
/// What the writer ends the line of a glyph with, before the end of the item.
constexpr char kGlyphLineEnd[] = "> Tj\n";
constexpr qsizetype kGlyphLineEndLength = sizeof(kGlyphLineEnd) - 1;
/// Most bytes of one glyph's line: two numbers of at most 22 bytes each ("-", ten digits, ".", nine
/// digits, " "), "Td <", four hexadecimal digits and "> Tj\n".
constexpr qsizetype kMaxGlyphLine = 2 * 22 + 4 + 4 + kGlyphLineEndLength;
/// Bytes of the usual line of a glyph moving along its line: "655.500000 0 Td <0015> Tj\n".
constexpr qsizetype kUsualGlyphLine = 26;

/// Appends `value` as the writer writes a number, followed by a space: nine significant digits at
/// most, cut rather than rounded; six decimals for a value of three integer digits, none for a whole
/// one; 0 for one not finite or beyond 32 bits.
char* appendWriterNumber(char* out, double value)
{
    if (value == 0) { // most moves along a line: no rise
        *out++ = '0';
        *out++ = ' ';
        return out;
    }
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<quint32>::max())) {
        *out++ = '0';
        *out++ = ' ';
        return out;
    }
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    quint32 integer = quint32(whole);
    int decimals = int(fraction * 1000000000);
    if (decimals == 1000000000) {
        ++integer;
        decimals = 0;
    }
    char reversed[10];
    int digits = 0;
    for (; integer != 0; integer /= 10)
        reversed[digits++] = char('0' + integer % 10);
    // Each integer digit takes one of the nine places from the decimals.
    int places = 9;
    if (digits == 0)
        *out++ = '0';
    for (; digits > 0; --places, decimals /= 10)
        *out++ = reversed[--digits];
    if (decimals != 0) {
        *out++ = '.';
        for (int place = places - 1; place >= 0; --place, decimals /= 10)
            out[place] = char('0' + decimals % 10);
        out += places;
    }
    *out++ = ' ';
    return out;
}

/// Appends the line of one glyph as the writer writes it: the move from the last glyph, then the
/// glyph's number in the font subset as four uppercase hexadecimal digits.
char* appendGlyphLine(char* out, double dx, double dy, qsizetype number)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out = appendWriterNumber(out, dx);
    out = appendWriterNumber(out, dy);
    std::memcpy(out, "Td <", 4);
    out += 4;
    const auto glyph = ushort(number);
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = kHex[(glyph >> shift) & 0xf];
    std::memcpy(out, kGlyphLineEnd, kGlyphLineEndLength);
    return out + kGlyphLineEndLength;
}

/// Appends the lines of a text item's glyphs as the writer writes them, each moving from the last.
char* appendGlyphLines(char* out, const PendingGlyph* glyphs, size_t count)
{
    QFixed lastX;
    QFixed lastY;
    for (size_t i = 0; i < count; ++i) {
        const QFixed x = QFixed::fromFixed(glyphs[i].x);
        const QFixed y = QFixed::fromFixed(glyphs[i].y);
        out = appendGlyphLine(
            out, x.toReal() - lastX.toReal(), lastY.toReal() - y.toReal(), glyphs[i].number);
        lastX = x;
        lastY = y;
    }
    return out;
}

constexpr qint64 kLeastPageRoom = 64 * 1024; // bytes a page buffer starts with at least

/// A page buffer for Qt's writer, which writes a few bytes at a time and tens of thousands of times a
/// page: a write is a copy into room kept ahead, which doubles when it runs out. Unbuffered, so the
/// device reads and writes at the position QIODevice keeps, which the buffer follows through the
/// calls Qt's writer moves it with (open, seek, read and write) instead of asking for it each time.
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
        writePendingLines();
        return seek(0);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    /// Moves the content out, its pending glyph lines with it, and leaves the buffer empty.
    TakenContent take()
    {
        m_bytes.truncate(m_size);
        m_size = 0;
        seek(0);
        m_pending.bytes = std::move(m_bytes);
        return std::exchange(m_pending, TakenContent());
    }
    /// Leaves the lines of `glyphs` pending where the buffer stands, to be written when it is taken.
    void addPendingLines(const PendingGlyph* glyphs, size_t count)
    {
        m_pending.lines.push_back({ qsizetype(m_pos), m_pending.glyphs.size(), count });
        m_pending.glyphs.insert(m_pending.glyphs.end(), glyphs, glyphs + count);
    }
    /// The bytes of content.
    const char* data() const { return m_bytes.constData(); }
    /// Drops the content from `size` on and goes on writing there.
    void truncate(qint64 size)
    {
        m_size = std::min(m_size, size);
        seek(m_size);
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
        writePendingLines();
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

    /// Writes the pending glyph lines into the content, for a page whose content is read back instead
    /// of taken; the position stays after what it was after.
    void writePendingLines()
    {
        if (m_pending.lines.empty())
            return;
        qint64 position = m_pos;
        std::vector<char> scratch;
        for (const PendingGlyphLines& lines : m_pending.lines) {
            if (lines.at > m_pos)
                break;
            scratch.resize(lines.count * kMaxGlyphLine);
            position += appendGlyphLines(scratch.data(), m_pending.glyphs.data() + lines.first, lines.count)
                - scratch.data();
        }
        m_bytes.truncate(m_size);
        m_pending.bytes = std::move(m_bytes);
        m_bytes = writtenContent(std::exchange(m_pending, TakenContent()));
        m_size = m_bytes.size();
        seek(position);
    }

    QByteArray m_bytes; ///< the content, then room to grow
    TakenContent m_pending; ///< the glyph lines left pending in the content, without its bytes
    qint64 m_size = 0; ///< the bytes of content
    qint64 m_pos = 0; ///< the position QIODevice keeps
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
/// continues it: a font it embeds, no synthesized style, no decoration and left to right, under a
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
        && transform.type() < QTransform::TxProject;
}

} // namespace

QByteArray writtenContent(TakenContent content)
{
    if (content.lines.empty())
        return std::move(content.bytes);
    const QByteArray& bytes = content.bytes;
    // Room for lines of the usual length, grown for an item whose lines may not fit: pages in
    // flight hold no more than they need.
    QByteArray written(bytes.size() + qsizetype(content.glyphs.size()) * kUsualGlyphLine, Qt::Uninitialized);
    qsizetype end = 0;
    qsizetype copied = 0;
    for (const PendingGlyphLines& lines : content.lines) {
        const qsizetype room
            = lines.at - copied + qsizetype(lines.count) * kMaxGlyphLine + bytes.size() - lines.at;
        if (end + room > written.size())
            written.resize(std::max(end + room, written.size() + written.size() / 2));
        std::memcpy(written.data() + end, bytes.constData() + copied, size_t(lines.at - copied));
        end += lines.at - copied;
        copied = lines.at;
        end = appendGlyphLines(written.data() + end, content.glyphs.data() + lines.first, lines.count)
            - written.constData();
    }
    if (end + bytes.size() - copied > written.size())
        written.resize(end + bytes.size() - copied);
    std::memcpy(written.data() + end, bytes.constData() + copied, size_t(bytes.size() - copied));
    written.truncate(end + bytes.size() - copied);
    return written;
}

bool takePaintedPage(QPainter& painter, TakenContent* content)
{
    QPdfPage* page = currentPdfPage(painter);
    return page && takeDeviceBytes(page->*byteStreamDevice(), content);
}

bool takePaintedPageContent(QPainter& painter, QByteArray* content)
{
    TakenContent taken;
    if (!takePaintedPage(painter, &taken))
        return false;
    *content = writtenContent(std::move(taken));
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

/// The glyph numbers of one font subset of the writer, found in a table by glyph index instead of the
/// writer's search through the subset's list.
struct SubsetNumbers
{
    /// Glyph indices a font of 16-bit glyph numbers has; any above are searched as the writer does.
    static constexpr uint kTabledGlyphs = 1 << 16;

    std::vector<qint32> numbers; ///< by glyph index: its number in the subset plus one; 0 for none
    qsizetype known = 0; ///< the subset's glyphs the table holds, the first ones

    /// The number of `glyph` in `subset`, added at its end when it is new, as the writer adds it.
    qsizetype of(QFontSubset& subset, uint glyph)
    {
        // The writer adds the first glyph of every item itself.
        for (; known < subset.glyph_indices.size(); ++known)
            note(subset.glyph_indices.at(known), known);
        if (glyph >= kTabledGlyphs) {
            if (const qsizetype found = subset.glyph_indices.indexOf(glyph); found >= 0)
                return found;
        } else if (glyph < numbers.size() && numbers[glyph] != 0) {
            return numbers[glyph] - 1;
        }
        subset.glyph_indices.append(glyph);
        note(glyph, known);
        return known++;
    }

private:
    void note(uint glyph, qsizetype number)
    {
        if (glyph >= kTabledGlyphs)
            return;
        if (glyph >= numbers.size())
            numbers.resize(std::max<size_t>(glyph + 1, 2 * numbers.size()));
        if (numbers[glyph] == 0)
            numbers[glyph] = qint32(number + 1);
    }
};

struct PageTextWriter::Private
{
    QPainter* owner = nullptr; ///< the painter it draws with
    QPdfEnginePrivate* engine = nullptr; ///< the writer it paints on; null for none known
    std::unordered_map<const QFontSubset*, SubsetNumbers> subsets; ///< of the writer's subsets
    std::vector<PendingGlyph> pending; ///< an item's glyphs, kept for the next item
    /// The writer once wrote an item otherwise than foreseen: it writes every item from then on.
    bool unforeseen = false;

    bool draw(QPainter& painter, const QPointF& point, const QTextItemInt& item);
    bool continueItem(const QFontEngine::FaceId& face, const QVarLengthArray<glyph_t>& glyphs,
        const QVarLengthArray<QFixedPoint>& positions, AppendingBuffer& buffer, qint64 before);
};

PageTextWriter::PageTextWriter(QPainter& painter)
    : d(std::make_unique<Private>())
{
    d->owner = &painter;
    d->engine = pdfEngineData(painter);
}

PageTextWriter::~PageTextWriter() = default;

bool PageTextWriter::draw(QPainter& painter, const QPointF& point, const QTextItem& item)
{
    return d->draw(painter, point, static_cast<const QTextItemInt&>(item));
}

bool PageTextWriter::Private::draw(QPainter& painter, const QPointF& point, const QTextItemInt& item)
{
    if (unforeseen || item.glyphs.numGlyphs < 2 || &painter != owner || !engine || !engine->currentPage
        || pdfEngineData(painter) != engine)
        return false;
    auto* buffer = dynamic_cast<AppendingBuffer*>(engine->currentPage->*byteStreamDevice());
    if (!buffer || !writtenAsGlyphs(*engine, item, painter.combinedTransform()))
        return false;
    // A font without a file is drawn as outlines.
    const QFontEngine::FaceId face = item.fontEngine->faceId();
    if (face.filename.isEmpty())
        return false;
    // Where the writer puts the glyphs, as it finds them; every glyph is drawn, so the first one the
    // writer draws alone is the first of these.
    QVarLengthArray<glyph_t> glyphs;
    QVarLengthArray<QFixedPoint> positions;
    item.fontEngine->getGlyphPositions(
        item.glyphs, QTransform::fromTranslate(point.x(), point.y()), item.flags, glyphs, positions);
    if (glyphs.size() != item.glyphs.numGlyphs)
        return false;
    // The writer writes the state, the text object's start, the font and the first glyph.
    QTextItemInt first(item);
    first.glyphs = item.glyphs.mid(0, 1);
    const qint64 before = buffer->size();
    painter.drawTextItem(point, first);
    if (continueItem(face, glyphs, positions, *buffer, before))
        return true;
    // Never seen: the rest is left to the writer, in a text object of its own.
    unforeseen = true;
    QTextItemInt rest(item);
    rest.glyphs = item.glyphs.mid(1);
    painter.drawTextItem(point, rest);
    return true;
}

bool PageTextWriter::Private::continueItem(const QFontEngine::FaceId& face,
    const QVarLengthArray<glyph_t>& glyphs, const QVarLengthArray<QFixedPoint>& positions,
    AppendingBuffer& buffer, qint64 before)
{
    const qint64 end = buffer.size();
    if (end == before)
        return true; // nothing drawn (no pen, all clipped away), as nothing would be of the others
    // What the writer wrote ends "BT\n/F1 1024 Tf 1 0 0 -1 0 0 Tm\n0 0 Td <0001> Tj\nET\nQ\n".
    const QByteArrayView written(buffer.data() + before, end - before);
    if (!written.endsWith(kTextItemEnd))
        return false;
    const QByteArrayView text = written.chopped(kTextItemEndLength);
    if (!text.endsWith(kGlyphLineEnd))
        return false;
    const qsizetype lineStart = text.lastIndexOf('\n', text.size() - kGlyphLineEndLength) + 1;
    if (lineStart <= 0)
        return false;
    QFontSubset* subset = engine->fonts.value(face);
    if (!subset)
        return false;
    SubsetNumbers& numbers = subsets[subset];

    pending.resize(size_t(glyphs.size()));
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        pending[size_t(i)]
            = { positions[i].x.value(), positions[i].y.value(), quint16(numbers.of(*subset, glyphs[i])) };
    // The first glyph's line as the writer wrote it, or what follows is not as it writes it.
    char first[kMaxGlyphLine];
    if (QByteArrayView(first, appendGlyphLines(first, pending.data(), 1) - first) != text.sliced(lineStart))
        return false;
    buffer.truncate(before + lineStart);
    buffer.addPendingLines(pending.data(), pending.size());
    buffer.write(kTextItemEnd, kTextItemEndLength);
    return true;
}

} // namespace qv::io::pdf
