#pragma once

// The Character Styles and Paragraph Styles panels: the style list over the targeted text.

#include "ui/panels/styles/StyleListPanel.h"
#include "ui/panels/targets/TextTarget.h"

#include <memory>

namespace qv::ui {

/// What the two text style panels share: the text target and the positions they read from.
class TextStylesPanelBase : public StyleListPanel
{
    Q_OBJECT

public:
    using StyleListPanel::StyleListPanel;

protected:
    /// The target of the bound selection in `data`.
    TextTarget targetIn(const model::DocumentData& data) const;
    /// The current snapshot and the target in it; an empty target without a document.
    struct TargetRead
    {
        std::shared_ptr<const model::DocumentData> data;
        TextTarget target;
    };
    TargetRead readTarget() const;
    /// The character attribute at the target's start: the typing format or insertion attribute
    /// at a caret, else the attribute of the first character.
    model::CharAttr startAttribute(const model::DocumentData& data, const TextTarget& target) const;
    /// Where a redefinition reads: at a caret the character before it (unless the caret opens
    /// its paragraph), else the target's start.
    static int redefinePosition(const model::Story& story, const TextTarget& target);
};

/// The docked panel "characterStyles" (Shift+F11): "[None]" and the character styles. Alt-click
/// also clears the character overrides.
class CharacterStylesPanel : public TextStylesPanelBase
{
    Q_OBJECT

public:
    explicit CharacterStylesPanel(QObject* parent = nullptr);

protected:
    QList<Row> buildRows(const model::DocumentData& data) const override;
    CurrentStyle currentStyle(const model::DocumentData& data) const override;
    bool touchesStyles(const model::ChangeSet& change) const override;
    int styleKind() const override { return 1; }
    bool doMove(model::Document& document, quint64 id, quint64 before) override;
    bool showsOverrideMark(const CurrentStyle& current) const override;
    bool isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const override;
    void doApply(quint64 id, Qt::KeyboardModifiers modifiers) override;
    quint64 doNew() override;
    quint64 doDuplicate(model::Document& document, quint64 id) override;
    bool doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting) override;
    void doRedefine(quint64 id) override;
    void doClearOverrides() override;
    void doBreakLink() override;
    bool doRename(model::Document& document, quint64 id, const QString& name) override;
};

/// The docked panel "paragraphStyles" (F11): the paragraph styles, [Basic Paragraph] built in.
/// Alt-click clears all overrides, Alt+Shift-click the paragraph ones.
class ParagraphStylesPanel : public TextStylesPanelBase
{
    Q_OBJECT

public:
    explicit ParagraphStylesPanel(QObject* parent = nullptr);

protected:
    QList<Row> buildRows(const model::DocumentData& data) const override;
    CurrentStyle currentStyle(const model::DocumentData& data) const override;
    bool touchesStyles(const model::ChangeSet& change) const override;
    int styleKind() const override { return 0; }
    bool doMove(model::Document& document, quint64 id, quint64 before) override;
    bool isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const override;
    quint64 defaultReplacement() const override;
    void doApply(quint64 id, Qt::KeyboardModifiers modifiers) override;
    quint64 doNew() override;
    quint64 doDuplicate(model::Document& document, quint64 id) override;
    bool doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting) override;
    void doRedefine(quint64 id) override;
    void doClearOverrides() override;
    void doBreakLink() override;
    bool doRename(model::Document& document, quint64 id, const QString& name) override;
};

} // namespace qv::ui
