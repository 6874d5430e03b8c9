#pragma once

// The Paragraph dialog: one group of paragraph options (hyphenation, justification, keep options,
// rules, bullets and numbering, drop caps, tabs) for the paragraphs the user is working in.

#include "core/Id.h"
#include "model/ParaProps.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QList>

#include <memory>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

namespace styleopts {
template<typename T> class PropsForm;
} // namespace styleopts

/// Number of sections of the Paragraph dialog.
inline constexpr int kParagraphSectionCount = 7;

/// A run of text the Paragraph dialog formats: a caret has length 0.
struct ParagraphTarget
{
    core::Id story = core::kNoId; ///< the story
    int start = 0; ///< first position
    int length = 0; ///< positions covered

    /// Member-wise comparison.
    friend bool operator==(const ParagraphTarget&, const ParagraphTarget&) = default;
};

/// The dialog id of a section ("hyphenationSettings" ... "tabs"); empty outside 0 to 6.
QString paragraphSectionId(int section);
/// The title of a section, also its undo label; empty outside 0 to 6.
QString paragraphSectionTitle(int section);
/// What the dialog formats: the text selection's range when it names an existing story, else the
/// whole story of every selected text object (group members included), each story once, in
/// selection order. Empty without a document.
QList<ParagraphTarget> paragraphTargets(services::OpenDocument* document);
/// What the dialog shows of one paragraph: every field resolved (defaults, style chain,
/// overrides), both rules always set.
model::ParaProps paragraphPropsAt(const model::DocumentData& data, core::Id story, int paragraph);

/// Edits one section of paragraph options, shown from the first target's paragraph, as one undo
/// step named by the section's title, with a live preview. OK writes only the fields the user
/// changed, to every paragraph of every target, as local overrides.
class ParagraphDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog of `section` for the context's active document.
    ParagraphDialog(const ShellContext& context, int section);
    ~ParagraphDialog() override;

    /// The ranges the dialog formats, fixed when it opened.
    QList<ParagraphTarget> targets() const { return m_targets; }

protected:
    bool apply(model::Document& document) override;

private:
    model::ParaProps initialValues() const;

    int m_section = 0;
    QList<ParagraphTarget> m_targets;
    std::unique_ptr<styleopts::PropsForm<model::ParaProps>> m_form;
};

} // namespace qv::ui
