/*
 * Keeps an ordered keyword list and mirrors it as chip widgets that flow in front of a line edit.
 * Typed, pasted and completed text goes through addTags to appendTags, which cleans, deduplicates
 * and caps it; rebuildChips then recreates the chips from m_tags. setTags takes the same path
 * without a signal. While m_updating is set, text written to the line edit by the code is not
 * parsed as if the user had typed it.
 */
#include "ui/widgets/periphery/TagEdit.h"

#include "ui/widgets/periphery/FlowLayout.h"
#include "ui/widgets/theme/Theme.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStringListModel>

#include <functional>

namespace qv::ui {

namespace {
constexpr int kTagChipHeight = 20;
// Wider text is elided when painted, so one long keyword cannot claim a whole row.
constexpr int kTagChipTextLimit = 180;
// The chip's room around its text: 6 before it, the close glyph and its margins after it.
constexpr int kTagChipExtra = 27;
constexpr int kTagCloseSide = 14;
// Extends the clickable area of the close glyph on each side; hovering still uses the bare glyph
// rectangle.
constexpr int kTagCloseGrab = 2;
constexpr int kTagEditMinimumHeight = 26;

const QRegularExpression& tagSeparators()
{
    static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
    return separators;
}

/// One keyword with its close glyph.
class TagChip : public QWidget
{
public:
    TagChip(const QString& tag, std::function<void()> remove, QWidget* parent)
        : QWidget(parent)
        , removeCallback(std::move(remove))
        , text(tag)
    {
    }

    QSize sizeHint() const override
    {
        // Text 50 wide gives a chip of 77, text 400 wide gives 180 + 27 = 207. paintEvent leaves
        // width - 25 for the text, so 77 leaves 52 and nothing is elided at the hinted size.
        return {std::min(QFontMetrics(Theme::uiFont()).horizontalAdvance(text), kTagChipTextLimit) + kTagChipExtra,
                kTagChipHeight};
    }
    QSize minimumSizeHint() const override { return {38, kTagChipHeight}; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QRect grab = closeRect().adjusted(-kTagCloseGrab, -kTagCloseGrab, kTagCloseGrab, kTagCloseGrab);
        // The callback ends in rebuildChips, which hides this chip and calls deleteLater. The
        // object lives on until control returns to the event loop, so the handler can still
        // finish.
        if (event->button() == Qt::LeftButton && grab.contains(event->position().toPoint()) && removeCallback)
            removeCallback();
        // Accepting keeps the press from reaching TagEdit::mousePressEvent, which would move the
        // focus to the line edit.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const bool over = closeRect().contains(event->position().toPoint());
        if (over != closeHovered) {
            closeHovered = over;
            update();
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && removeCallback) {
            removeCallback();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        closeHovered = false;
        update();
        QWidget::leaveEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::color(hasFocus() ? ColorRole::Accent : ColorRole::BorderLight), 1));
        painter.setBrush(Theme::color(underMouse() ? ColorRole::Hover : ColorRole::PanelHeader));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setFont(Theme::uiFont());
        painter.setPen(Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled));
        const QRect textBox(6, 0, width() - 25, height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textBox.width()));
        Theme::paintIcon(&painter, QRectF(closeRect()).adjusted(2, 2, -2, -2), QStringLiteral("close"),
                         Theme::color(closeHovered ? ColorRole::TextBright : ColorRole::TextDim));
    }

private:
    // Measured from the right edge: in a chip 77 by 20 the glyph box starts at x 60, y 3 and ends
    // 3 before the edge.
    QRect closeRect() const { return {width() - 17, (height() - kTagCloseSide) / 2, kTagCloseSide, kTagCloseSide}; }

    std::function<void()> removeCallback;
    QString text;
    bool closeHovered = false;
};
} // namespace

TagEdit::TagEdit(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new FlowLayout(this, 3, 4, 3);
    m_layout->setLastItemFills(true);
    m_lineEdit = new QLineEdit(this);
    // The line edit has no frame or background of its own, because TagEdit::paintEvent draws one
    // field around chips and text together.
    m_lineEdit->setFrame(false);
    m_lineEdit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    m_lineEdit->setMinimumWidth(64);
    m_lineEdit->setFixedHeight(kTagChipHeight);
    m_lineEdit->installEventFilter(this);
    m_lineEdit->setAccessibleName(tr("Add keyword"));
    m_layout->addWidget(m_lineEdit);
    setFocusProxy(m_lineEdit);
    setMouseTracking(true);

    m_suggestionModel = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestionModel, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setFilterMode(Qt::MatchContains);
    m_lineEdit->setCompleter(m_completer);

    connect(m_lineEdit, &QLineEdit::textChanged, this, &TagEdit::onTextChanged);
    // textEdited fires for user input only, whereas textChanged also fires for setText.
    // Suggestions thus follow typing alone, and onTextChanged needs the m_updating guard.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &TagEdit::updateSuggestions);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &TagEdit::commitText);
    // QLineEdit also writes the chosen completion into its text on activation. The queued call
    // runs after that, so the line text set by addTags is the one that remains.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &TagEdit::addTags,
            Qt::QueuedConnection);

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Theme::updateOnChange(this);
}

void TagEdit::setTags(const QStringList& tags)
{
    m_tags.clear();
    QString leftover;
    // Joining with a line break reuses the separator split, so an entry "a, b" becomes two
    // keywords. What the caps refuse is discarded here instead of going to the line edit.
    appendTags(tags.join(QLatin1Char('\n')), &leftover);
    rebuildChips();
}

void TagEdit::setSuggestionFunction(std::function<QStringList(const QString&)> function)
{
    m_suggestionFunction = std::move(function);
}

QStringList TagEdit::appendTags(const QString& text, QString* leftover)
{
    QStringList kept;
    QStringList refused;
    for (const QString& part : text.split(tagSeparators(), Qt::SkipEmptyParts)) {
        const QString tag = part.simplified();
        // Compared with both the stored keywords and those of this call. With "Sea" stored, "sea,
        // Blue  sky; blue sky" keeps just "Blue sky": simplified() collapses the double space, and
        // the other two are duplicates.
        if (tag.isEmpty() || m_tags.contains(tag, Qt::CaseInsensitive) || kept.contains(tag, Qt::CaseInsensitive))
            continue;
        // Duplicates are gone by now and use up no room. With 498 keywords stored, five new ones
        // give two kept and three refused.
        if (kept.size() >= kMaxTagsPerAddition || m_tags.size() + kept.size() >= kMaxTags)
            refused.append(tag);
        else
            kept.append(tag);
    }
    m_tags += kept;
    *leftover = refused.join(QStringLiteral(", "));
    return kept;
}

void TagEdit::setLineText(const QString& text)
{
    // Restores the earlier value instead of false, so a nested call does not lift the guard of an
    // outer one.
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_lineEdit->setText(text);
    m_updating = wasUpdating;
}

void TagEdit::addTags(const QString& text)
{
    QString leftover;
    const QStringList kept = appendTags(text, &leftover);
    // Done even when nothing was kept, so a typed duplicate disappears from the line.
    setLineText(leftover);
    m_suggestionModel->setStringList({});
    if (kept.isEmpty())
        return;
    rebuildChips();
    // Emitted last, so slots see the new list and chips.
    Q_EMIT tagsAdded(kept);
}

void TagEdit::removeTag(const QString& tag)
{
    const qsizetype index = m_tags.indexOf(tag);
    if (index < 0)
        return;
    const QString removed = m_tags.takeAt(index);
    rebuildChips();
    // The focus may have been on the chip that is going away; the line edit takes it, so typing
    // can continue.
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    Q_EMIT tagRemoved(removed);
}

void TagEdit::rebuildChips()
{
    // Old chips are hidden at once because their deletion is deferred and they would otherwise
    // stay visible.
    for (QWidget* chip : std::as_const(m_chips)) {
        m_layout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    // Taken out and added again after the chips, because the layout stretches its last item over
    // the rest of the row.
    m_layout->removeWidget(m_lineEdit);
    QWidget* previous = nullptr;
    for (const QString& tag : std::as_const(m_tags)) {
        // The keyword is captured by value, so the callback does not depend on m_tags, which
        // changes later.
        auto* chip = new TagChip(tag, [this, tag] { removeTag(tag); }, this);
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setAttribute(Qt::WA_Hover);
        chip->setAccessibleName(tag);
        chip->setToolTip(tag);
        Theme::updateOnChange(chip);
        chip->setMouseTracking(true);
        m_layout->addWidget(chip);
        // A child created after its parent was shown stays hidden until it is shown explicitly.
        chip->show();
        m_chips.append(chip);
        // Chains the Tab order from chip to chip and finally to the line edit.
        if (previous)
            setTabOrder(previous, chip);
        previous = chip;
    }
    m_layout->addWidget(m_lineEdit);
    if (previous)
        setTabOrder(previous, m_lineEdit);
    m_layout->invalidate();
    updateGeometry();
    update();
}

void TagEdit::onTextChanged(const QString& text)
{
    if (m_updating)
        return;
    const qsizetype separator = text.lastIndexOf(tagSeparators());
    if (separator < 0)
        return;
    // Taken before addTags, which overwrites the line. For "red, green, bl" the last separator is
    // at 10: "red, green" is added and "bl" stays for further typing. If the caps refuse "green",
    // the line becomes "green, bl".
    const QString rest = text.mid(separator + 1).trimmed();
    addTags(text.left(separator));
    const QString leftover = m_lineEdit->text();
    if (!rest.isEmpty())
        setLineText(leftover.isEmpty() ? rest : leftover + QStringLiteral(", ") + rest);
}

void TagEdit::commitText()
{
    if (m_lineEdit->text().trimmed().isEmpty()) {
        // Blank input adds nothing, but its spaces are cleared.
        if (!m_lineEdit->text().isEmpty())
            setLineText(QString());
        return;
    }
    addTags(m_lineEdit->text());
}

void TagEdit::updateSuggestions(const QString& text)
{
    if (!m_suggestionFunction)
        return;
    const QString typed = text.trimmed();
    m_suggestionModel->setStringList(typed.isEmpty() ? QStringList() : m_suggestionFunction(typed));
}

bool TagEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace &&
            m_lineEdit->text().isEmpty() && !m_tags.isEmpty()) {
            // Passes a copy, since a reference to the last element would not outlive its removal
            // from the list.
            removeTag(QString(m_tags.last()));
            return true;
        }
        // The frame colour in paintEvent depends on the line edit's focus, and this widget gets no
        // focus event of its own for it.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    return QObject::eventFilter(watched, event);
}

QSize TagEdit::sizeHint() const
{
    // The height depends on how the chips wrap, so it is computed for the current width, but for
    // no less than 160.
    return {160, heightForWidth(std::max(width(), 160))};
}

QSize TagEdit::minimumSizeHint() const
{
    return {96, kTagEditMinimumHeight};
}

int TagEdit::heightForWidth(int width) const
{
    return std::max(m_layout->heightForWidth(width), kTagEditMinimumHeight);
}

void TagEdit::mousePressEvent(QMouseEvent* event)
{
    m_lineEdit->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TagEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(m_lineEdit->hasFocus() ? ColorRole::Accent : ColorRole::BorderLight), 1));
    painter.setBrush(Theme::color(ColorRole::Input));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

} // namespace qv::ui
