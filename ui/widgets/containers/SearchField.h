#pragma once

// A one-line search box that reports its text after a pause in typing.

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QTimer;

namespace qv::ui {

/// A line edit with a search icon at its start and a clear icon at its end. `searchChanged` comes
/// after a pause in typing (250 ms), on Return, on clearing and on picking a search field, and
/// only when the text or the field differs from what it reported last; text set by the program is
/// not reported until then. Optionally it offers named search fields in a menu (Alt+Down, or the
/// search icon). Escape clears the text, or in an empty box goes on to the parents.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    /// An empty box with the placeholder "Search" and no search fields.
    explicit SearchField(QWidget* parent = nullptr);

    /// Replaces the placeholder used when no search field applies.
    void setPlaceholderBase(const QString& text);
    /// Changes the pause that `searchChanged` waits for after typing.
    void setDebounceInterval(int milliseconds);
    /// Offers `names` as the search fields; the current field stays when it still exists and is
    /// the first otherwise. Emits nothing.
    void setFields(const QStringList& names);
    /// The search fields offered.
    QStringList fields() const { return fieldNames; }
    /// The index of the chosen search field.
    int currentField() const { return current; }
    /// The field menu while it is open, else null.
    QMenu* fieldMenu() const { return menu; }

Q_SIGNALS:
    /// The search to run changed: `text` in the field `fieldIndex`.
    void searchChanged(const QString& text, int fieldIndex);
    /// The user picked the search field `fieldIndex`.
    void fieldChanged(int fieldIndex);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit();
    void updatePlaceholder();
    void openFieldMenu();
    void pickField(int index);

    QStringList fieldNames;
    int current = 0;
    QString placeholderBase;
    QString lastText;
    int lastField = 0;
    QTimer* pauseTimer;
    QAction* searchAction;
    QAction* clearAction;
    QPointer<QMenu> menu;
};

} // namespace qv::ui
