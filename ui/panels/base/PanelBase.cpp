/*
 * Ties a panel to the session's active document and turns outside signals into virtual calls.
 * Control starts in attach, which keeps the context; follow then connects to the session and UI
 * state once the interface is built, and bindDocument swaps the per-document connections and
 * refreshes. Edits run between beginMacro and endMacro, either around one callback or across a
 * drag whose document is held in m_scrubDocument. That drag must close before the panel changes
 * document or dies, so binding and destruction both begin with endScrub. Widgets, flyout menu and
 * documents are held by QPointer and read as null once deleted elsewhere.
 */
#include "ui/panels/base/PanelBase.h"

#include "color/ColorEngine.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

#include <utility>

namespace qv::ui {

namespace {

constexpr int kImmediateMacro = 0;
constexpr int kDeferredMacro = 1;
const QSize kScrollAreaMinimum(120, 48);

} // namespace

PanelBase::PanelBase(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent,
    int defaultArea)
    : QObject(parent)
    , m_id(id)
    , m_title(title)
    , m_defaultArea(defaultArea)
{
    setObjectName(QStringLiteral("panel.") + id);
    m_showAction = new QAction(title, this);
    m_showAction->setObjectName(QStringLiteral("panels.show.") + id);
    if (!shortcut.isEmpty())
        m_showAction->setShortcut(shortcut);
    connect(m_showAction, &QAction::triggered, this, &PanelBase::showSelf);
    // Made without a parent, because a QMenu accepts only a QWidget as parent and the panel is a
    // plain QObject; the destructor deletes it.
    m_flyoutMenu = new QMenu;
    m_flyoutMenu->setObjectName(QStringLiteral("flyout.") + id);
}

PanelBase::~PanelBase()
{
    // Comes first, while the members are still alive, so that the document is not left with an
    // open macro.
    endScrub();
    // QObject's destructor would drop these too, but only after the members that the handlers use
    // are gone.
    for (const QMetaObject::Connection& connection : std::as_const(m_documentConnections))
        disconnect(connection);
    delete m_flyoutMenu.data();
    // A widget with a parent is deleted by that parent; only one without is left for the panel to
    // delete.
    if (m_panelWidget && !m_panelWidget->parent())
        delete m_panelWidget.data();
}

void PanelBase::buildWhenShown(std::function<void()> build)
{
    // Asked when the panel is made, not when it is shown. A kept build makes isBuilt() false,
    // which in turn holds back follow().
    if (BuildsWhenShown::active())
        m_pendingBuild = std::move(build);
    else
        build();
}

void PanelBase::ensureBuilt()
{
    if (!m_pendingBuild)
        return;
    // The exchange empties m_pendingBuild before the build runs: isBuilt() is already true inside
    // it, and a nested ensureBuilt() returns at once instead of building twice.
    std::exchange(m_pendingBuild, {})();
    // Makes up for the follow() that attach() skipped while there was no interface. When the build
    // comes before attach(), this is false and attach() does it.
    if (m_attached)
        follow();
}

void PanelBase::attach(const ShellContext& context)
{
    m_context = context;
    m_attached = true;
    if (isBuilt())
        follow();
}

void PanelBase::follow()
{
    const ShellContext& context = m_context;
    services::Session* session = context.session;
    if (session) {
        connect(session, &services::Session::activeDocumentChanged, this, &PanelBase::bindDocument);
        // Only the closing of the bound document unbinds; when another one closes, the panel stays
        // as it is.
        connect(session, &services::Session::documentAboutToClose, this, [this](services::OpenDocument* closing) {
            if (closing == m_boundDocument.data())
                bindDocument(nullptr);
        });
        if (services::Preferences* prefs = session->preferences())
            connect(prefs, &services::Preferences::unitsChanged, this, [this] { refresh(); });
    }
    if (UiState* state = context.uiState) {
        // Dynamic properties have no change signal: Qt reports them as events sent to the object,
        // which eventFilter() turns into stateChanged().
        state->installEventFilter(this);
        connect(state, &UiState::toolChanged, this, [this] { stateChanged(QByteArrayLiteral("tool")); });
        connect(state, &UiState::colorsChanged, this, [this] { stateChanged(QByteArrayLiteral("colors")); });
        connect(state, &UiState::textEditingChanged, this, [this] { stateChanged(QByteArrayLiteral("textEditing")); });
        connect(state, &UiState::screenModeChanged, this, [this] { stateChanged(QByteArrayLiteral("screenMode")); });
    }
    // Also runs for null, so that a panel without a session or document still gets documentBound()
    // and refresh() and can show its empty state.
    bindDocument(session ? session->activeDocument() : nullptr);
}

QList<MenuPlacement> PanelBase::menuActions() const
{
    QList<MenuPlacement> placements { { QStringLiteral("Window"), QString(), m_showAction } };
    placements.append(m_menuPlacements);
    return placements;
}

void PanelBase::bindDocument(services::OpenDocument* document)
{
    // Ends the step on the document it was begun on, while that document's connections still
    // stand, so whatever it announces can still reach the panel.
    endScrub();
    // Covers the connections that subclasses appended as well. Without this, binding the same
    // document again would double every call, and a former document would go on refreshing the
    // panel.
    for (const QMetaObject::Connection& connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    m_boundDocument = document;
    if (document) {
        model::Document* doc = document->document();
        m_documentConnections.append(
            connect(doc, &model::Document::changed, this, [this](const model::ChangeSet& change) { documentChanged(change); }));
        // Undo and redo act on the step a drag made: it closes first.
        m_documentConnections.append(connect(doc, &model::Document::historyStepRequested, this, [this, doc] {
            if (m_scrubDocument == doc)
                endScrub();
        }));
        m_documentConnections.append(
            connect(document->selection(), &model::Selection::selectionChanged, this, [this] { selectionChanged(); }));
        m_documentConnections.append(
            connect(document, &services::OpenDocument::colorEngineChanged, this, [this] { refresh(); }));
    }
    documentBound();
    refresh();
}

QWidget* PanelBase::widget() const
{
    return m_panelWidget;
}

services::OpenDocument* PanelBase::boundDocument() const
{
    return m_boundDocument;
}

QWidget* PanelBase::contentWidget() const
{
    return m_contentWidget;
}

QMenu* PanelBase::flyoutMenu() const
{
    return m_flyoutMenu;
}

model::Document* PanelBase::document() const
{
    return m_boundDocument ? m_boundDocument->document() : nullptr;
}

model::Selection* PanelBase::selection() const
{
    return m_boundDocument ? m_boundDocument->selection() : nullptr;
}

std::shared_ptr<const model::DocumentData> PanelBase::documentData() const
{
    const model::Document* doc = document();
    return doc ? doc->data() : nullptr;
}

std::shared_ptr<color::ColorEngine> PanelBase::colorEngine() const
{
    // Each call with a document makes a new ColorEngine, so pointers from two calls do not compare
    // equal. The default engine is made on first need and then shared by later calls.
    if (m_boundDocument)
        return std::make_shared<color::ColorEngine>(m_boundDocument->colorEngine());
    if (!m_defaultEngine)
        m_defaultEngine = std::make_shared<color::ColorEngine>();
    return m_defaultEngine;
}

services::LayoutService* PanelBase::layoutService() const
{
    return m_boundDocument ? m_boundDocument->layoutService() : nullptr;
}

services::Preferences* PanelBase::preferences() const
{
    return m_context.session ? m_context.session->preferences() : nullptr;
}

core::Unit PanelBase::horizontalUnit() const
{
    return preferences() ? preferences()->horizontalUnits() : core::Unit::mm;
}

core::Unit PanelBase::verticalUnit() const
{
    return preferences() ? preferences()->verticalUnits() : core::Unit::mm;
}

core::Unit PanelBase::strokeUnit() const
{
    return preferences() ? preferences()->strokeUnits() : core::Unit::pt;
}

core::Unit PanelBase::textSizeUnit() const
{
    return preferences() ? preferences()->textSizeUnits() : core::Unit::pt;
}

QWidget* PanelBase::dialogParent() const
{
    if (m_context.mainWindow)
        return m_context.mainWindow;
    return m_panelWidget;
}

bool PanelBase::editInTransaction(const QString& label, const std::function<void(model::Document&)>& edit)
{
    model::Document* doc = document();
    if (!doc)
        return false;
    if (doc->isReadOnly()) {
        showReadOnlyHint();
        return false;
    }
    // Inside an open macro the edit joins its step, and endMacro reports nothing for an inner
    // level: whether it changed anything is read from the snapshot.
    const bool nested = doc->isInMacro();
    // Holding the old snapshot keeps its address from being reused, so the pointer comparison at
    // the end can be relied on.
    const auto before = doc->data();
    doc->beginMacro(label, kDeferredMacro);
    if (edit)
        edit(*doc);
    const bool recorded = doc->endMacro();
    // During a scrub nested is true, so an edit that leaves the snapshot pointer unchanged answers
    // false, although the outer step stays open. Outside a macro, the answer of endMacro() counts.
    return nested ? doc->data() != before : recorded;
}

void PanelBase::beginScrub(const QString& label, QObject* field)
{
    model::Document* doc = document();
    if (!doc || m_scrubDocument)
        return;
    // Kept apart from m_boundDocument, so that endMacro() goes to the document that got
    // beginMacro().
    m_scrubDocument = doc;
    m_readOnlyToldInScrub = false;
    doc->beginMacro(label, kImmediateMacro);
    watchScrubField(field);
}

void PanelBase::endScrub()
{
    // Runs even when no step is open, so that a filter left on a field goes in any case.
    forgetScrubField();
    if (m_scrubDocument.isNull())
        return;
    model::Document* doc = m_scrubDocument;
    // Cleared before endMacro(), whose signals may lead back here: the nested call then finds no
    // open step, and the macro is ended once.
    m_scrubDocument = nullptr;
    doc->endMacro();
}

void PanelBase::watchScrubField(QObject* field)
{
    if (!field)
        return;
    m_scrubField = field;
    field->installEventFilter(this);
    // A field deleted mid-drag ends the step, or every later edit would vanish into it.
    m_scrubFieldGone = connect(field, &QObject::destroyed, this, [this] { endScrub(); });
}

void PanelBase::forgetScrubField()
{
    // Does nothing for a connection never made or already dropped, so no check is needed.
    disconnect(m_scrubFieldGone);
    if (m_scrubField)
        m_scrubField->removeEventFilter(this);
    m_scrubField = nullptr;
}

void PanelBase::showHint(const QString& text) const
{
    if (!text.isEmpty() && m_context.showHint)
        m_context.showHint(text);
}

void PanelBase::showReadOnlyHint()
{
    // In a drag with 20 refused commits the first sets the flag and shows the toast, and the other
    // 19 return here. Outside a scrub the flag is set to false, so each refused edit is told.
    if (isScrubbing() && m_readOnlyToldInScrub)
        return;
    m_readOnlyToldInScrub = isScrubbing();
    showHint(tr("This document is read-only."));
}

void PanelBase::openDialog(const QString& dialogId) const
{
    if (m_context.openDialog)
        m_context.openDialog(dialogId);
}

void PanelBase::showSelf()
{
    if (m_context.showPanel)
        m_context.showPanel(m_id);
}

QAction* PanelBase::createAction(const QString& key, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("panels.%1.%2").arg(m_id, key));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QAction* PanelBase::addFlyoutAction(const QString& key, const QString& text, std::function<void()> handler)
{
    QAction* action = createAction(key, text);
    // With the panel as context, the handler is no longer called once the panel is gone.
    if (handler)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    if (m_flyoutMenu)
        m_flyoutMenu->addAction(action);
    return action;
}

void PanelBase::addFlyoutSeparator()
{
    if (m_flyoutMenu)
        m_flyoutMenu->addSeparator();
}

void PanelBase::placeInMenu(const QString& menu, const QString& section, QAction* action)
{
    m_menuPlacements.append({ menu, section, action });
}

void PanelBase::setWidget(QWidget* widget)
{
    m_panelWidget = widget;
    m_contentWidget = widget;
    if (widget)
        widget->setObjectName(QStringLiteral("panelWidget.") + m_id);
}

void PanelBase::wrapInScrollArea()
{
    // After the first call the panel widget is itself a scroll area, which ends a second call
    // here.
    if (!m_panelWidget || qobject_cast<QScrollArea*>(m_panelWidget))
        return;
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFocusPolicy(Qt::NoFocus);
    // The content gives up the "panelWidget." name before the area takes it, so a lookup by that
    // name finds the outer widget.
    m_contentWidget->setObjectName(QStringLiteral("panelContent.") + m_id);
    // The area becomes the content's owner, so deleting the panel widget deletes both.
    area->setWidget(m_contentWidget);
    area->setObjectName(QStringLiteral("panelWidget.") + m_id);
    area->setMinimumSize(kScrollAreaMinimum);
    m_panelWidget = area;
}

QToolButton* PanelBase::createFlyoutButton(QWidget* parent)
{
    QToolButton* button = makePanelToolButton(
        QStringLiteral("more"), tr("Panel menu"), QStringLiteral("flyoutButton.") + m_id, parent);
    // The button belongs to its own parent and may outlive the panel; the panel as context ends
    // the connection in time.
    connect(button, &QToolButton::clicked, this, [this, button] {
        if (m_flyoutMenu)
            execPanelMenu(m_flyoutMenu, button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

void PanelBase::documentBound()
{
}

void PanelBase::refresh()
{
}

void PanelBase::documentChanged(const model::ChangeSet&)
{
    refresh();
}

void PanelBase::selectionChanged()
{
    refresh();
}

// Does nothing by default, unlike documentChanged() and selectionChanged(), so a panel that shows
// tool or colour state must override it.
void PanelBase::stateChanged(const QByteArray&)
{
}

bool PanelBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_context.uiState && event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // The key is passed on with its "qv." prefix, which tells it from the signal keys such as
        // "tool"; properties with other names are ignored.
        if (name.startsWith("qv."))
            stateChanged(name);
    } else if (watched == m_scrubField && (event->type() == QEvent::Hide || event->type() == QEvent::FocusOut)) {
        // Removes this filter and clears m_scrubField during the event, so the call below uses
        // `watched`, not the member. The event is passed on, and the field still handles its own
        // hide or focus loss.
        endScrub();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qv::ui
