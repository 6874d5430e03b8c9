#pragma once

// The editable font family chooser of the text panels, with completion and font samples.

#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class QStringListModel;

namespace qv::ui {

/// Draws a family row as its name and the word "Sample" in that family; separators as a line.
class TextFontDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    /// The sample font of a family (15 px), made on first use and kept.
    const QFont& sampleFont(const QString& family) const;

    mutable std::shared_ptr<QHash<QString, QFont>> m_fontCache;
};

/// An editable combo box of font families: recent families first above a separator, then all;
/// typing completes anywhere in a name, and Return takes the typed name (matched ignoring case,
/// else the first family that starts with it, else one that contains it). Only the user's choice
/// emits.
class TextFontCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TextFontCombo(QWidget* parent = nullptr);

    /// Refills the list when either list differs from the stored one; emits nothing.
    void setFamilies(const QStringList& recent, const QStringList& families);
    /// Shows the family (no value: an empty field for a mixed selection), leaving a name the user
    /// is typing alone; emits nothing.
    void setCurrentFamily(const std::optional<QString>& family);
    /// The family last shown or chosen; empty when none or mixed.
    QString currentFamily() const { return m_currentFamily; }
    /// The family the typed `text` means; empty when none matches.
    QString resolveTypedFamily(const QString& text) const;

Q_SIGNALS:
    /// The user picked or typed a family.
    void familyChosen(const QString& family);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleActivated(int index);
    void handleReturn();
    /// Selects the first item named `family` (ignoring case; none when empty) and shows the
    /// name, with signals blocked.
    void showFamily(const QString& family);

    QStringList m_recentFamilies;
    QStringList m_families;
    QString m_currentFamily;
    TextFontDelegate* m_delegate = nullptr;
    QStringListModel* m_model = nullptr;
};

} // namespace qv::ui
