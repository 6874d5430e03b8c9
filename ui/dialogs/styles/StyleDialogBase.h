#pragma once

// The frame the character, paragraph and object style dialogs share: a category list beside a
// stack of pages, the General page (name, based-on style, shortcut) and its checks.

#include "core/Id.h"
#include "ui/dialogs/base/DocumentDialog.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdItems.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class QFormLayout;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace qv::ui::styleopts {
class IdCombo;
} // namespace qv::ui::styleopts

namespace qv::ui {

/// A style dialog: General first, then the subclass's categories, each a scrolling form page.
/// `validate` checks the name (not blank, not another style's of the kind) and the shortcut (one
/// key combination that no command and no other style holds); the subclass writes the style in
/// `apply`. Only a dialog for an existing style has the Preview box.
class StyleDialogBase : public DocumentDialog
{
    Q_OBJECT

public:
    /// The style the dialog edits; 0 until a new style has been stored.
    core::Id styleId() const { return m_styleId; }
    /// The shortcut text as a style stores it: one portable spelling, empty for blanks.
    QString normalizedShortcut() const;

protected:
    /// The frame over the shell's active document, 760 x 560, with the category list and the
    /// page stack; Preview exactly when `isNew` is false.
    StyleDialogBase(const ShellContext& shell, const QString& objectName, const QString& title,
        const QString& undoLabel, bool isNew);

    /// Appends a category with its scrolling page; the page's form layout.
    QFormLayout* addPage(const QString& title);
    /// Appends a category whose rows `build` adds the first time it, or a category after it, is
    /// shown: the dialog opens without paying for pages nobody looks at, and pages are built in
    /// their order, so a page that adds rows only when an earlier one has not still sees them.
    void addLazyPage(const QString& title, std::function<void(QFormLayout*)> build);
    /// Builds every page not built yet.
    void buildAllPages();
    /// Runs the given building of pages; the subclass reads its forms' edited values before and
    /// shows them again after it, so that the new rows show them too. Runs it bare when unset.
    std::function<void(const std::function<void()>& build)> aroundPageBuilding;

    /// Builds the General page ("Style name:", "Based on:", "Shortcut:"); its form layout, into
    /// which a subclass may insert rows of its own.
    QFormLayout* addGeneral(const QString& name, const styleopts::IdItems& basedOnChoices, core::Id basedOn,
        const QString& shortcut, bool nameReadOnly);

    /// Empty when the name and the shortcut can be stored, else the problem.
    QString validate() const override;

    /// Fills `style` with the style `id` names (or a new style's defaults, based on `caretStyle`
    /// when the kind has it), sets the name checks and builds the General page; its form layout.
    /// Defined beside the three dialogs, the only users.
    template<typename Style> QFormLayout* startStyle(Style& style, core::Id id, core::Id caretStyle);
    /// Changes the edited style, or adds the record as a new one; on failure shows the document's
    /// reason (or "The style could not be saved.").
    template<typename Style> bool storeStyle(model::Document& document, const Style& record);
    /// The General page's name, based-on and shortcut written into `style`.
    template<typename Style> void readGeneral(Style& style) const;
    /// The names the other styles of the dialog's kind have, and what a taken name is told: a
    /// new style would otherwise be stored under a silently numbered name.
    QStringList otherStyleNames;
    QString nameTakenMessage;

    const bool isNew; ///< the dialog creates a style rather than editing one
    const styleopts::FormContext forms; ///< the lists, fonts and unit of every page, taken once
    QListWidget* categoryList = nullptr; ///< "styleCategories"
    QStackedWidget* pageStack = nullptr; ///< "stylePages"
    QLineEdit* nameEdit = nullptr; ///< "styleName"
    styleopts::IdCombo* basedOnCombo = nullptr; ///< "styleBasedOn"
    QLineEdit* shortcutEdit = nullptr; ///< "styleShortcut"

private:
    /// Builds the pages up to `row` that are not built yet.
    void buildPagesUpTo(int row);

    core::Id m_styleId = core::kNoId;
    /// Per category, the builder of its rows until it has run; empty for a built page.
    QList<std::function<void(QFormLayout*)>> m_pendingPages;
    QList<QFormLayout*> m_pageForms;
};

} // namespace qv::ui
