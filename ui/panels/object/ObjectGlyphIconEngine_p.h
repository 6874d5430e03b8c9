#pragma once

// The icon engine behind objectGlyphIcon.

#include "ui/panels/object/ObjectWidgets.h"

#include <QIconEngine>

namespace qv::ui {

/// Paints a glyph scaled uniformly into the requested rectangle and centred, in the theme colour
/// of the icon's mode and state.
class ObjectGlyphIconEngine : public QIconEngine
{
public:
    ObjectGlyphIconEngine(GlyphPainter paint, const QSizeF& designSize);
    ~ObjectGlyphIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool isNull() override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;

    /// The colour a glyph is drawn in for `mode` and `state`.
    static QColor inkColor(QIcon::Mode mode, QIcon::State state);

private:
    GlyphPainter m_paint;
    QSizeF m_designSize;
};

} // namespace qv::ui
