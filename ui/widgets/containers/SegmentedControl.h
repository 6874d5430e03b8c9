#pragma once

// A row of exclusive choices drawn as one rounded bar split into segments.

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace qv::ui {

/// Segments of a themed icon, a text or both; one is current. The user picks one by a click or
/// by Left, Right, Home and End; the program's setters emit nothing.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    /// An empty control.
    explicit SegmentedControl(QWidget* parent = nullptr);

    /// Appends a segment and returns its index; the first segment becomes current, silently.
    int addSegment(const QString& text, const QString& icon = {}, const QString& toolTip = {});
    /// Removes every segment; nothing is current then.
    void clear();
    /// How many segments there are.
    int count() const { return int(segments.size()); }
    /// The current segment, -1 for none.
    int currentIndex() const { return current; }
    /// Makes `index` current (an index outside the segments means none), silently.
    void setCurrentIndex(int index);
    /// The rectangle of segment `index` in widget coordinates.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The user made another segment current.
    void currentChanged(int index);
    /// The user picked segment `index`, the current one included.
    void segmentClicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Segment {
        QString text;
        QString icon;
        QString toolTip;
    };

    int naturalWidth(const Segment& segment) const;
    int naturalSum() const;
    int segmentAt(const QPoint& pos) const;
    void select(int index);
    void setHovered(int index);

    QList<Segment> segments;
    int current = -1;
    int hovered = -1;
};

} // namespace qv::ui
