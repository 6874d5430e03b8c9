#pragma once

// The base of every document panel: naming and chrome, the shell's context, the document it
// follows, its change notifications, and edits as one undo step.

#include "core/Units.h"
#include "ui/contracts/IPanel.h"
#include "ui/contracts/MenuPlacement.h"
#include "ui/contracts/ShellContext.h"

#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
struct ChangeSet;
class Document;
class DocumentData;
class Selection;
} // namespace qv::model

namespace qv::services {
class LayoutService;
class OpenDocument;
class Preferences;
} // namespace qv::services

namespace qv::ui {

/// A docked panel: named "panel." + id, with a show action ("panels.show." + id) and a flyout menu
/// ("flyout." + id). Attached once by the main window, it follows the Session's active document
/// and turns document, selection, colour-engine, unit and UI-state signals into five virtual
/// operations, directly, once per signal. Every edit is one undo step (`editInTransaction`); a live
/// drag on a value field is one step between `beginScrub` and `endScrub`. GUI thread only;
/// translation context "qv::ui::PanelBase".
class PanelBase : public QObject, public IPanel
{
    Q_OBJECT
    Q_INTERFACES(qv::ui::IPanel)

public:
    /// While one lives, the panels made that can wait build their interface when first shown.
    class BuildsWhenShown
    {
    public:
        BuildsWhenShown() { ++s_depth; }
        ~BuildsWhenShown() { --s_depth; }
        BuildsWhenShown(const BuildsWhenShown&) = delete;
        BuildsWhenShown& operator=(const BuildsWhenShown&) = delete;
        /// Whether one lives now.
        static bool active() { return s_depth > 0; }

    private:
        static inline int s_depth = 0; // GUI thread only
    };

    /// A panel child of `parent` (the main window); `defaultArea` is a Qt dock area (2 right).
    PanelBase(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent,
        int defaultArea = 2);
    /// Closes an open scrub, drops the document connections, deletes the flyout menu and a
    /// widget that was never docked.
    ~PanelBase() override;

    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QWidget* widget() const override;
    bool isBuilt() const override { return !m_pendingBuild; }
    /// Runs the build `buildWhenShown` kept, then, when attached, follows the Session and binds.
    void ensureBuilt() override;
    int defaultArea() const override { return m_defaultArea; }
    /// Keeps the context, follows the Session and the UI state, and binds the active document;
    /// a panel not built yet only keeps the context until it is.
    void attach(const ShellContext& context) override;
    /// {"Window", "", show action}, then the placements of `placeInMenu` in order.
    QList<MenuPlacement> menuActions() const override;
    QObject* object() override { return this; }

    /// Shows `document` (null for none): an open scrub is closed, the old connections dropped,
    /// the new ones made; then `documentBound` and `refresh`.
    void bindDocument(services::OpenDocument* document);

    /// The context handed to `attach`; empty before.
    const ShellContext& context() const { return m_context; }
    /// The open document shown; null when none.
    services::OpenDocument* boundDocument() const;
    /// The bound document's Document, Selection and current snapshot; null or empty when none.
    model::Document* document() const;
    model::Selection* selection() const;
    std::shared_ptr<const model::DocumentData> documentData() const;
    /// The bound document's colour engine; a default engine when none is bound.
    std::shared_ptr<color::ColorEngine> colorEngine() const;
    /// The bound document's layout service; null when none.
    services::LayoutService* layoutService() const;
    /// The Session's preferences; null before `attach`.
    services::Preferences* preferences() const;
    /// The unit preferences; mm (horizontal, vertical) and pt (stroke, text size) without them.
    core::Unit horizontalUnit() const;
    core::Unit verticalUnit() const;
    core::Unit strokeUnit() const;
    core::Unit textSizeUnit() const;
    /// The parent of the dialogs the panel opens: the main window, else the panel widget.
    QWidget* dialogParent() const;

    /// Runs `edit` on the bound document as one undo step named `label` (a deferred macro: one
    /// change at its end). Refused with the toast "This document is read-only." on a read-only
    /// document. True when the edit changed the document; inside a macro already open (a scrub)
    /// it joins that macro's step and answers the same.
    bool editInTransaction(const QString& label, const std::function<void(model::Document&)>& edit);
    /// Opens the one undo step of a live drag on the bound document (an immediate macro, so that
    /// the canvas follows). A second call while one is open is ignored: the first label stays.
    /// With `field`, the step also closes when the field hides, loses the focus or is destroyed.
    void beginScrub(const QString& label, QObject* field = nullptr);
    /// Closes the drag's step; nothing when none is open. Binding another document, undo and redo
    /// of the document and the panel's destruction close it too.
    void endScrub();
    /// Whether a drag's step is open.
    bool isScrubbing() const { return !m_scrubDocument.isNull(); }

    /// Shows a non-empty text as a toast through the context.
    void showHint(const QString& text) const;
    /// Shows "This document is read-only." once per edit: a drag that commits at every step is
    /// told once, between `beginScrub` and `endScrub`.
    void showReadOnlyHint();
    /// Opens a registered dialog through the context.
    void openDialog(const QString& dialogId) const;

    /// A new action of the panel named "panels.<id>.<key>", with `shortcut` when not empty.
    QAction* createAction(const QString& key, const QString& text, const QKeySequence& shortcut = {});
    /// `createAction` appended to the flyout menu; `handler` runs when it is triggered.
    QAction* addFlyoutAction(const QString& key, const QString& text, std::function<void()> handler = {});
    /// Appends a separator to the flyout menu.
    void addFlyoutSeparator();
    /// Adds an entry for the main menus (a null action is a separator).
    void placeInMenu(const QString& menu, const QString& section, QAction* action);

    /// Makes `widget` the panel widget and the content widget, named "panelWidget." + id.
    void setWidget(QWidget* widget);
    /// Puts the content into a frameless scroll area (named "panelWidget." + id, the content
    /// renamed "panelContent." + id) that becomes the panel widget; once only.
    void wrapInScrollArea();
    /// The content widget the panel built.
    QWidget* contentWidget() const;
    /// The button "flyoutButton." + id that pops the flyout menu up below itself.
    QToolButton* createFlyoutButton(QWidget* parent);
    /// The flyout menu; null once destroyed.
    QMenu* flyoutMenu() const;
    /// The action that shows the panel.
    QAction* showAction() const { return m_showAction; }

public Q_SLOTS:
    /// Asks the shell to show and raise the panel's dock.
    void showSelf();

protected:
    /// Runs `build` (it sets the widget and all else a constructor would) now, or, while a
    /// `BuildsWhenShown` lives, when the shell first shows the panel: most panels start hidden,
    /// and each costs the window's first picture milliseconds. A panel whose commands sit in
    /// the main menus builds in its constructor instead.
    void buildWhenShown(std::function<void()> build);

    /// After every binding, before `refresh`; subclasses connect the bound document's further
    /// signals here and append them to `documentConnections`.
    virtual void documentBound();
    /// Shows the bound document's state; also on a new colour engine and a unit change.
    virtual void refresh();
    /// Every announced change of the bound document; `refresh` by default.
    virtual void documentChanged(const model::ChangeSet& change);
    /// Every change of the bound selection; `refresh` by default.
    virtual void selectionChanged();
    /// A UI-state signal ("tool", "colors", "textEditing", "screenMode") or a "qv." property.
    virtual void stateChanged(const QByteArray& key);

    bool eventFilter(QObject* watched, QEvent* event) override;

    /// The connections to the bound document's objects, dropped at every binding.
    QList<QMetaObject::Connection>& documentConnections() { return m_documentConnections; }

private:
    /// Follows the Session, its preferences and the UI state, and binds the active document.
    void follow();
    void watchScrubField(QObject* field);
    void forgetScrubField();

    QString m_id;
    QString m_title;
    int m_defaultArea = 2;
    ShellContext m_context;
    bool m_attached = false;
    std::function<void()> m_pendingBuild;
    QPointer<QWidget> m_panelWidget;
    QPointer<QWidget> m_contentWidget;
    QPointer<services::OpenDocument> m_boundDocument;
    QList<QMetaObject::Connection> m_documentConnections;
    QPointer<QMenu> m_flyoutMenu;
    QAction* m_showAction = nullptr;
    QList<MenuPlacement> m_menuPlacements;
    QPointer<model::Document> m_scrubDocument;
    bool m_readOnlyToldInScrub = false;
    QPointer<QObject> m_scrubField;
    QMetaObject::Connection m_scrubFieldGone;
    mutable std::shared_ptr<color::ColorEngine> m_defaultEngine;
};

} // namespace qv::ui
