#pragma once

// The Hyperlink dialog, which links a text range to a web or e-mail address, and the underline
// and strikethrough options dialogs.

#include "core/Id.h"
#include "model/CharProps.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;

namespace qv::ui {

namespace styleopts {
template<typename T> class PropsForm;
} // namespace styleopts

/// What the Hyperlink dialog edits: a range of a story and the address it carries now (empty
/// when none, or several different ones).
struct HyperlinkTarget
{
    core::Id story = core::kNoId; ///< 0: nothing to link
    int start = 0; ///< first character
    int length = 0; ///< characters covered
    QString url; ///< the one address the range carries now

    /// Member-wise comparison.
    friend bool operator==(const HyperlinkTarget&, const HyperlinkTarget&) = default;
};

/// The range of the document's text selection with its address; at a plain caret the link run
/// that holds the caret (both ends included), else nothing. Empty without a document.
HyperlinkTarget hyperlinkTarget(services::OpenDocument* document);

/// The address stored for what the user typed: trimmed; http, https and mailto addresses as
/// typed, an e-mail address with "mailto:", anything else with "https://". Empty, with the
/// reason in `*error`, when it cannot be a link (another scheme, spaces, no host with a dot, a
/// mailto without "@").
QString normalizeLinkAddress(const QString& text, QString* error);

/// Sets or removes the link address of its target range as one undo step "Hyperlink".
class HyperlinkDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Least width of the address field, in pixels: room for a typical web address.
    static constexpr int kAddressWidth = 360;

    /// The dialog for `target` of the context's active document.
    HyperlinkDialog(const ShellContext& context, const HyperlinkTarget& target);
    ~HyperlinkDialog() override;

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void removeLink();

    HyperlinkTarget m_target;
    QLineEdit* m_address = nullptr;
    QPushButton* m_remove = nullptr;
    bool m_removing = false;
};

/// The underline (kind 0) or strikethrough (kind 1) options of the selected text, or of the text
/// about to be typed at a plain caret (then only the typing format changes and nothing is
/// previewed), as one undo step. OK writes only the fields the user changed.
class TextLineOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Kind of the underline options.
    static constexpr int kUnderline = 0;
    /// Kind of the strikethrough options.
    static constexpr int kStrikethrough = 1;

    /// The dialog of `kind` for the context's active document's text selection.
    TextLineOptionsDialog(const ShellContext& context, int kind);
    ~TextLineOptionsDialog() override;

    /// The story the dialog formats; 0 when there is no text selection.
    core::Id targetStory() const { return m_story; }

protected:
    bool apply(model::Document& document) override;

private:
    void chooseTarget();

    int m_kind = kUnderline;
    core::Id m_story = core::kNoId;
    int m_start = 0;
    int m_length = 0;
    model::CharProps m_shown;
    std::unique_ptr<styleopts::PropsForm<model::CharProps>> m_form;
};

} // namespace qv::ui
