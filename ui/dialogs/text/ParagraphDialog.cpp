/*
 * Offers paragraph options one section at a time, with a table supplying each section's id, title
 * and page builder. The constructor collects the target ranges, builds the page for its section
 * and loads the form with the properties of the first target's first paragraph. On apply, the
 * form's result goes to every target in turn, so objects with differing formats share one set of
 * changes. The targets are fixed when the dialog is built and are not read again from the
 * selection.
 */
#include "ui/dialogs/text/ParagraphDialog.h"

#include "core/ParaFormat.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/pages/ParagraphPages.h"

#include <QFormLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// A section: its dialog id, its title and the page builder of its options.
struct ParagraphSection
{
    const char* id;
    // Marked for translation here but stored untranslated; paragraphSectionTitle() translates it
    // on each call.
    const char* title;
    void (*build)(styleopts::PropsForm<model::ParaProps>&, QFormLayout*, const styleopts::FormContext&);
};

// A section number is an index into this table, so reordering the rows changes what callers open,
// and kRulesSection must follow its row. The context string must name ParagraphDialog, whose tr()
// looks the titles up.
const ParagraphSection kParagraphSections[kParagraphSectionCount] = {
    { "hyphenationSettings", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Hyphenation Settings"),
        styleopts::buildHyphenationPage },
    { "justificationSettings", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Justification"),
        styleopts::buildJustificationPage },
    { "keepOptions", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Keep Options"), styleopts::buildKeepOptionsPage },
    { "paragraphRules", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Paragraph Rules"),
        styleopts::buildParagraphRulesPage },
    { "bulletsAndNumbering", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Bullets and Numbering"),
        styleopts::buildBulletsAndNumberingPage },
    { "dropCapsAndNestedStyles", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Drop Caps and Nested Styles"),
        styleopts::buildDropCapsPage },
    { "tabs", QT_TRANSLATE_NOOP("qv::ui::ParagraphDialog", "Tabs"), styleopts::buildTabsPage },
};

/// The section whose two rule editors need more room than a dialog's first size gives.
constexpr int kRulesSection = 3;
/// The least size of the rules section's scroll area, in pixels: both rule editors visible.
constexpr QSize kRulesAreaMinimum(420, 460);

bool isSection(int section)
{
    return section >= 0 && section < kParagraphSectionCount;
}

} // namespace

QString paragraphSectionId(int section)
{
    // A number outside the table gives an empty id rather than a read past its end.
    return isSection(section) ? QLatin1String(kParagraphSections[section].id) : QString();
}

QString paragraphSectionTitle(int section)
{
    return isSection(section) ? ParagraphDialog::tr(kParagraphSections[section].title) : QString();
}

QList<ParagraphTarget> paragraphTargets(services::OpenDocument* document)
{
    QList<ParagraphTarget> targets;
    if (!document)
        return targets;
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const model::Selection* selection = document->selection();
    const model::Selection::TextRange text = selection->text();
    // A text selection takes precedence over selected objects. A plain caret also counts and gives
    // a target of length 0: anchor and cursor at 7 become start 7, length 0.
    if (text.story != core::kNoId && snapshot->story(text.story)) {
        const int start = std::min(text.anchor, text.cursor);
        targets.append({ text.story, start, std::max(text.anchor, text.cursor) - start });
        return targets;
    }
    for (const core::Id selected : selection->objects()) {
        // A selected object may stand for several leaves, so each leaf's story is looked up;
        // leaves without one add nothing.
        for (const core::Id leaf : snapshot->leafObjects(selected)) {
            const model::PageObject* object = snapshot->object(leaf);
            const model::Story* story = object ? snapshot->story(object->story) : nullptr;
            // Two leaves can share a story. Listing it once keeps the same text from being
            // formatted twice.
            const bool listed = story && std::any_of(targets.cbegin(), targets.cend(),
                [story](const ParagraphTarget& target) { return target.story == story->id; });
            // Selected objects stand for their whole text, so the range covers the story from 0 to
            // its end.
            if (story && !listed)
                targets.append({ story->id, 0, story->length() });
        }
    }
    return targets;
}

model::ParaProps paragraphPropsAt(const model::DocumentData& data, core::Id story, int paragraph)
{
    const model::Story* record = data.story(story);
    // An unknown story passes a null attribute instead of reading through a null record.
    model::ParaProps props = data.effectiveParaProps(record ? record->paraAttr(paragraph) : model::ParaAttrPtr());
    // Absent rules become default ones, so callers find both rules set and need not test for them.
    if (!props.ruleAbove)
        props.ruleAbove = model::ParaRule();
    if (!props.ruleBelow)
        props.ruleBelow = model::ParaRule();
    return props;
}

ParagraphDialog::ParagraphDialog(const ShellContext& shell, int section)
    : DocumentDialog(shell, paragraphSectionId(section) + QStringLiteral("Dialog"), paragraphSectionTitle(section),
          paragraphSectionTitle(section), true)
    , m_section(section)
    , m_targets(paragraphTargets(openDocument()))
    , m_form(std::make_unique<styleopts::PropsForm<model::ParaProps>>(styleopts::kDirectMode, [this] { inputChanged(); }))
{
    auto* page = new QWidget(this);
    auto* layout = new QFormLayout(page);
    // An unknown section leaves the page empty instead of indexing outside the table.
    if (isSection(section))
        kParagraphSections[section].build(*m_form, layout, makeFormContext(context));
    if (section == kRulesSection) {
        auto* area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        // Lets the page grow with the scroll area instead of staying at its own size.
        area->setWidgetResizable(true);
        area->setMinimumSize(kRulesAreaMinimum);
        area->setWidget(page);
        body->addWidget(area, 1);
    } else {
        body->addWidget(page, 0);
    }
    // Loading comes after the builder has run, so that the form already has its fields.
    m_form->load(initialValues());
}

ParagraphDialog::~ParagraphDialog() = default;

model::ParaProps ParagraphDialog::initialValues() const
{
    const model::Document* edited = document();
    // With nothing to format, the form still shows sensible values: the model's defaults.
    if (m_targets.isEmpty() || !edited)
        return model::defaultParaProps();
    const ParagraphTarget& first = m_targets.constFirst();
    const std::shared_ptr<const model::DocumentData> snapshot = edited->data();
    const model::Story* story = snapshot->story(first.story);
    if (!story)
        return {};
    // The start is clamped to the story before the paragraph is looked up: a start of 12 in a
    // story of length 10 becomes 10.
    const int position = std::clamp(first.start, 0, story->length());
    return paragraphPropsAt(*snapshot, first.story, story->paragraphAt(position));
}

bool ParagraphDialog::apply(model::Document& edited)
{
    const model::ParaProps props = m_form->result();
    // An empty result means there is nothing to write, so the targets are left untouched.
    if (props.isEmpty())
        return true;
    for (const ParagraphTarget& target : std::as_const(m_targets)) {
        // The first target that fails ends the loop, and its reason, or a general text when there
        // is none, is shown.
        if (!edited.applyParaProps(target.story, target.start, target.length, props)) {
            const QString reason = edited.lastError();
            showProblem(reason.isEmpty() ? tr("The formatting could not be applied.") : reason);
            return false;
        }
    }
    return true;
}

} // namespace qv::ui
