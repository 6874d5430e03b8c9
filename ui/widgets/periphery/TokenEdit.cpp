/*
 * Edits a one-line template in a QTextEdit where each placeholder chip is one object character
 * whose format carries its key and label. templateText turns the document into text with braces,
 * and rebuildFromTemplate goes the other way. User edits arrive in onContentsChanged, which turns
 * typed placeholders into chips, refreshes the example and emits templateChanged. m_updating mutes
 * that path during a rebuild, and m_currentTemplate holds the last known text for comparison.
 */
#include "ui/widgets/periphery/TokenEdit.h"

#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace qv::ui {

namespace {
// Qt lays out this character through the registered object handler when its format has an object
// type.
constexpr QChar kTokenChipCharacter(0xFFFC);
constexpr int kTokenKeyProperty = QTextFormat::UserProperty + 1;
constexpr int kTokenLabelProperty = QTextFormat::UserProperty + 2;
// The chip's padding around its label, and the editor's room around one line.
constexpr double kTokenChipPadding = 14;
constexpr int kTokenEditExtraHeight = 14;

const QRegularExpression& tokenPattern()
{
    // A key cannot contain braces: "{a{b}" matches just "{b}". "{}" matches with an empty key.
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}]*)\\}"));
    return pattern;
}
} // namespace

QTextCharFormat makeTokenFormat(const QString& key, const QString& label)
{
    QTextCharFormat format;
    format.setObjectType(kTokenObjectType);
    // The key is what templateText writes back; the label is used only to measure and draw the
    // chip.
    format.setProperty(kTokenKeyProperty, key);
    format.setProperty(kTokenLabelProperty, label);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    return format;
}

QSizeF TokenObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    // Must be the font drawObject paints with, or the label would not fit the measured chip.
    const QFontMetricsF metrics(Theme::uiFont());
    return {metrics.horizontalAdvance(format.property(kTokenLabelProperty).toString()) + kTokenChipPadding,
            metrics.height() + 2};
}

void TokenObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    // The painter belongs to the document layout, which goes on drawing text with it, so its state
    // is restored.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::color(ColorRole::Selection));
    // Drawn narrower than its box, so neighbouring chips keep a visible gap.
    painter->drawRoundedRect(rect.adjusted(1, 0.5, -1, -0.5), 3, 3);
    painter->setFont(Theme::uiFont());
    painter->setPen(Theme::color(ColorRole::SelectionText));
    painter->drawText(rect, Qt::AlignCenter, format.property(kTokenLabelProperty).toString());
    painter->restore();
}

TokenEdit::TokenEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    layout->addLayout(row, 0);

    m_textEdit = new QTextEdit(this);
    // Pasted text comes in without formatting, so foreign fonts and colours stay out of the
    // template.
    m_textEdit->setAcceptRichText(false);
    m_textEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setTabChangesFocus(true);
    m_textEdit->setFont(Theme::uiFont());
    m_textEdit->document()->setDocumentMargin(3);
    m_textEdit->setFixedHeight(QFontMetrics(Theme::uiFont()).height() + kTokenEditExtraHeight);
    m_textEdit->setAccessibleName(tr("File name template"));
    m_textEdit->installEventFilter(this);
    // The handler is a child of this widget and is registered before the first chip can be
    // inserted.
    m_textEdit->document()->documentLayout()->registerHandler(kTokenObjectType, new TokenObject(this));
    row->addWidget(m_textEdit, 1);

    m_insertButton = new QToolButton(this);
    m_insertButton->setIcon(Theme::icon(QStringLiteral("plus")));
    m_insertButton->setText(tr("Insert"));
    m_insertButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_insertButton->setPopupMode(QToolButton::InstantPopup);
    m_insertButton->setToolTip(tr("Insert a token at the cursor"));
    m_insertMenu = new QMenu(m_insertButton);
    m_insertButton->setMenu(m_insertMenu);
    row->addWidget(m_insertButton, 0);

    m_exampleLabel = new QLabel(this);
    m_exampleLabel->setProperty("dim", true);
    m_exampleLabel->setTextFormat(Qt::PlainText);
    m_exampleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_exampleLabel, 0);

    connect(m_textEdit->document(), &QTextDocument::contentsChanged, this, &TokenEdit::onContentsChanged);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, [this] {
        // Text typed next to a chip must not take the chip's format.
        if (m_textEdit->currentCharFormat().objectType() == kTokenObjectType)
            m_textEdit->setCurrentCharFormat(QTextCharFormat());
    });
    // Chip colours are looked up at paint time, so a repaint is enough after a theme change. The
    // viewport is the widget that shows the document.
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, m_textEdit->viewport(),
            qOverload<>(&QWidget::update));
    // One line and its example: extra height would only open a gap between them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateExample();
}

void TokenEdit::setTokens(const QList<TemplateToken>& tokens)
{
    m_tokens = tokens;
    fillInsertMenu();
    // templateText() reads the old document before the rebuild clears it. Chips are then looked up
    // in the new token list, so changed labels appear too.
    rebuildFromTemplate(templateText());
    updateExample();
}

void TokenEdit::fillInsertMenu()
{
    m_insertMenu->clear();
    for (const TemplateToken& token : std::as_const(m_tokens)) {
        const QString key = token.key;
        const QString label = token.label.isEmpty() ? token.key : token.label;
        // Key and label are captured as copies, because m_tokens may be replaced while the action
        // exists. The insertion goes through onContentsChanged like typing, so it emits
        // templateChanged.
        m_insertMenu->addAction(label, this, [this, key, label] {
            m_textEdit->textCursor().insertText(QString(kTokenChipCharacter), makeTokenFormat(key, label));
            m_textEdit->setCurrentCharFormat(QTextCharFormat());
        });
    }
}

void TokenEdit::setTemplateText(const QString& text)
{
    rebuildFromTemplate(text);
    updateExample();
}

void TokenEdit::setExampleFunction(std::function<QString(const QString&)> function)
{
    m_exampleFunction = std::move(function);
    updateExample();
}

const TemplateToken* TokenEdit::findToken(const QString& key) const
{
    for (const TemplateToken& token : m_tokens)
        if (token.key == key)
            return &token;
    return nullptr;
}

QString TokenEdit::templateText() const
{
    QString text;
    // Blocks are joined without a separator, so a pasted line break vanishes: "a", break, "b"
    // gives "ab".
    for (QTextBlock block = m_textEdit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != kTokenObjectType) {
                text += fragment.text();
                continue;
            }
            const QString key = format.property(kTokenKeyProperty).toString();
            // Equal chips side by side share one fragment, so the key is written once per object
            // character: two chips of "name" give "{name}{name}". Other characters that took the
            // chip's format are kept as text.
            for (const QChar c : fragment.text())
                text += c == kTokenChipCharacter ? QLatin1Char('{') + key + QLatin1Char('}') : QString(c);
        }
    }
    return text;
}

QString TokenEdit::exampleText() const
{
    const QString text = templateText();
    // The owner's function replaces the substitution below completely.
    if (m_exampleFunction)
        return m_exampleFunction(text);
    QString example;
    qsizetype last = 0;
    for (auto it = tokenPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        example += QStringView(text).mid(last, match.capturedStart() - last);
        const TemplateToken* token = findToken(match.captured(1));
        // With the example "cat" for "name", "img_{name}_{x}" becomes "img_cat_{x}" if "x" is
        // unknown; an unknown placeholder stays in its braces.
        example += token ? token->example : match.captured(0);
        last = match.capturedEnd();
    }
    example += QStringView(text).mid(last);
    return example;
}

void TokenEdit::updateExample()
{
    const QString example = exampleText();
    m_exampleLabel->setText(example.isEmpty() ? tr("Example: (empty)") : tr("Example: %1").arg(example));
}

void TokenEdit::rebuildFromTemplate(const QString& text)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_textEdit->clear();
    QTextCursor cursor(m_textEdit->document());
    cursor.movePosition(QTextCursor::Start);
    qsizetype last = 0;
    for (auto it = tokenPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The explicit empty format keeps text after a chip from inheriting the chip's format.
        cursor.insertText(text.mid(last, match.capturedStart() - last), QTextCharFormat());
        const QString key = match.captured(1);
        const TemplateToken* token = findToken(key);
        // A placeholder with an unknown key becomes a chip as well, labelled with the key itself.
        const QString label = token && !token->label.isEmpty() ? token->label : key;
        cursor.insertText(QString(kTokenChipCharacter), makeTokenFormat(key, label));
        last = match.capturedEnd();
    }
    cursor.insertText(text.mid(last), QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    m_textEdit->setTextCursor(cursor);
    m_textEdit->setCurrentCharFormat(QTextCharFormat());
    // Recorded here so the next user edit is compared with this state and the rebuild itself is
    // not reported.
    m_currentTemplate = templateText();
    m_updating = wasUpdating;
}

void TokenEdit::onContentsChanged()
{
    if (m_updating)
        return;
    // Read first, because rebuildFromTemplate overwrites m_currentTemplate.
    const QString old = m_currentTemplate;
    QString text = templateText();
    bool namesKnownToken = false;
    // In the plain text existing chips are object characters, so only braces typed or pasted as
    // text match. An unknown name does not trigger a rebuild by itself.
    for (auto it = tokenPattern().globalMatch(m_textEdit->toPlainText()); it.hasNext() && !namesKnownToken;)
        namesKnownToken = findToken(it.next().captured(1)) != nullptr;
    QTextDocument* document = m_textEdit->document();
    if (document->blockCount() > 1 || namesKnownToken) {
        const int position = m_textEdit->textCursor().position();
        const int countBefore = document->characterCount();
        rebuildFromTemplate(text);
        text = templateText();
        QTextCursor cursor(document);
        // The caret is kept by its distance from the end, because the replaced text lies before
        // it. characterCount includes the final block separator: "{name}.png" has 11, and a caret
        // at 6 has 4 characters after it. After the rebuild the count is 6, so the caret goes to 6
        // - 1 - 4 = 1, just behind the chip.
        const int after = std::max(0, countBefore - position - 1);
        cursor.setPosition(std::clamp(document->characterCount() - 1 - after, 0, document->characterCount() - 1));
        m_textEdit->setTextCursor(cursor);
    }
    m_currentTemplate = text;
    // contentsChanged also fires for changes of format alone, which leave the template as it was.
    if (text != old) {
        updateExample();
        Q_EMIT templateChanged(text);
    }
}

bool TokenEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Swallows the key so no second line starts; pasted breaks are removed in
        // onContentsChanged.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qv::ui
