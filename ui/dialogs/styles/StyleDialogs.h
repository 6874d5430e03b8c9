#pragma once

// The character, paragraph and object style dialogs: a new style, or an existing one with a live
// preview, on the style option forms.

#include "model/Styles.h"
#include "ui/dialogs/styles/StyleDialogBase.h"
#include "ui/styleopts/PropsForm.h"

#include <memory>

namespace qv::ui {

/// Creates or edits a character style: General, Basic and Advanced Character Formats, Character
/// Color, Underline and Strikethrough Options.
class CharacterStyleDialog : public StyleDialogBase
{
    Q_OBJECT

public:
    /// Edits the active document's character style `id`; a new style when it has none of that id.
    CharacterStyleDialog(const ShellContext& shell, core::Id id);
    ~CharacterStyleDialog() override;

    /// The style as the widgets define it.
    model::CharacterStyle currentStyle() const;

protected:
    bool apply(model::Document& document) override;

private:
    model::CharacterStyle m_style;
    std::unique_ptr<styleopts::PropsForm<model::CharProps>> m_form;
};

/// Creates or edits a paragraph style: General (with the next style), the character pages, the
/// paragraph pages and Character Color.
class ParagraphStyleDialog : public StyleDialogBase
{
    Q_OBJECT

public:
    /// Edits the active document's paragraph style `id`; a new style when it has none of that id.
    ParagraphStyleDialog(const ShellContext& shell, core::Id id);
    ~ParagraphStyleDialog() override;

    /// The style as the widgets define it; "[Same Style]" as next style 0.
    model::ParagraphStyle currentStyle() const;

protected:
    bool apply(model::Document& document) override;

private:
    model::ParagraphStyle m_style;
    styleopts::IdCombo* m_nextStyleCombo = nullptr; ///< "styleNextStyle"
    std::unique_ptr<styleopts::PropsForm<model::CharProps>> m_charForm;
    std::unique_ptr<styleopts::PropsForm<model::ParaProps>> m_paraForm;
};

/// Creates or edits an object style: General, Fill, Stroke, Corner Options, Transparency, Drop
/// Shadow, Text Frame Options, Text Wrap and Paragraph Style.
class ObjectStyleDialog : public StyleDialogBase
{
    Q_OBJECT

public:
    /// Edits the active document's object style `id`; a new style when it has none of that id.
    ObjectStyleDialog(const ShellContext& shell, core::Id id);
    ~ObjectStyleDialog() override;

    /// The style as the widgets define it.
    model::ObjectStyle currentStyle() const;

protected:
    bool apply(model::Document& document) override;

private:
    model::ObjectStyle m_style;
    std::unique_ptr<styleopts::PropsForm<model::ObjectProps>> m_form;
};

} // namespace qv::ui
