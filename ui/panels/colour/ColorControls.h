#pragma once

// The fill and stroke proxy of the Color panel and its spectrum bar.

#include "core/Id.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// Two overlapping chips, the fill and the stroke of the current target; a click on one makes it
/// the side the panel edits.
class ColorProxyWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorProxyWidget(QWidget* parent = nullptr);

    /// The paints to show (an unset swatch is mixed) and which chip is in front.
    void setState(const std::shared_ptr<const model::DocumentData>& data,
        const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> fillSwatch,
        std::optional<core::Id> strokeSwatch, double fillTint, double strokeTint, bool strokeInFront);
    /// Direct colours painted in place of the swatches; unset for none.
    void setDirectColors(std::optional<QColor> fill, std::optional<QColor> stroke);
    /// Whether the stroke chip is in front.
    bool strokeInFront() const { return m_strokeInFront; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// A chip was clicked: the stroke's when `stroke`.
    void halfClicked(bool stroke);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintChip(QPainter* painter, bool stroke) const;

    std::shared_ptr<const model::DocumentData> m_data;
    std::shared_ptr<color::ColorEngine> m_engine;
    std::optional<core::Id> m_fillSwatch;
    std::optional<core::Id> m_strokeSwatch;
    std::optional<QColor> m_fillColor;
    std::optional<QColor> m_strokeColor;
    double m_fillTint = 100;
    double m_strokeTint = 100;
    bool m_strokeInFront = false;
};

/// A field of hues (left to right) from white (top) through full colour to black (bottom) that
/// picks a screen colour by click or drag.
class ColorSpectrumBar : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSpectrumBar(QWidget* parent = nullptr);

    /// The colour under `pos`, positions beyond the edges clamped to them.
    QColor colorAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingStarted();
    /// A colour was picked.
    void colorPicked(const QColor& color);
    void editingFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_dragging = false;
};

} // namespace qv::ui
