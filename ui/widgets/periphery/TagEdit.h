#pragma once

// Keywords edited as chips that wrap over rows, followed by a line edit for new ones.

#include <QStringList>
#include <QWidget>

#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace qv::ui {

class FlowLayout;

/// Keywords as chips with a close glyph, then a borderless line edit: a comma, semicolon or line
/// break, Return or a suggestion adds the typed keywords (duplicates compared without case are
/// dropped); Backspace in the empty line edit removes the last one. One addition takes at most
/// kMaxTagsPerAddition keywords and the editor holds at most kMaxTags; the rest stays in the line
/// edit, so a pasted list of thousands of words neither stalls nor builds thousands of chips.
class TagEdit : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTagsPerAddition = 500;
    static constexpr int kMaxTags = 500;

    /// An editor without keywords.
    explicit TagEdit(QWidget* parent = nullptr);

    QStringList tags() const { return m_tags; }
    /// The owner's silent setter: cleaned and capped like an addition, no signal.
    void setTags(const QStringList& tags);
    /// What offers suggestions for the trimmed typed text; empty for none.
    void setSuggestionFunction(std::function<QStringList(const QString&)> function);
    /// Adds the keywords of `text` (split at commas, semicolons and line breaks); the line edit
    /// keeps what the caps left over.
    void addTags(const QString& text);
    /// Removes the first keyword equal to `tag` (case-sensitive).
    void removeTag(const QString& tag);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QCompleter* completer() const { return m_completer; }
    /// The chip widgets, in the order of the keywords.
    QList<QWidget*> chips() const { return m_chips; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    /// The keywords one addition appended, in order.
    void tagsAdded(const QStringList& tags);
    void tagRemoved(const QString& tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Appends the new keywords of `text` within the caps; returns them and, in `leftover`,
    /// the parts the caps refused, joined with ", ".
    QStringList appendTags(const QString& text, QString* leftover);
    void setLineText(const QString& text);
    void rebuildChips();
    void onTextChanged(const QString& text);
    void commitText();
    void updateSuggestions(const QString& text);

    QStringList m_tags;
    QList<QWidget*> m_chips;
    FlowLayout* m_layout = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestionModel = nullptr;
    std::function<QStringList(const QString&)> m_suggestionFunction;
    bool m_updating = false;
};

} // namespace qv::ui
