#pragma once

// Small documents for the PDF export tests and benchmarks: process colours and filled rectangles.

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"

#include <QRectF>
#include <QSizeF>

namespace qv::test {

/// A process colour of the four inks (0 to 1).
inline core::ColorValue processCmyk(double c, double m, double y, double k)
{
    core::ColorValue v;
    v.space = core::ColorSpace::cmyk;
    v.c = { c, m, y, k };
    return v;
}

/// A snapshot of `count` empty pages of `size` points (ids from 100), single or facing.
inline model::DocumentData emptyPages(int count, const QSizeF& size, bool facing)
{
    model::DocumentData data;
    data.settings.pageSize = size;
    data.settings.facingPages = facing;
    for (int i = 0; i < count; ++i) {
        model::Page page;
        page.id = core::Id(100 + i);
        data.pages.append(page);
    }
    return data;
}

/// A rectangle on the page at `pageIndex` filled with a swatch at a tint, without a stroke; below
/// 100 % opacity it multiplies.
inline core::Id addFilledRect(model::Document& doc, core::Id swatch, int pageIndex, const QRectF& rect,
    double opacity = 100, double tint = 100, bool overprintFill = false)
{
    model::ObjectProps props;
    props.fill = model::Paint { swatch, tint };
    props.stroke = model::Paint { model::kNoneSwatch, 100 };
    props.strokeWeight = 0;
    props.overprintFill = overprintFill;
    if (opacity < 100) {
        props.opacity = opacity;
        props.blendMode = model::BlendMode::multiply;
    }
    const core::Id id = doc.addObject(
        model::makeRectObject(model::ObjectKind::shape, rect), doc.data()->pages.at(pageIndex).id, true);
    doc.applyObjectProps({ id }, props);
    return id;
}

} // namespace qv::test
