/*
 * Offers font families in an editable combo box whose rows show the name and a sample set in that
 * font. A choice arrives either from the list through handleActivated or from typed text through
 * handleReturn; both store it in m_currentFamily and then emit familyChosen. setFamilies and
 * setCurrentFamily work the other way and show a state with signals blocked. m_currentFamily is
 * the last accepted family, to which the text returns when what was typed matches nothing.
 */
#include "ui/panels/text/TextFontCombo.h"

#include "ui/widgets/theme/Theme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr int kMinimumNameCharacters = 8;
constexpr int kVisibleItems = 18;
constexpr int kCompleterVisibleItems = 14;
constexpr int kListMinimumWidth = 260;
constexpr int kSamplePixelSize = 15;
constexpr int kRowInset = 6;
constexpr int kSeparatorInset = 4;
constexpr int kMinimumNameWidth = 60;
constexpr int kNameWidthPercent = 58;
const QSize kSeparatorSize(120, 5);
const QSize kRowSize(220, 24);

// QComboBox::insertSeparator marks its row with this description, which is how a separator is told
// from a family.
bool isSeparatorRow(const QModelIndex& index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

} // namespace

// Fonts are made on first use and kept by family, so repainting does not build them again. The
// reference points into the hash and may become invalid with the next insertion, so it has to be
// used at once.
const QFont& TextFontDelegate::sampleFont(const QString& family) const
{
    if (!m_fontCache)
        m_fontCache = std::make_shared<QHash<QString, QFont>>();
    auto found = m_fontCache->find(family);
    if (found == m_fontCache->end()) {
        QFont font(family);
        font.setPixelSize(kSamplePixelSize);
        found = m_fontCache->insert(family, font);
    }
    return *found;
}

QSize TextFontDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return isSeparatorRow(index) ? kSeparatorSize : kRowSize;
}

void TextFontDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect row = option.rect;
    painter->save();
    if (isSeparatorRow(index)) {
        painter->fillRect(QRect(row.left() + kSeparatorInset, row.center().y(), row.width() - 2 * kSeparatorInset, 1),
            Theme::color(ColorRole::Border));
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    if (selected)
        painter->fillRect(row, Theme::color(ColorRole::Selection));
    const QColor nameColor = !enabled ? Theme::color(ColorRole::TextDisabled)
        : selected                    ? Theme::color(ColorRole::SelectionText)
                                      : Theme::color(ColorRole::Text);
    const QRect inner = row.adjusted(kRowInset, 0, -kRowInset, 0);
    // In a row 220 wide starting at 0, the inner width is 208 and the name gets 208 * 58 / 100 =
    // 120 pixels, 6 to 125. The sample then runs from 132 to 213, 82 pixels wide.
    const QRect nameArea(inner.left(), inner.top(), std::max(kMinimumNameWidth, inner.width() * kNameWidthPercent / 100),
        inner.height());
    const QString family = index.data(Qt::DisplayRole).toString();
    painter->setFont(Theme::uiFont());
    painter->setPen(nameColor);
    painter->drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(family, Qt::ElideRight, nameArea.width()));
    const QRect sampleArea(nameArea.right() + 1 + kRowInset, inner.top(), inner.right() - nameArea.right() - kRowInset,
        inner.height());
    if (sampleArea.width() > 0) {
        // The sample is not elided like the name, so clipping keeps a wide font inside its area;
        // the restore below lifts the clip.
        painter->setClipRect(sampleArea);
        painter->setFont(sampleFont(family));
        painter->setPen(Theme::color(selected ? ColorRole::SelectionText : ColorRole::TextDim));
        painter->drawText(sampleArea, Qt::AlignLeft | Qt::AlignVCenter, tr("Sample"));
    }
    painter->restore();
}

TextFontCombo::TextFontCombo(QWidget* parent)
    : QComboBox(parent)
    , m_delegate(new TextFontDelegate(this))
    , m_model(new QStringListModel(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kMinimumNameCharacters);
    setMaxVisibleItems(kVisibleItems);
    setItemDelegate(m_delegate);
    // Separators are 5 pixels high and family rows 24, so the view must not take one height for
    // all rows.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(false);
    view()->setMinimumWidth(kListMinimumWidth);

    // Completion uses a model of its own that holds the families alone; the items of the combo box
    // would add the recent ones a second time and the separator.
    auto* completer = new QCompleter(m_model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(kCompleterVisibleItems);
    // The popup is a separate view, which the delegate set on the combo box does not reach.
    completer->popup()->setItemDelegate(new TextFontDelegate(completer->popup()));
    completer->popup()->setMinimumWidth(kListMinimumWidth);
    setCompleter(completer);

    connect(this, &QComboBox::activated, this, &TextFontCombo::handleActivated);
    // Return is taken before the line edit reports it: the combo box would otherwise pick an
    // exact name itself as well, and the choice would be reported twice.
    lineEdit()->installEventFilter(this);
}

bool TextFontCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            handleReturn();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TextFontCombo::setFamilies(const QStringList& recent, const QStringList& families)
{
    if (recent == m_recentFamilies && families == m_families)
        return;
    m_recentFamilies = recent;
    m_families = families;
    // Clearing and filling change the current index; the blocker keeps that from looking like a
    // choice.
    const QSignalBlocker blocker(this);
    clear();
    if (!recent.isEmpty()) {
        addItems(recent);
        insertSeparator(count());
    }
    addItems(families);
    m_model->setStringList(families);
    // Clearing also emptied the edit text, so the current family is put back.
    showFamily(m_currentFamily);
}

void TextFontCombo::setCurrentFamily(const std::optional<QString>& family)
{
    const QString text = family.value_or(QString());
    const QLineEdit* edit = lineEdit();
    // The user is typing: a refresh reporting the same family must not take the text away.
    if (edit->hasFocus() && edit->isModified() && text == m_currentFamily)
        return;
    m_currentFamily = text;
    showFamily(text);
    lineEdit()->setCursorPosition(0);
}

// Tries an exact match, then a prefix, then any position, ignoring case. With "Alpha Mono", "Mono"
// and "Mono Wide", " mono " gives "Mono", "mono w" gives "Mono Wide" and "pha" gives "Alpha Mono";
// no match gives an empty string.
QString TextFontCombo::resolveTypedFamily(const QString& typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const auto exact = std::find_if(m_families.cbegin(), m_families.cend(),
        [&](const QString& family) { return family.compare(text, Qt::CaseInsensitive) == 0; });
    if (exact != m_families.cend())
        return *exact;
    for (const QString& family : m_families) {
        if (family.startsWith(text, Qt::CaseInsensitive))
            return family;
    }
    for (const QString& family : m_families) {
        if (family.contains(text, Qt::CaseInsensitive))
            return family;
    }
    return {};
}

void TextFontCombo::handleActivated(int index)
{
    const QString family = itemText(index);
    // A separator has no text and is not a choice.
    if (family.isEmpty())
        return;
    m_currentFamily = family;
    Q_EMIT familyChosen(family);
}

void TextFontCombo::handleReturn()
{
    const QAbstractItemView* popup = completer() ? completer()->popup() : nullptr;
    // A highlighted completion is left to the completer; resolving the typed text here could name
    // another family.
    if (popup && popup->isVisible() && popup->currentIndex().isValid())
        return;
    const QString family = resolveTypedFamily(lineEdit()->text());
    if (family.isEmpty()) {
        // Shown directly: setCurrentFamily leaves alone what the user is typing.
        showFamily(m_currentFamily);
        lineEdit()->setCursorPosition(0);
        return;
    }
    // The text and m_currentFamily are settled before the signal, so a slot that calls
    // setCurrentFamily finds the choice in place and the text no longer marked as modified.
    showFamily(family);
    m_currentFamily = family;
    Q_EMIT familyChosen(family);
}

void TextFontCombo::showFamily(const QString& family)
{
    const QSignalBlocker blocker(this);
    // The first match wins, so a recent family selects its row above the separator. An empty or
    // unknown family gives -1, no current row.
    int found = -1;
    for (int i = 0; !family.isEmpty() && i < count(); ++i) {
        if (itemText(i).compare(family, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    setCurrentIndex(found);
    // Set after the index, because setCurrentIndex rewrites the edit text; this way a family
    // missing from the list is still shown.
    setEditText(family);
    lineEdit()->setModified(false);
}

} // namespace qv::ui
