#pragma once

#include "core/ColorValue.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace qv::io {

/// Which printer's marks are painted around a page, and how.
struct PrinterMarks
{
    bool crop = false;
    bool bleed = false;
    bool registration = false;
    bool colorBars = false;
    bool pageInformation = false;
    double weight = 0.25; ///< line width in points
    double offset = 6; ///< distance of the marks from the trim box in points; negative counts as 0

    /// True when any mark is painted.
    bool anyEnabled() const { return crop || bleed || registration || colorBars || pageInformation; }
    /// The room the marks need outside the trim box on each side for the largest bleed painted.
    double marksExtent(double largestBleed) const;
};

/// The texts of the page information line.
struct PrinterMarkTexts
{
    QString documentName;
    QString pageLabel;
    QString dateTime;
    QString plate; ///< empty in PDF export
};

/// Turns a document colour into the colour to paint for the current output.
using MarkColorFunction = std::function<QColor(const core::ColorValue&)>;

/// Paints the enabled marks of one page whose trim and bleed boxes are given in the painter's
/// coordinates (points), every mark in the registration colour as `color` gives it. Nothing is painted
/// without a mark, without a colour function, or when the registration colour is invalid.
void paintPrinterMarks(QPainter* painter, const PrinterMarks& marks, const QRectF& trim, const QRectF& bleed,
    const PrinterMarkTexts& texts, const MarkColorFunction& color);

} // namespace qv::io
