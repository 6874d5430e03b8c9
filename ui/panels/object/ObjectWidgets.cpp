/*
 * Builds the small widgets that object panels share and draws glyph icons from a callback instead
 * of image files. objectGlyphIcon hands the callback to an ObjectGlyphIconEngine, whose pixmap
 * goes through scaledPixmap to paint, where design coordinates are fitted to the rectangle and the
 * ink is picked. ObjectChoiceRow keeps its buttons exclusive by itself: a click and a call from a
 * panel both pass through setCurrentIndex, but only the click is reported.
 */
#include "ui/panels/object/ObjectWidgets.h"

#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectGlyphIconEngine_p.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
constexpr int kHotTextRowSpacing = 4;
constexpr int kPercentDecimals = 1;
/// The width of the captions in front of an object panel's fields, so that the fields line up.
constexpr int kObjectCaptionWidth = 76;
} // namespace

ObjectGlyphIconEngine::ObjectGlyphIconEngine(GlyphPainter paint, const QSizeF& designSize)
    : m_paint(std::move(paint))
    , m_designSize(designSize)
{
}

ObjectGlyphIconEngine::~ObjectGlyphIconEngine() = default;

QColor ObjectGlyphIconEngine::inkColor(QIcon::Mode mode, QIcon::State state)
{
    // The order of the tests matters: disabled wins, so a checked button that is disabled does not
    // show the accent. The accent is what remains at the end, for an icon that is on or selected.
    if (mode == QIcon::Disabled)
        return Theme::color(ColorRole::TextDisabled);
    if (state == QIcon::Off && mode != QIcon::Selected)
        return Theme::color(mode == QIcon::Active ? ColorRole::TextBright : ColorRole::Text);
    return Theme::color(ColorRole::Accent);
}

void ObjectGlyphIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // An empty design size would lead to a division by zero below, and calling an empty
    // std::function throws.
    if (!m_paint || rect.isEmpty() || m_designSize.isEmpty())
        return;
    // The callback sets its own pen and brush and may mirror the transform; save and restore give
    // the painter back as it came.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the whole glyph inside. A 28 x 12 design in a 56 x 56 rectangle gets
    // min(2, 4.67) = 2, is drawn 56 x 24 and moves down by (56 - 24) / 2 = 16.
    const double scale = std::min(rect.width() / m_designSize.width(), rect.height() / m_designSize.height());
    // The offset is in units of the target rectangle, so it has to come before the scale, which
    // would otherwise multiply it.
    painter->translate(rect.x() + (rect.width() - m_designSize.width() * scale) * 0.5,
        rect.y() + (rect.height() - m_designSize.height() * scale) * 0.5);
    painter->scale(scale, scale);
    m_paint(*painter, inkColor(mode, state));
    painter->restore();
}

QSize ObjectGlyphIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // A drawn glyph can fill a request of any size, so none is rounded to a stock size.
    return size;
}

QPixmap ObjectGlyphIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QString ObjectGlyphIconEngine::key() const
{
    return QStringLiteral("qv-object-glyph");
}

QIconEngine* ObjectGlyphIconEngine::clone() const
{
    return new ObjectGlyphIconEngine(m_paint, m_designSize);
}

bool ObjectGlyphIconEngine::isNull()
{
    return false;
}

QPixmap ObjectGlyphIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // At least one pixel each way, as a painter cannot begin on a null pixmap. A 16 x 16 request
    // at scale 1.5 gives 24 x 24 pixels.
    const QSize pixels(std::max(1, int(std::lround(size.width() * scale))),
        std::max(1, int(std::lround(size.height() * scale))));
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    {
        // The scope ends the painter before the pixmap is changed and returned.
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
    }
    // Set after painting: with the ratio already in place the painter would scale by it, and a
    // rectangle counted in pixels would run past the pixmap.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QToolButton* makeObjectToolButton(
    const QIcon& icon, const QString& toolTip, const QString& objectName, bool checkable, QWidget* parent)
{
    QToolButton* button = makePanelIconButton(icon, toolTip, objectName, parent);
    button->setCheckable(checkable);
    return button;
}

QIcon objectGlyphIcon(GlyphPainter paint, const QSizeF& designSize)
{
    return QIcon(new ObjectGlyphIconEngine(std::move(paint), designSize));
}

QColor fadedColor(const QColor& color, double factor)
{
    QColor faded = color;
    // The clamp keeps the alpha in the range setAlphaF accepts, even for a factor above 1. An
    // alpha of 0.8 faded by 0.4 becomes 0.32.
    faded.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return faded;
}

ValueField* makeObjectValueField(const QString& objectName, core::Unit unit, double minimum, double maximum)
{
    auto* field = new ValueField(unit);
    field->setObjectName(objectName);
    field->setRange(minimum, maximum);
    return field;
}

ValueField* makePercentField(const QString& objectName, double minimum, double maximum)
{
    auto* field = new ValueField;
    field->setObjectName(objectName);
    field->setRange(minimum, maximum);
    field->setDecimals(kPercentDecimals);
    field->setSuffix(QStringLiteral("%"));
    return field;
}

QWidget* makeHotTextRow(const QList<QWidget*>& widgets, bool trailingStretch, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setProperty("hotTextRow", true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kHotTextRowSpacing);
    // Adding a widget to the layout also makes the row its parent, which is how fields created
    // without a parent get an owner.
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    if (trailingStretch)
        layout->addStretch(1);
    return row;
}

QLabel* makeBoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::boldFont());
    return label;
}

ObjectChoiceRow::ObjectChoiceRow(QObject* parent)
    : QObject(parent)
{
}

void ObjectChoiceRow::addButton(QAbstractButton* button)
{
    // The index is captured by value and stays right because buttons are only appended, not
    // removed or reordered.
    const int index = int(m_buttons.size());
    button->setCheckable(true);
    m_buttons.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        // A click on the checked button has just unchecked it; this checks it again before
        // listeners hear of the click.
        setCurrentIndex(index);
        Q_EMIT choiceClicked(index);
    });
}

void ObjectChoiceRow::setCurrentIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QSignalBlocker blocker(m_buttons.at(i));
        m_buttons.at(i)->setChecked(i == index);
    }
}

void ObjectChoiceRow::setEnabled(bool enabled)
{
    for (QAbstractButton* button : std::as_const(m_buttons))
        button->setEnabled(enabled);
}

QGridLayout* makeObjectPanelGrid(QWidget* root)
{
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLabel* addCaptionedRow(QGridLayout* grid, int& row, const QString& caption, QWidget* widget, QWidget* parent,
    Qt::Alignment captionAlignment)
{
    QLabel* label = makeDimLabel(caption, parent, kObjectCaptionWidth);
    grid->addWidget(label, row, 0, captionAlignment);
    grid->addWidget(widget, row++, 1);
    return label;
}

} // namespace qv::ui
