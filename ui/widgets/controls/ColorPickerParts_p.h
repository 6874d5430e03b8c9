#pragma once

// The custom-painted parts of the colour picker.

#include "ui/widgets/controls/ColorPicker.h"

#include <QImage>

namespace qv::ui {

class ColorPicker::Square : public QWidget
{
    Q_OBJECT

public:
    explicit Square(ColorPicker* picker);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pickAt(const QPointF& at);
    /// The square of the current hue at the device's pixel size, made again when either changed.
    void updateImage();

    ColorPicker* m_picker;
    QImage m_image;
    double m_imageHue = -1;
    bool m_dragging = false;
};

class ColorPicker::Strip : public QWidget
{
    Q_OBJECT

public:
    explicit Strip(ColorPicker* picker);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pickAt(double x);

    ColorPicker* m_picker;
    bool m_dragging = false;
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
