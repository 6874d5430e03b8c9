// The one place that reaches into Qt's PDF engine. Qt 6.8's writer deflates every stream it writes
// and has no switch for it (the choice is fixed when Qt is built), and a page's content is the bulk
// of what it deflates: the finisher then inflated every page to rewrite it and deflated it again.
// Each page's painted content is therefore taken out of the engine's page buffer just before the
// engine writes the page, so the engine compresses only its few closing bytes. This uses Qt's
// private headers, whose layout may change with any Qt version: this file compiles against the one
// version it was written for only, and at run time it takes nothing from another one. The page
// buffer's device is a private member of a class Qt does not export, reached the one way C++ allows
// without assuming its place in the object.

#include "io/pdf/paint/PaintedContent.h"

#include <QBuffer>
#include <QFileDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtGlobal>

#include <QtGui/private/qpdf_p.h>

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

/// Moves the bytes of the page buffer's device into `content` and leaves the device empty, as the
/// buffer's own clear (which Qt does not export) does. False, with the device as it was, when they
/// cannot be taken.
bool takeDeviceBytes(QIODevice* device, QByteArray* content)
{
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
        // Copied to its exact size: the buffer keeps room to grow, and every page is held until the
        // finish.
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

} // namespace

bool takePaintedPageContent(QPainter& painter, QByteArray* content)
{
    QPaintEngine* engine = painter.isActive() ? painter.paintEngine() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Pdf || !sameQtAtRunTime())
        return false;
    auto* data = static_cast<QPdfEnginePrivate*>(PaintEngineDataAccess::of(engine));
    QPdfPage* page = data ? data->currentPage : nullptr;
    if (!page)
        return false;
    return takeDeviceBytes(page->*byteStreamDevice(), content);
}

} // namespace qv::io::pdf
