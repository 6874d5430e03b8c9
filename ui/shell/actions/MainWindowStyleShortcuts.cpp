// The shortcuts of the active document's styles: made on the canvas area, so that they fire only
// while the focus is there, and never for a key a command or an earlier style has.

#include "ui/shell/window/MainWindow.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShortcutRegistry.h"
#include "ui/contracts/StyleShortcuts.h"
#include "ui/shell/window/MainWindow_p.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace qv::ui {

namespace {

/// True when a registered command's live action has `key` among its shortcuts; its text in `text`.
bool commandHolds(const ShortcutRegistry& registry, const QKeySequence& key, QString* text = nullptr)
{
    for (const ShortcutRegistry::Entry& entry : registry.entries()) {
        if (entry.action && entry.action->shortcuts().contains(key)) {
            if (text)
                *text = entry.text;
            return true;
        }
    }
    return false;
}

/// Calls `visit(kind, id, name, shortcut text)` for every style of the snapshot: the paragraph
/// styles, then the character styles, then the object styles, each in document order.
template<typename Visit> void forEachStyle(const model::DocumentData& data, Visit&& visit)
{
    for (const model::ParagraphStyle& style : data.paragraphStyles)
        visit(StyleShortcutKind::paragraph, style.id, style.name, style.shortcut);
    for (const model::CharacterStyle& style : data.characterStyles)
        visit(StyleShortcutKind::character, style.id, style.name, style.shortcut);
    for (const model::ObjectStyle& style : data.objectStyles)
        visit(StyleShortcutKind::object, style.id, style.name, style.shortcut);
}

} // namespace

void MainWindow::rebindStyleShortcuts()
{
    for (const QPointer<QShortcut>& shortcut : std::as_const(d->styleShortcuts))
        delete shortcut.data();
    d->styleShortcuts.clear();
    // The document the window is bound to: a closing one is unbound before it leaves the Session.
    services::OpenDocument* document = d->trackedDocument;
    if (!document || !d->documentArea || d->closing)
        return;
    QList<QKeySequence> taken;
    forEachStyle(*document->document()->data(),
        [&](StyleShortcutKind kind, core::Id id, const QString&, const QString& text) {
            addStyleShortcut(int(kind), id, text, taken);
        });
}

void MainWindow::addStyleShortcut(int kind, core::Id styleId, const QString& text, QList<QKeySequence>& taken)
{
    const QKeySequence key = parseStyleShortcut(text);
    // The first style in walking order keeps a key; commands always win over styles.
    if (key.isEmpty() || taken.contains(key) || commandHolds(*d->shortcutRegistry, key))
        return;
    taken.append(key);
    auto* shortcut = new QShortcut(key, d->documentArea, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    shortcut->setObjectName(QStringLiteral("styleShortcut.%1").arg(styleId));
    connect(shortcut, &QShortcut::activated, this, [this, kind, styleId] { applyStyleShortcut(kind, styleId); });
    d->styleShortcuts.append(shortcut);
}

void MainWindow::applyStyleShortcut(int kind, core::Id styleId)
{
    services::OpenDocument* document = activeDocument();
    if (!document)
        return;
    commitPendingGesture();
    model::Document* edited = document->document();
    const model::Selection* selection = document->selection();
    const model::Selection::TextRange text = selection->text();
    const int start = std::min(text.anchor, text.cursor);
    const int length = std::abs(text.cursor - text.anchor);
    switch (StyleShortcutKind(kind)) {
    case StyleShortcutKind::paragraph:
        if (text.story != core::kNoId)
            edited->applyParagraphStyle(text.story, start, length, styleId, model::ClearOverrides::paragraph);
        break;
    case StyleShortcutKind::character:
        if (text.story != core::kNoId && length > 0)
            edited->applyCharacterStyle(text.story, start, length, styleId, true);
        break;
    case StyleShortcutKind::object:
        if (!selection->objects().isEmpty())
            edited->applyObjectStyle(selection->objects(), styleId, true);
        break;
    }
}

QString MainWindow::styleShortcutConflict(const QKeySequence& key, core::Id excludedStyle) const
{
    if (key.isEmpty())
        return {};
    const QString problem = styleShortcutProblem(key);
    if (!problem.isEmpty())
        return problem;
    const QString native = key.toString(QKeySequence::NativeText);
    QString command;
    if (commandHolds(*d->shortcutRegistry, key, &command))
        return tr("%1 is the shortcut of the command \"%2\".").arg(native, command);
    const services::OpenDocument* document = activeDocument();
    if (!document)
        return {};
    std::optional<QString> holder;
    forEachStyle(*document->document()->data(),
        [&](StyleShortcutKind, core::Id id, const QString& name, const QString& text) {
            if (!holder && id != excludedStyle && parseStyleShortcut(text) == key)
                holder = name;
        });
    return holder ? tr("%1 is already the shortcut of the style \"%2\".").arg(native, *holder) : QString();
}

} // namespace qv::ui
