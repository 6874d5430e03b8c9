#include "ui/canvas/actions/TypeAheadKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

namespace qv::ui {

namespace {

/// The modifiers that make a key a command rather than typing.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

/// Accepts the shortcut overrides of printable keys sent to a type-ahead widget, so that the
/// key goes to that widget rather than to a window shortcut.
class TypeAheadFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isTypeAheadOverride(watched, event))
            event->accept();
        return false;
    }
};

} // namespace

bool isTypeAheadOverride(const QObject* receiver, const QEvent* event)
{
    if (!receiver || !event || event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() & kCommandModifiers)
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // Editable combos and line edits claim printable keys themselves; these search as one types.
    return qobject_cast<const QAbstractItemView*>(receiver) || qobject_cast<const QComboBox*>(receiver);
}

void claimTypeAheadKeys()
{
    static QPointer<TypeAheadFilter> filter;
    if (filter || !qApp)
        return;
    filter = new TypeAheadFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace qv::ui
