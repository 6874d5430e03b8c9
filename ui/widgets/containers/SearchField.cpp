/*
 * Decides when the text in the box becomes a search. Typing only restarts a timer; its timeout,
 * Return, clearing and a newly picked field all end in commit(), which emits only if the text or
 * field differs from the pair it reported last. The list given to setFields() feeds both the
 * placeholder and a menu built afresh at each opening.
 */
#include "ui/widgets/containers/SearchField.h"

#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace qv::ui {

namespace {

/// The pause after the last keystroke before the search runs.
constexpr int kSearchPauseMs = 250;

} // namespace

SearchField::SearchField(QWidget* parent)
    : QLineEdit(parent)
    , placeholderBase(tr("Search"))
    , pauseTimer(new QTimer(this))
    , searchAction(addAction(Theme::icon(QStringLiteral("search")), QLineEdit::LeadingPosition))
    , clearAction(addAction(Theme::icon(QStringLiteral("close")), QLineEdit::TrailingPosition))
{
    searchAction->setToolTip(tr("Search"));
    connect(searchAction, &QAction::triggered, this, [this] {
        if (fieldNames.isEmpty())
            commit();
        else
            openFieldMenu();
    });

    clearAction->setToolTip(tr("Clear the search"));
    clearAction->setVisible(false);
    connect(clearAction, &QAction::triggered, this, [this] {
        // clear() is not a user edit and starts no timer, so commit() has to be called to report
        // the empty text.
        clear();
        commit();
        setFocus(Qt::OtherFocusReason);
    });

    pauseTimer->setSingleShot(true);
    pauseTimer->setInterval(kSearchPauseMs);
    connect(pauseTimer, &QTimer::timeout, this, &SearchField::commit);
    // textChanged also follows setText(), so the clear icon is right for any text; textEdited
    // below comes from the user alone. Each edit restarts the pause: keys at 0 and 200 ms give one
    // search at 450 ms.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { clearAction->setVisible(!text.isEmpty()); });
    connect(this, &QLineEdit::textEdited, this, [this] { pauseTimer->start(); });
    connect(this, &QLineEdit::returnPressed, this, &SearchField::commit);

    setAccessibleName(tr("Search"));
    updatePlaceholder();
}

void SearchField::setPlaceholderBase(const QString& text)
{
    placeholderBase = text;
    updatePlaceholder();
}

void SearchField::setDebounceInterval(int milliseconds)
{
    pauseTimer->setInterval(milliseconds);
}

void SearchField::setFields(const QStringList& names)
{
    fieldNames = names;
    // The field is kept by index, not by name: index 1 survives a new list of two but becomes 0
    // with a list of one, and the next commit() then reports the change even if the text is the
    // same.
    if (current < 0 || current >= fieldNames.size())
        current = 0;
    updatePlaceholder();
}

void SearchField::commit()
{
    pauseTimer->stop();
    if (text() == lastText && current == lastField)
        return;
    // Stored before emitting, so a slot that leads back into commit() finds nothing new to report.
    lastText = text();
    lastField = current;
    Q_EMIT searchChanged(lastText, lastField);
}

void SearchField::updatePlaceholder()
{
    // With no fields current is 0, which fails 0 < 0 and selects the base text.
    if (current >= 0 && current < fieldNames.size())
        setPlaceholderText(tr("Search: %1").arg(fieldNames[current]));
    else
        setPlaceholderText(placeholderBase);
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (text().isEmpty()) {
            event->ignore();
            return;
        }
        clear();
        commit();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        if (!fieldNames.isEmpty())
            openFieldMenu();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchField::openFieldMenu()
{
    // menu is a QPointer and turns null when the closed menu deletes itself, so this blocks a
    // second menu only while one exists.
    if (fieldNames.isEmpty() || menu)
        return;
    menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int i = 0; i < fieldNames.size(); ++i) {
        QAction* action = menu->addAction(fieldNames[i]);
        action->setCheckable(true);
        action->setChecked(i == current);
        // The index travels with the action, so two fields of the same name stay distinct.
        action->setData(i);
        group->addAction(action);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { pickField(action->data().toInt()); });
    // Not exec(): the box keeps running its own events, and tests answer the menu directly.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void SearchField::pickField(int index)
{
    // The range is checked again because setFields() may have replaced the list while the menu was
    // open.
    if (index < 0 || index >= fieldNames.size() || index == current)
        return;
    current = index;
    updatePlaceholder();
    Q_EMIT fieldChanged(index);
    // Searches at once, taking along any typed text still waiting for the pause; fieldChanged
    // always comes before searchChanged.
    commit();
}

} // namespace qv::ui
