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

#include "io/pdf/paint/PaintedContent.h"

#include <QBuffer>
#include <QFileDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtGlobal>

#include <QtGui/private/qpdf_p.h>

#include <algorithm>
#include <cstring>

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
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    /// Moves the bytes out and leaves the buffer empty.
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        m_size = 0;
        seek(0);
        return std::move(m_bytes);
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

    QByteArray m_bytes; ///< the content, then room to grow
    qint64 m_size = 0; ///< the bytes of content
    qint64 m_pos = 0; ///< the position QIODevice keeps
};

/// Moves the bytes of the page buffer's device into `content` and leaves the device empty, as the
/// buffer's own clear (which Qt does not export) does. False, with the device as it was, when they
/// cannot be taken.
bool takeDeviceBytes(QIODevice* device, QByteArray* content)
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
        *content = QByteArray(buffer->data().constData(), buffer->data().size());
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
    *content = std::move(taken);
    return true;
}

/// True when the Qt running is the one this file was compiled against.
bool sameQtAtRunTime()
{
    static const bool same = std::strcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

/// The current page of the PDF writer `painter` paints on; null when it paints on no PDF writer this
/// build knows the inside of.
QPdfPage* currentPdfPage(QPainter& painter)
{
    QPaintEngine* engine = painter.isActive() ? painter.paintEngine() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Pdf || !sameQtAtRunTime())
        return nullptr;
    auto* data = static_cast<QPdfEnginePrivate*>(PaintEngineDataAccess::of(engine));
    return data ? data->currentPage : nullptr;
}

} // namespace

bool takePaintedPageContent(QPainter& painter, QByteArray* content)
{
    QPdfPage* page = currentPdfPage(painter);
    return page && takeDeviceBytes(page->*byteStreamDevice(), content);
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

} // namespace qv::io::pdf
