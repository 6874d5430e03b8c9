#pragma once

// The Object Styles panel: the style list over the selected page objects.

#include "core/Id.h"
#include "ui/panels/styles/StyleListPanel.h"

namespace qv::ui {

/// The docked panel "objectStyles" (Ctrl+F7): "[None]" and the object styles, the two basic frame
/// styles built in. Its targets are the selected objects with groups replaced by their members;
/// new, redefine and break link keep every object's look by turning differences into overrides.
class ObjectStylesPanel : public StyleListPanel
{
    Q_OBJECT

public:
    explicit ObjectStylesPanel(QObject* parent = nullptr);

protected:
    QList<Row> buildRows(const model::DocumentData& data) const override;
    CurrentStyle currentStyle(const model::DocumentData& data) const override;
    bool touchesStyles(const model::ChangeSet& change) const override;
    int styleKind() const override { return 2; }
    bool doMove(model::Document& document, quint64 id, quint64 before) override;
    bool isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const override;
    void doApply(quint64 id, Qt::KeyboardModifiers modifiers) override;
    quint64 doNew() override;
    quint64 doDuplicate(model::Document& document, quint64 id) override;
    bool doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting) override;
    void doRedefine(quint64 id) override;
    void doClearOverrides() override;
    void doBreakLink() override;
    bool doRename(model::Document& document, quint64 id, const QString& name) override;

private:
    /// The selected objects of `data`, groups replaced by their members.
    QList<core::Id> targetsIn(const model::DocumentData& data) const;
};

} // namespace qv::ui
