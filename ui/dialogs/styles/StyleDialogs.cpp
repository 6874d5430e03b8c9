/*
 * Creates or edits one character, paragraph or object style in a dialog. Each constructor has
 * startStyle copy the style out of the snapshot (or make up a new one) into m_style and build the
 * General page, then registers the other pages as lazy builders and loads the property forms.
 * Accepting runs the other way: apply calls currentStyle, which lays the widgets' values over a
 * copy of m_style, and storeStyle writes that record to the document. What differs by kind comes
 * from the Kind traits, so the three dialogs differ mainly in their pages and forms.
 */
#include "ui/dialogs/styles/StyleDialogs.h"

#include "model/document/Selection.h"
#include "model/story/Story.h"
#include "ui/dialogs/styles/StyleKinds_p.h"
#include "ui/styleopts/pages/CharacterPages.h"
#include "ui/styleopts/pages/ObjectPages.h"
#include "ui/styleopts/pages/ParagraphPages.h"

#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

namespace qv::ui {

namespace {

using model::CharacterStyle;
using model::ObjectStyle;
using model::ParagraphStyle;
using stylekinds::Kind;

/// The row of "Next style:" on the General page: after "Style name:" and "Based on:".
constexpr int kNextStyleRow = 2;

/// The title of the dialog's mode.
template<typename Style> QString modeTitle(bool isNew)
{
    // The titles in Kind are untranslated source texts, so they are looked up here, at run time,
    // in the context of the kind's own dialog.
    return stylekinds::tr<Style>(isNew ? Kind<Style>::kNewTitle : Kind<Style>::kEditTitle);
}

/// The story position of the text cursor (the selection's start) when its story is in `data`.
const model::Story* caretStory(const services::OpenDocument* open, const model::DocumentData* data, int* position)
{
    // On a null return `*position` is left as it was, so callers start it at 0 and test the story
    // before using it.
    if (!open || !data)
        return nullptr;
    const model::Selection::TextRange text = open->selection()->text();
    const model::Story* story = data->story(text.story);
    // The anchor lies after the cursor when text was selected backwards, hence the minimum. The
    // clamp keeps the position inside the story of this snapshot: anchor 12 and cursor 5 give 5,
    // or 3 when the story is only 3 long.
    if (story)
        *position = std::clamp(std::min(text.anchor, text.cursor), 0, story->length());
    return story;
}

/// The character style text typed at the caret would take; 0 without a caret or a style.
core::Id caretCharacterStyle(const services::OpenDocument* open, const model::DocumentData* data)
{
    int position = 0;
    const model::Story* story = caretStory(open, data, &position);
    // Both steps may yield null, the story without a caret and the attribute without formatting
    // there; either way the answer is "no style".
    const model::CharAttrPtr attr = story ? story->insertionCharAttr(position) : nullptr;
    return attr ? attr->style : core::kNoId;
}

/// The paragraph style of the caret's paragraph; 0 without a caret or a style.
core::Id caretParagraphStyle(const services::OpenDocument* open, const model::DocumentData* data)
{
    int position = 0;
    const model::Story* story = caretStory(open, data, &position);
    const model::ParaAttrPtr attr = story ? story->paraAttr(story->paragraphAt(position)) : nullptr;
    return attr ? attr->style : core::kNoId;
}

/// The object style of the object selected last; 0 without one.
core::Id lastSelectedObjectStyle(const services::OpenDocument* open, const model::DocumentData* data)
{
    if (!open || !data)
        return core::kNoId;
    // constLast must not be called on an empty list, so emptiness is tested first. An id that
    // `data` does not know gives a null object and so style 0.
    const QList<core::Id> objects = open->selection()->objects();
    const model::PageObject* object = objects.isEmpty() ? nullptr : data->object(objects.constLast());
    return object ? object->style : core::kNoId;
}

/// The style `id` names in `data`, or a new style's defaults: based on `caretStyle` when the
/// kind has it (else the kind's default) and a free numbered name; a new style's id is 0.
template<typename Style> Style initialStyle(const model::DocumentData* data, core::Id id, core::Id caretStyle)
{
    // The style is returned by value, so editing it never touches the snapshot. Id 0 finds nothing
    // and falls through to the defaults.
    if (const Style* existing = stylekinds::find<Style>(data, id))
        return *existing;
    Style style;
    // A paragraph style started without a caret is based on kBasicParagraphStyle, while a
    // character or object style in that case is based on nothing.
    style.basedOn = stylekinds::existingOr<Style>(data, caretStyle, Kind<Style>::defaultBasedOn());
    // With "Object Style 1" and "object style 2" taken, the proposal is "Object Style 3".
    style.name = stylekinds::proposedName<Style>(data);
    return style;
}

} // namespace

template<typename Style> QFormLayout* StyleDialogBase::startStyle(Style& style, core::Id id, core::Id caretStyle)
{
    // The names, the based-on choices and the style itself are all read from this one snapshot, so
    // they agree with each other even if the document changes while the dialog is open.
    const model::DocumentData* snapshot = forms.data.get();
    style = initialStyle<Style>(snapshot, id, caretStyle);
    // Set before the calls below, which take it as the style's own id: its own name must not count
    // as taken, and it must not be offered as its own base.
    m_styleId = style.id;
    otherStyleNames = stylekinds::otherNames<Style>(snapshot, m_styleId);
    nameTakenMessage = stylekinds::tr<Style>(Kind<Style>::kNameTaken);
    return addGeneral(style.name, Kind<Style>::choices(forms, m_styleId), style.basedOn, style.shortcut,
        Kind<Style>::nameReadOnly(m_styleId));
}

template<typename Style> bool StyleDialogBase::storeStyle(model::Document& document, const Style& record)
{
    // When a record is added, store puts the new id into m_styleId, so a second apply changes that
    // style instead of adding another. If the style has been deleted meanwhile, it is added again
    // and m_styleId moves to the new id.
    if (stylekinds::store(document, record, &m_styleId))
        return true;
    const QString reason = document.lastError();
    showProblem(reason.isEmpty() ? tr("The style could not be saved.") : reason);
    return false;
}

template<typename Style> void StyleDialogBase::readGeneral(Style& style) const
{
    // The id comes from m_styleId and not from the record passed in: after a new style has been
    // stored, m_style still carries id 0.
    style.id = m_styleId;
    // Blanks around the name are dropped, so " Title " is stored as "Title".
    style.name = nameEdit->text().trimmed();
    style.basedOn = basedOnCombo->value();
    style.shortcut = normalizedShortcut();
}

// ---- character styles ----

CharacterStyleDialog::CharacterStyleDialog(const ShellContext& shell, core::Id id)
    : StyleDialogBase(shell, QLatin1String(Kind<CharacterStyle>::kObjectName),
          modeTitle<CharacterStyle>(!stylekinds::existsInActive<CharacterStyle>(shell, id)),
          stylekinds::tr<CharacterStyle>(Kind<CharacterStyle>::kEditTitle),
          !stylekinds::existsInActive<CharacterStyle>(shell, id))
    , m_form(std::make_unique<styleopts::PropsForm<model::CharProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
{
    // The caret's style matters only for a new style; initialStyle ignores it when `id` is found.
    // The openDocument and forms members belong to the base class and are ready by now.
    startStyle(m_style, id, caretCharacterStyle(openDocument(), forms.data.get()));
    addLazyPage(tr("Basic Character Formats"),
        [this](QFormLayout* rows) { styleopts::buildBasicCharacterFormatsPage(*m_form, rows, forms); });
    addLazyPage(tr("Advanced Character Formats"),
        [this](QFormLayout* rows) { styleopts::buildAdvancedCharacterFormatsPage(*m_form, rows, forms); });
    addLazyPage(tr("Character Color"),
        [this](QFormLayout* rows) { styleopts::buildCharacterColorPage(*m_form, rows, forms); });
    // The on/off switches are rows of Basic Character Formats.
    addLazyPage(tr("Underline Options"),
        [this](QFormLayout* rows) { styleopts::buildUnderlineOptionsPage(*m_form, rows, forms, false); });
    addLazyPage(tr("Strikethrough Options"),
        [this](QFormLayout* rows) { styleopts::buildStrikethroughOptionsPage(*m_form, rows, forms, false); });
    // Loaded while the lazy pages have no rows yet. Their values reach the rows through
    // aroundPageBuilding, which loads the form again after each building.
    m_form->load(m_style.props);
    aroundPageBuilding = [this](const std::function<void()>& build) {
        // The values must be read before build adds rows. Loading m_style.props again instead
        // would throw away what the user has already edited on other pages.
        const auto edited = m_form->result();
        build();
        m_form->load(edited);
    };
}

CharacterStyleDialog::~CharacterStyleDialog() = default;

model::CharacterStyle CharacterStyleDialog::currentStyle() const
{
    // Starting from m_style keeps the fields that no widget shows; only those read below are
    // replaced.
    CharacterStyle style = m_style;
    readGeneral(style);
    style.props = m_form->result();
    return style;
}

bool CharacterStyleDialog::apply(model::Document& document)
{
    return storeStyle(document, currentStyle());
}

// ---- paragraph styles ----

ParagraphStyleDialog::ParagraphStyleDialog(const ShellContext& shell, core::Id id)
    : StyleDialogBase(shell, QLatin1String(Kind<ParagraphStyle>::kObjectName),
          modeTitle<ParagraphStyle>(!stylekinds::existsInActive<ParagraphStyle>(shell, id)),
          stylekinds::tr<ParagraphStyle>(Kind<ParagraphStyle>::kEditTitle),
          !stylekinds::existsInActive<ParagraphStyle>(shell, id))
    , m_charForm(std::make_unique<styleopts::PropsForm<model::CharProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
    , m_paraForm(std::make_unique<styleopts::PropsForm<model::ParaProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
{
    QFormLayout* general = startStyle(m_style, id, caretParagraphStyle(openDocument(), forms.data.get()));

    // "[Same Style]" is next style 0: the following paragraph keeps this style.
    styleopts::IdItems next = styleopts::paragraphStyleItems(forms, styleId());
    // Only the label of the first entry changes, its id stays. The list must therefore begin with
    // the entry for "no style".
    next.first().first = tr("[Same Style]");
    m_nextStyleCombo = new styleopts::IdCombo(next);
    m_nextStyleCombo->setObjectName(QStringLiteral("styleNextStyle"));
    // A style that names itself as next is shown as "[Same Style]" too, since its own id means the
    // same. Style 7 with next style 7 selects id 0, and currentStyle then returns 0.
    m_nextStyleCombo->setValue(m_style.nextStyle == styleId() ? core::kNoId : m_style.nextStyle);
    // Connected after setValue, so filling in the initial choice cannot count as an edit.
    m_nextStyleCombo->onChanged = [this] { inputChanged(); };
    // Inserting at row 2 pushes "Shortcut:" down to row 3. Rows added above it in addGeneral would
    // call for another kNextStyleRow.
    general->insertRow(kNextStyleRow, tr("Next style:"), m_nextStyleCombo);

    // Two forms feed the pages: character pages add their rows to m_charForm, paragraph pages to
    // m_paraForm. A page given the wrong form would not compile or would edit the wrong half of
    // the style.
    addLazyPage(tr("Basic Character Formats"),
        [this](QFormLayout* rows) { styleopts::buildBasicCharacterFormatsPage(*m_charForm, rows, forms); });
    addLazyPage(tr("Advanced Character Formats"),
        [this](QFormLayout* rows) { styleopts::buildAdvancedCharacterFormatsPage(*m_charForm, rows, forms); });
    // Indents and Spacing before Bullets and Numbering: the indents get their one row there.
    addLazyPage(tr("Indents and Spacing"),
        [this](QFormLayout* rows) { styleopts::buildIndentsAndSpacingPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Tabs"), [this](QFormLayout* rows) { styleopts::buildTabsPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Paragraph Rules"),
        [this](QFormLayout* rows) { styleopts::buildParagraphRulesPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Keep Options"),
        [this](QFormLayout* rows) { styleopts::buildKeepOptionsPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Hyphenation"),
        [this](QFormLayout* rows) { styleopts::buildHyphenationPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Justification"),
        [this](QFormLayout* rows) { styleopts::buildJustificationPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Drop Caps"), [this](QFormLayout* rows) { styleopts::buildDropCapsPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Bullets and Numbering"),
        [this](QFormLayout* rows) { styleopts::buildBulletsAndNumberingPage(*m_paraForm, rows, forms); });
    addLazyPage(tr("Character Color"),
        [this](QFormLayout* rows) { styleopts::buildCharacterColorPage(*m_charForm, rows, forms); });
    m_charForm->load(m_style.chars);
    m_paraForm->load(m_style.para);
    aroundPageBuilding = [this](const std::function<void()>& build) {
        // One building can cover several pages and add rows to both forms, so both are read before
        // it and both loaded after it.
        const model::CharProps chars = m_charForm->result();
        const model::ParaProps para = m_paraForm->result();
        build();
        m_charForm->load(chars);
        m_paraForm->load(para);
    };
}

ParagraphStyleDialog::~ParagraphStyleDialog() = default;

model::ParagraphStyle ParagraphStyleDialog::currentStyle() const
{
    ParagraphStyle style = m_style;
    readGeneral(style);
    // Read separately because readGeneral knows only the rows that all three kinds share.
    style.nextStyle = m_nextStyleCombo->value();
    style.chars = m_charForm->result();
    style.para = m_paraForm->result();
    return style;
}

bool ParagraphStyleDialog::apply(model::Document& document)
{
    // The record is built from the widgets alone; whether it changes a style or adds one is
    // decided by what `document` holds now, not by the snapshot.
    return storeStyle(document, currentStyle());
}

// ---- object styles ----

ObjectStyleDialog::ObjectStyleDialog(const ShellContext& shell, core::Id id)
    : StyleDialogBase(shell, QLatin1String(Kind<ObjectStyle>::kObjectName),
          modeTitle<ObjectStyle>(!stylekinds::existsInActive<ObjectStyle>(shell, id)),
          stylekinds::tr<ObjectStyle>(Kind<ObjectStyle>::kEditTitle), !stylekinds::existsInActive<ObjectStyle>(shell, id))
    , m_form(std::make_unique<styleopts::PropsForm<model::ObjectProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
{
    // A new object style starts from the style of the object selected last, provided the snapshot
    // still has that style.
    startStyle(m_style, id, lastSelectedObjectStyle(openDocument(), forms.data.get()));
    addLazyPage(tr("Fill"), [this](QFormLayout* rows) { styleopts::buildFillPage(*m_form, rows, forms); });
    addLazyPage(tr("Stroke"), [this](QFormLayout* rows) { styleopts::buildStrokePage(*m_form, rows, forms); });
    addLazyPage(tr("Corner Options"),
        [this](QFormLayout* rows) { styleopts::buildCornerOptionsPage(*m_form, rows, forms); });
    addLazyPage(tr("Transparency"),
        [this](QFormLayout* rows) { styleopts::buildTransparencyPage(*m_form, rows, forms); });
    addLazyPage(tr("Drop Shadow"), [this](QFormLayout* rows) { styleopts::buildDropShadowPage(*m_form, rows, forms); });
    addLazyPage(tr("Text Frame Options"),
        [this](QFormLayout* rows) { styleopts::buildTextFrameOptionsPage(*m_form, rows, forms); });
    addLazyPage(tr("Text Wrap"), [this](QFormLayout* rows) { styleopts::buildTextWrapPage(*m_form, rows, forms); });
    addLazyPage(tr("Paragraph Style"),
        [this](QFormLayout* rows) { styleopts::buildParagraphStylePage(*m_form, rows, forms); });
    m_form->load(m_style.props);
    aroundPageBuilding = [this](const std::function<void()>& build) {
        // Taken by value, as the rows that build adds start without the user's edits and get them
        // from this copy.
        const auto edited = m_form->result();
        build();
        m_form->load(edited);
    };
}

ObjectStyleDialog::~ObjectStyleDialog() = default;

model::ObjectStyle ObjectStyleDialog::currentStyle() const
{
    // m_style itself stays as first loaded, so currentStyle can be called any number of times,
    // before or after an apply.
    ObjectStyle style = m_style;
    readGeneral(style);
    style.props = m_form->result();
    return style;
}

bool ObjectStyleDialog::apply(model::Document& document)
{
    return storeStyle(document, currentStyle());
}

} // namespace qv::ui
