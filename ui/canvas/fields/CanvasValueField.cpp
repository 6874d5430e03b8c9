#include "ui/canvas/fields/CanvasValueField.h"

#include "core/LengthParser.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtNumeric>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// Narrowest field: room for a length with three decimals and its unit.
constexpr int kMinimumFieldWidth = 72;
/// Room a line edit keeps on each side of its text, and what its cursor after the last character
/// needs beside it (with a pixel for the rounding of the text's width).
constexpr int kTextSideMargin = 2;
constexpr int kCursorRoom = 2;
/// Integer digits a sample is given at most: beyond them a double has no decimals left to show.
constexpr int kMaxSampleDigits = 15;
/// The text a value takes when no pattern is asked for.
const QString kPlainPattern = QStringLiteral("%1");

/// Two values the field treats as the same, as Qt's fuzzy comparison does (shifted by one, so
/// that values near zero compare sensibly).
bool sameFieldValue(double a, double b)
{
    return qFuzzyCompare(a + 1, b + 1);
}

/// Integer digits of `magnitude` (at least one).
int integerDigits(double magnitude)
{
    int digits = 1;
    for (double limit = 10; limit <= magnitude && digits < kMaxSampleDigits; limit *= 10)
        ++digits;
    return digits;
}

/// The value whose text is widest among those of `bound`'s order of magnitude, in the field's
/// terms (points for a length): of its sign, every integer digit and every decimal a nine; for
/// picas, nines of whole picas and the widest rest, 11 points and nine decimals.
double widestSample(double bound, core::Unit unit, bool length, int decimals)
{
    const double smallest = std::pow(10.0, -decimals);
    const double sign = bound < 0 ? -1 : 1;
    if (length && unit == core::Unit::pica) {
        const double pica = core::toPoints(1, unit);
        const double nines = std::pow(10.0, integerDigits(std::abs(bound) / pica)) - 1;
        return sign * (nines * pica + pica - smallest);
    }
    const double perUnit = length ? core::toPoints(1, unit) : 1;
    const double nines = std::pow(10.0, integerDigits(std::abs(bound) / perUnit)) - smallest;
    return sign * nines * perUnit;
}

} // namespace

CanvasValueField::CanvasValueField(Kind kind, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    setMinimumWidth(kMinimumFieldWidth);
    showValue();
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

QString CanvasValueField::displayText(double value) const
{
    return displayText(value, kPlainPattern);
}

QString CanvasValueField::displayText(double value, const QString& pattern) const
{
    QString text = pattern.arg(valueText(value, m_decimals));
    if (!hasShownRange())
        return text;
    const int room = textAdvance(widestText());
    for (int decimals = m_decimals - 1; decimals >= 0 && textAdvance(text) > room; --decimals)
        text = pattern.arg(valueText(value, decimals));
    return text;
}

void CanvasValueField::setValue(double value)
{
    m_value = value;
    showValue();
}

void CanvasValueField::setUnit(core::Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    fitWidth();
    showValue();
}

void CanvasValueField::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    fitWidth();
    showValue();
}

void CanvasValueField::setDecimals(int decimals)
{
    m_decimals = decimals;
    fitWidth();
    showValue();
}

void CanvasValueField::setShownRange(double lowest, double highest)
{
    m_shownLowest = std::min(lowest, highest);
    m_shownHighest = std::max(lowest, highest);
    fitWidth();
    showValue();
}

bool CanvasValueField::commit()
{
    QString typed = text().trimmed();
    if (typed == displayText(m_value))
        return true;
    bool ok = false;
    double read = m_value;
    if (m_kind == Number) {
        if (!m_suffix.isEmpty() && typed.endsWith(m_suffix))
            typed = typed.chopped(m_suffix.size()).trimmed();
        read = core::parseNumber(typed, m_value, &ok);
    } else {
        read = core::parseLength(typed, m_unit, m_value, &ok);
    }
    // A product of long numbers can overflow; such a value would be stored as it is.
    if (!ok || !std::isfinite(read)) {
        showValue();
        return false;
    }
    const double old = m_value;
    m_value = read;
    showValue();
    if (!sameFieldValue(read, old))
        Q_EMIT valueEdited(read);
    return true;
}

QSize CanvasValueField::sizeHint() const
{
    const QSize line = QLineEdit::sizeHint();
    if (!hasShownRange())
        return line;
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int contentWidth = textAdvance(widestText()) + 2 * kTextSideMargin + kCursorRoom + text.left()
        + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contentWidth, line.height()), this);
    return QSize(framed.width(), line.height());
}

void CanvasValueField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitWidth();
        showValue();
    }
}

void CanvasValueField::showValue()
{
    const QString shown = displayText(m_value);
    if (text() != shown)
        setText(shown);
}

void CanvasValueField::fitWidth()
{
    if (!hasShownRange())
        return;
    const int width = sizeHint().width();
    if (minimumWidth() != width || maximumWidth() != width)
        setFixedWidth(width);
}

QString CanvasValueField::valueText(double value, int decimals) const
{
    if (m_kind == Length)
        return core::formatLength(value, m_unit, decimals);
    return core::formatNumber(value, decimals) + m_suffix;
}

QString CanvasValueField::widestText() const
{
    const bool length = m_kind == Length;
    const QString lowest = valueText(widestSample(m_shownLowest, m_unit, length, m_decimals), m_decimals);
    const QString highest = valueText(widestSample(m_shownHighest, m_unit, length, m_decimals), m_decimals);
    return textAdvance(lowest) >= textAdvance(highest) ? lowest : highest;
}

int CanvasValueField::textAdvance(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

} // namespace qv::ui
