#pragma once

// The custom-painted parts of the colour picker.

#include "ui/widgets/controls/ColorPicker.h"

#include <QImage>

namespace qv::ui {

/// A part of the picker picked by pressing and dragging: a press ends the previous interaction,
/// the drag picks at every move, the release ends the drag's interaction; focus repaints it.
class PickerArea : public QWidget
{
public:
    explicit PickerArea(ColorPicker* picker);

protected:
    /// Picks the value under `at`.
    virtual void pickAt(const QPointF& at) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    ColorPicker* m_picker;

private:
    bool m_dragging = false;
};

class ColorPicker::Square : public PickerArea
{
    Q_OBJECT

public:
    explicit Square(ColorPicker* picker);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void pickAt(const QPointF& at) override;

private:
    /// The square of the current hue at the device's pixel size, made again when either changed.
    void updateImage();

    QImage m_image;
    double m_imageHue = -1;
};

class ColorPicker::Strip : public PickerArea
{
    Q_OBJECT

public:
    explicit Strip(ColorPicker* picker);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void pickAt(const QPointF& at) override;
};

class ColorPicker::Preview : public QWidget
{
    Q_OBJECT

public:
    explicit Preview(ColorPicker* picker);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ColorPicker* m_picker;
};

class ColorPicker::RecentRow : public QWidget
{
    Q_OBJECT

public:
    explicit RecentRow(ColorPicker* picker);
    /// Room for all twelve chips.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The chip the keyboard is on.
    int focusIndex() const { return m_focusIndex; }
    /// Keeps the keyboard index inside the picker's recent colours.
    void clampFocusIndex();
    /// The rectangle of chip `index`.
    static QRect chipRect(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose(int index);

    ColorPicker* m_picker;
    int m_focusIndex = 0;
};

} // namespace qv::ui
