#pragma once

// A one-line file-name template with placeholders such as {name} shown as chips.

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextObjectInterface>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QTextEdit;
class QToolButton;

namespace qv::ui {

/// One placeholder of a template: the text between the braces, the chip's label and the value
/// the example line shows for it.
struct TemplateToken
{
    QString key;
    QString label;
    QString example;
};

/// The text object type of a token chip in the editor's document.
inline constexpr int kTokenObjectType = QTextFormat::UserObject + 1;

/// The character format of a chip for `key` labelled `label`.
QTextCharFormat makeTokenFormat(const QString& key, const QString& label);

/// Measures and paints the token chips inside the editor's document.
class TokenObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

/// Edits a file-name template: typed or pasted placeholders of known tokens become chips, the
/// Insert menu adds one at the cursor, and a dimmed line shows an example of the name. The
/// template stays plain text with braces and one line. It is the text of a file name, not a
/// path: an owner that names a file with it strips path separators and ".." from the result.
class TokenEdit : public QWidget
{
    Q_OBJECT

public:
    /// An empty template without tokens.
    explicit TokenEdit(QWidget* parent = nullptr);

    /// The known tokens; the Insert menu offers one entry per token. The template is rebuilt
    /// so that newly known placeholders become chips (no signal).
    void setTokens(const QList<TemplateToken>& tokens);
    QList<TemplateToken> tokens() const { return m_tokens; }
    /// The owner's silent setter of the template.
    void setTemplateText(const QString& text);
    /// The template of the document, placeholders in braces.
    QString templateText() const;
    /// What makes the example line from the template; empty for the tokens' own examples.
    void setExampleFunction(std::function<QString(const QString&)> function);
    /// The example of the current template.
    QString exampleText() const;
    /// The token of `key`, or null.
    const TemplateToken* findToken(const QString& key) const;

    QTextEdit* textEdit() const { return m_textEdit; }
    QToolButton* insertButton() const { return m_insertButton; }
    QMenu* insertMenu() const { return m_insertMenu; }
    QLabel* exampleLabel() const { return m_exampleLabel; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    /// The user changed the template.
    void templateChanged(const QString& templateText);

private:
    void updateExample();
    void rebuildFromTemplate(const QString& text);
    void onContentsChanged();
    void fillInsertMenu();

    QList<TemplateToken> m_tokens;
    QTextEdit* m_textEdit = nullptr;
    QToolButton* m_insertButton = nullptr;
    QMenu* m_insertMenu = nullptr;
    QLabel* m_exampleLabel = nullptr;
    std::function<QString(const QString&)> m_exampleFunction;
    QString m_currentTemplate;
    bool m_updating = false;
};

} // namespace qv::ui
