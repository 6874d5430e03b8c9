// Transparency groups of the PDF paint engine, and the combined plates of a flattened area.

#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintEngine_p.h"
#include "io/pdf/paint/PaintedContent.h"

#include <QPageLayout>

#include <algorithm>

namespace qv::io::pdf {

namespace {

constexpr double kGroupMargin = 2; // device units added around a group's bounds
constexpr int kGroupResolution = 72; // one unit of the nested file is one point

} // namespace

// Opens a group whose content is dropped: the image and texture methods return at once while
// m_suppressDepth is above zero. It is a count because such groups nest; endGroup takes one off
// for each.
void PaintDevice::Engine::pushSuppressed()
{
    auto frame = std::make_unique<GroupFrame>();
    frame->kind = GroupFrame::Suppressed;
    m_groups.push_back(std::move(frame));
    ++m_suppressDepth;
}

// Opens a transparency group. Each path pushes exactly one frame, so every call needs its endGroup
// whatever the result. False means that the group changes nothing (full opacity, normal blend) and
// its content paints straight into the current target.
bool PaintDevice::Engine::beginGroup(double opacity, int blend, const QRectF& bounds)
{
    const quint8 code = validBlend(blend);
    if (opacity >= 1 && code == 0) {
        m_groups.push_back(std::make_unique<GroupFrame>());
        return false;
    }
    const QRectF deviceBounds = settings().transform.mapRect(bounds).adjusted(
        -kGroupMargin, -kGroupMargin, kGroupMargin, kGroupMargin);
    // Analysis records the group's area but does not raise m_suppressDepth, so transparency inside
    // the group is still looked for.
    if (mode() == Analyze) {
        if (!bounds.isNull())
            markTransparency(deviceBounds, 0);
        m_groups.push_back(std::make_unique<GroupFrame>());
        return true;
    }
    if (m_suppressDepth > 0 || settings().flatten || !m_target || !m_resources) {
        pushSuppressed();
        return true;
    }
    auto frame = std::make_unique<GroupFrame>();
    // Target and base transform are saved before the group is opened, because beginRasterGroup
    // changes the transform and the end methods put both back from the frame.
    frame->previousTarget = m_target;
    frame->savedBaseTransform = m_baseTransform;
    frame->opacity = std::clamp(opacity, 0.0, 1.0);
    frame->blend = code;
    // A raster group needs an area to paint into.
    const bool opened = mode() == PaintDevice::Pdf ? beginPdfGroup(*frame)
                                                   : !bounds.isNull() && beginRasterGroup(*frame, deviceBounds);
    if (!opened) {
        pushSuppressed();
        return true;
    }
    m_target = frame->painter.get();
    // The group's painter starts with none of the engine's state, so clip and transform have to be
    // set on it again before anything is drawn.
    m_clipDirty = true;
    m_transformDirty = true;
    m_groups.push_back(std::move(frame));
    return true;
}

// Opens a group as a one-page PDF held in memory. The page takes its size from the settings at one
// unit per point, so unlike a raster group it needs no shift of m_baseTransform.
bool PaintDevice::Engine::beginPdfGroup(GroupFrame& frame)
{
    frame.kind = GroupFrame::PdfFile;
    frame.size = settings().size;
    frame.buffer = std::make_unique<QBuffer>();
    frame.buffer->open(QIODevice::WriteOnly);
    frame.writer = std::make_unique<QPdfWriter>(frame.buffer.get());
    frame.writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    frame.writer->setColorModel(QPdfWriter::ColorModel::CMYK);
    frame.writer->setResolution(kGroupResolution);
    frame.writer->setPageLayout(QPageLayout(QPageSize(frame.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    frame.painter = std::make_unique<QPainter>();
    return frame.painter->begin(frame.writer.get());
}

// Opens a group as a transparent image that covers just the part of the target its bounds touch.
// False when that part is empty or the image cannot be allocated; m_baseTransform is changed last,
// so a failure leaves it as it was.
bool PaintDevice::Engine::beginRasterGroup(GroupFrame& frame, const QRectF& deviceBounds)
{
    frame.kind = GroupFrame::Raster;
    const QPaintDevice* targetDevice = m_target->device();
    const QRect area = m_baseTransform.mapRect(deviceBounds).toAlignedRect()
        & QRect(0, 0, targetDevice->width(), targetDevice->height());
    if (area.isEmpty())
        return false;
    frame.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (frame.image.isNull())
        return false;
    frame.image.fill(Qt::transparent);
    frame.origin = area.topLeft();
    frame.painter = std::make_unique<QPainter>(&frame.image);
    // The shift is applied after the base transform, in target pixels: with an area starting at
    // (100, 40), that pixel of the target becomes (0, 0) of the group image.
    m_baseTransform = m_baseTransform * QTransform::fromTranslate(-frame.origin.x(), -frame.origin.y());
    return true;
}

// Closes the innermost group and paints it into the target that was current before it. A call with
// no open group does nothing. Pass-through and suppressed frames never changed the target, so they
// return before clip and transform are marked for setting again.
void PaintDevice::Engine::endGroup()
{
    if (m_groups.empty())
        return;
    std::unique_ptr<GroupFrame> frame = std::move(m_groups.back());
    m_groups.pop_back();
    switch (frame->kind) {
    case GroupFrame::PassThrough:
        return;
    case GroupFrame::Suppressed:
        --m_suppressDepth;
        return;
    case GroupFrame::Raster:
        endRasterGroup(*frame);
        break;
    case GroupFrame::PdfFile:
        endPdfGroup(*frame);
        break;
    }
    m_clipDirty = true;
    m_transformDirty = true;
}

// Opacity and blend mode are applied once to the finished image, so overlapping objects inside the
// group do not show through each other. The origin is in the target's own pixels, hence the
// cleared world transform.
void PaintDevice::Engine::endRasterGroup(GroupFrame& frame)
{
    frame.painter->end();
    m_target = frame.previousTarget;
    m_baseTransform = frame.savedBaseTransform;
    m_target->save();
    m_target->setWorldTransform(QTransform());
    m_target->setClipping(false);
    m_target->setOpacity(frame.opacity);
    m_target->setCompositionMode(compositionFromBlend(frame.blend));
    m_target->drawImage(frame.origin, frame.image);
    m_target->restore();
}

// Completes the nested file, hands it to the resources and paints a marker with the group's index
// in its place. Opacity and blend code travel in the PdfGroup, so the marker itself is painted
// opaque and with normal blending.
void PaintDevice::Engine::endPdfGroup(GroupFrame& frame)
{
    PdfGroup group;
    // The content has to be taken while the painter is still active, since ending it lets the
    // writer finish the page. The buffer is read only after the writer is gone.
    group.contentTaken = takePaintedPageContent(*frame.painter, &group.contentStart);
    frame.painter->end();
    frame.painter.reset();
    frame.writer.reset(); // completes the nested file in the buffer
    group.pdf = frame.buffer->data();
    group.size = frame.size;
    group.opacity = frame.opacity;
    group.blendMode = frame.blend;
    const int index = m_resources->addGroup(std::move(group));
    m_target = frame.previousTarget;
    m_baseTransform = frame.savedBaseTransform;
    m_target->save();
    m_target->setWorldTransform(QTransform());
    if (settings().clip.isEmpty())
        m_target->setClipping(false);
    else
        m_target->setClipPath(settings().clip, Qt::ReplaceClip);
    m_target->setOpacity(1);
    m_target->setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintMarker(m_target, QRectF(QPointF(0, 0), frame.size), index, groupMarker);
    m_target->restore();
}

// Joins the two passes into packed CMYK, four bytes a pixel without row padding. The result is
// empty when there is no image or the sizes differ. The buffer can start uninitialised because the
// first call fills three bytes of each pixel and the second the fourth.
QByteArray mergeCmykPasses(const QImage& cmyPass, const QImage& kPass)
{
    if (cmyPass.isNull() || cmyPass.size() != kPass.size())
        return {};
    QByteArray bytes(qsizetype(cmyPass.width()) * cmyPass.height() * 4, Qt::Uninitialized);
    writeCmykPass(cmyPass, false, bytes.data());
    writeCmykPass(kPass, true, bytes.data());
    return bytes;
}

// Writes the inks of one pass into a buffer of width * height * 4 bytes that the caller provides.
// The bytes of the other pass are left alone, so the two may come in either order. Passes hold
// inverted ink: a red of 55 becomes 200 of cyan, or of black in the black pass, where only red is
// read.
void writeCmykPass(const QImage& pass, bool kPass, char* cmyk)
{
    // Row by row rather than through a converted copy: a flattened area's pass may be hundreds of
    // megabytes.
    const bool premultiplied = pass.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = premultiplied || pass.format() == QImage::Format_ARGB32
            || pass.format() == QImage::Format_RGB32
        ? QImage()
        : pass.convertToFormat(QImage::Format_ARGB32);
    const QImage& image = converted.isNull() ? pass : converted;
    char* out = cmyk;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, out += 4) {
            // Partly transparent premultiplied pixels hold colour scaled down by alpha, which
            // would read as too much ink, so it is divided out first. The alpha itself is not
            // written.
            const QRgb pixel = premultiplied && qAlpha(row[x]) != 255 ? qUnpremultiply(row[x]) : row[x];
            if (kPass) {
                out[3] = char(255 - qRed(pixel));
            } else {
                out[0] = char(255 - qRed(pixel));
                out[1] = char(255 - qGreen(pixel));
                out[2] = char(255 - qBlue(pixel));
            }
        }
    }
}

} // namespace qv::io::pdf
