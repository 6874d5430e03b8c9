#pragma once

// The base of the style panels: the document's styles of one kind in a list, the style of the
// selection in bold (with "+" for local formatting), and the list-level operations.

#include "ui/panels/base/PanelBase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QListWidgetItem;
class QToolButton;

namespace qv::ui {

class StyleListWidget;

/// A docked list of one kind of style (paragraph, character, object) in document order. A click
/// applies a style to the target; the panel offers new, duplicate, rename in place, delete with
/// a replacement, reorder by dragging, redefine, options, clear overrides, break link, load and
/// select unused. What depends on the kind is left to sixteen virtual operations. Each change is
/// one undo step.
class StyleListPanel : public PanelBase
{
    Q_OBJECT

public:
    /// The captions and ids of one kind, handed to `buildUi`.
    struct Texts
    {
        QString newStyleText; ///< the newStyle action; %1 of the New button's tooltip
        QString loadStylesText; ///< the loadStyles action
        QString loadStylesKind; ///< written to "qv.loadStylesKind" by that action
        bool offerLoadAll = false; ///< adds "Load All Text Styles..."
        QString optionsDialogId; ///< dialog opened for style options
        QString menuName; ///< main menu that also lists New and Redefine
        QString menuSection; ///< section of that menu
        QString noneText; ///< the no-style choice of the delete question
    };
    /// One list row.
    struct Row
    {
        quint64 id = 0; ///< 0: the no-style row
        QString name;
        bool builtIn = false; ///< cannot be renamed, deleted, dragged or chosen as unused
        QString toolTip;
    };
    /// What the current target shows.
    struct CurrentStyle
    {
        bool hasTarget = false; ///< there is something to apply styles to
        std::optional<quint64> style; ///< the style of the whole target; none when mixed
        bool hasOverrides = false; ///< the target carries local formatting
    };

    /// Names the delete question spells out before it counts the rest: five hundred names would
    /// make a label thousands of characters long.
    static constexpr int namedInQuestion = 5;

    /// A panel of `id` docked on the right; the concrete constructor calls `buildUi`.
    StyleListPanel(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent);

    /// Copies a style as one step "Duplicate Style"; the copy's id, 0 when none was made.
    quint64 duplicateStyle(quint64 id);
    /// Deletes the ordinary styles among `ids`, asking for a replacement when any is in use.
    void deleteStyles(const QList<quint64>& ids);
    /// Moves the ordinary styles among `ids` in front of `before` (0: to the end), in order, as
    /// one step; true when a step was recorded.
    bool moveStylesBefore(const QList<quint64>& ids, quint64 before);
    /// Renames a style (a taken name is numbered on); the name it has afterwards, empty when
    /// nothing could be or was changed.
    QString renameStyle(quint64 id, const QString& name);

    /// The list widget.
    StyleListWidget* list() const { return m_list; }
    /// The rows of the last rebuild, in list order.
    const QList<Row>& rows() const { return m_rows; }
    /// What the target showed at the last update.
    const CurrentStyle& current() const { return m_current; }

    /// "Heading copy" for "Heading", "Basic Paragraph copy" for "[Basic Paragraph]".
    static QString copyName(const QString& name);
    /// The delete question's label for the used styles `names`.
    static QString deleteQuestion(const QStringList& names);

protected:
    /// Builds the list, the buttons and the flyout menu; once, from the concrete constructor.
    void buildUi(const Texts& texts);

    void documentBound() override;
    void refresh() override;
    void documentChanged(const model::ChangeSet& change) override;
    void selectionChanged() override;

    /// The rows of the kind in `data`, in list order.
    virtual QList<Row> buildRows(const model::DocumentData& data) const = 0;
    /// The style of the current target in `data`.
    virtual CurrentStyle currentStyle(const model::DocumentData& data) const = 0;
    /// Whether the change touched styles of this kind.
    virtual bool touchesStyles(const model::ChangeSet& change) const = 0;
    /// 0 paragraph, 1 character, 2 object.
    virtual int styleKind() const = 0;
    /// Moves one style in front of `before` inside the open step.
    virtual bool doMove(model::Document& document, quint64 id, quint64 before) = 0;
    /// Whether the bold row shows "+": by default, a style and overrides.
    virtual bool showsOverrideMark(const CurrentStyle& current) const;
    /// Whether the style (with `withDerived`: or one based on it) is used in `data`.
    virtual bool isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const = 0;
    /// The replacement preselected in the delete question; 0 by default.
    virtual quint64 defaultReplacement() const;
    /// Applies a style to the target as its own step; Alt and Shift change what is cleared.
    virtual void doApply(quint64 id, Qt::KeyboardModifiers modifiers) = 0;
    /// Makes a style from the target as its own step; its id, 0 when none was made.
    virtual quint64 doNew() = 0;
    /// Copies a style inside the open step; the copy's id.
    virtual quint64 doDuplicate(model::Document& document, quint64 id) = 0;
    /// Deletes a style inside the open step.
    virtual bool doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting) = 0;
    /// Takes the target's look into the style as its own step.
    virtual void doRedefine(quint64 id) = 0;
    /// Clears the target's overrides as its own step.
    virtual void doClearOverrides() = 0;
    /// Takes the style off the target, keeping its look, as its own step.
    virtual void doBreakLink() = 0;
    /// Renames a style inside the open step.
    virtual bool doRename(model::Document& document, quint64 id, const QString& name) = 0;

    /// Reconciles the items with `buildRows`, keeping selection and scroll position.
    void reloadRows();
    /// Marks the target's style; with `reselect` (or when the target changed) the list follows it.
    void updateCurrentStyle(bool reselect);
    /// Enables the controls for the document, the list selection and the target.
    void updateActions();
    /// The ids of the selected items, in list order.
    QList<quint64> selectedStyleIds() const;
    /// Selects exactly the items of `ids`; the first becomes current and is scrolled to.
    void selectStyles(const QList<quint64>& ids);
    void selectStyle(quint64 id) { selectStyles({ id }); }
    /// The item of the style; null when none.
    QListWidgetItem* itemForStyle(quint64 id) const;
    /// `doNew`, then the new style selected; its id, 0 without a document or a style.
    quint64 newStyle();
    /// Opens the options dialog of the style (0: a new style).
    void openStyleOptions(quint64 id);
    /// Opens Load Styles preset to `kind`.
    void openLoadStyles(const QString& kind);
    /// Selects every ordinary style that neither it nor a style based on it uses.
    void selectAllUnused();
    /// `doClearOverrides` when there is a target.
    void clearTargetOverrides();
    /// Moves the dropped styles in front of the first ordinary row from `row` on.
    void dropStyles(const QList<quint64>& ids, int row);

private:
    void addFlyoutEntries();
    QWidget* makeButtonRow(QWidget* parent);
    void connectList();
    /// The row of `id`; null when none.
    const Row* rowOf(quint64 id) const;
    /// The one selected row; null unless exactly one item is selected.
    const Row* selectedRow() const;
    /// Applies the one selected style with Alt held: the menu form of Alt-click.
    void applySelectedClearingOverrides();
    /// Asks for the replacement of used styles; false when cancelled.
    bool askReplacement(const QStringList& usedNames, const QList<quint64>& victims, quint64* replacement,
        bool* preserve);

    Texts m_texts;
    StyleListWidget* m_list = nullptr;
    QToolButton* m_clearButton = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_flyoutButton = nullptr;
    QAction* m_newAction = nullptr;
    QAction* m_newWithOptionsAction = nullptr;
    QAction* m_duplicateAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_applyClearingAction = nullptr;
    QAction* m_redefineAction = nullptr;
    QAction* m_optionsAction = nullptr;
    QAction* m_clearAction = nullptr;
    QAction* m_breakLinkAction = nullptr;
    QAction* m_loadAction = nullptr;
    QAction* m_loadAllAction = nullptr;
    QAction* m_selectUnusedAction = nullptr;
    QList<Row> m_rows;
    CurrentStyle m_current;
    bool m_updating = false;
};

} // namespace qv::ui
