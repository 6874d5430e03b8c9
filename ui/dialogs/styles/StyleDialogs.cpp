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
    return stylekinds::tr<Style>(isNew ? Kind<Style>::kNewTitle : Kind<Style>::kEditTitle);
}

/// The story position of the text cursor (the selection's start) when its story is in `data`.
const model::Story* caretStory(const services::OpenDocument* open, const model::DocumentData* data, int* position)
{
    if (!open || !data)
        return nullptr;
    const model::Selection::TextRange text = open->selection()->text();
    const model::Story* story = data->story(text.story);
    if (story)
        *position = std::clamp(std::min(text.anchor, text.cursor), 0, story->length());
    return story;
}

/// The character style text typed at the caret would take; 0 without a caret or a style.
core::Id caretCharacterStyle(const services::OpenDocument* open, const model::DocumentData* data)
{
    int position = 0;
    const model::Story* story = caretStory(open, data, &position);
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
    const QList<core::Id> objects = open->selection()->objects();
    const model::PageObject* object = objects.isEmpty() ? nullptr : data->object(objects.constLast());
    return object ? object->style : core::kNoId;
}

/// The style `id` names in `data`, or a new style's defaults: based on `caretStyle` when the
/// kind has it (else the kind's default) and a free numbered name; a new style's id is 0.
template<typename Style> Style initialStyle(const model::DocumentData* data, core::Id id, core::Id caretStyle)
{
    if (const Style* existing = stylekinds::find<Style>(data, id))
        return *existing;
    Style style;
    style.basedOn = stylekinds::existingOr<Style>(data, caretStyle, Kind<Style>::defaultBasedOn());
    style.name = stylekinds::proposedName<Style>(data);
    return style;
}

/// The common fields of a record from the General page's widgets.
template<typename Style> void readGeneral(Style& style, core::Id id, const QLineEdit* name,
    const styleopts::IdCombo* basedOn, const QString& shortcut)
{
    style.id = id;
    style.name = name->text().trimmed();
    style.basedOn = basedOn->value();
    style.shortcut = shortcut;
}

} // namespace

// ---- character styles ----

CharacterStyleDialog::CharacterStyleDialog(const ShellContext& shell, core::Id id)
    : StyleDialogBase(shell, QLatin1String(Kind<CharacterStyle>::kObjectName),
          modeTitle<CharacterStyle>(!stylekinds::existsInActive<CharacterStyle>(shell, id)),
          stylekinds::tr<CharacterStyle>(Kind<CharacterStyle>::kEditTitle),
          !stylekinds::existsInActive<CharacterStyle>(shell, id))
    , m_form(std::make_unique<styleopts::PropsForm<model::CharProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
{
    const model::DocumentData* snapshot = forms.data.get();
    m_style = initialStyle<CharacterStyle>(snapshot, id, caretCharacterStyle(openDocument(), snapshot));
    setStyleId(m_style.id);
    otherStyleNames = stylekinds::otherNames<CharacterStyle>(snapshot, styleId());
    nameTakenMessage = stylekinds::tr<CharacterStyle>(Kind<CharacterStyle>::kNameTaken);
    addGeneral(m_style.name, Kind<CharacterStyle>::choices(forms, styleId()), m_style.basedOn, m_style.shortcut,
        Kind<CharacterStyle>::nameReadOnly(styleId()));
    styleopts::buildBasicCharacterFormatsPage(*m_form, addPage(tr("Basic Character Formats")), forms);
    styleopts::buildAdvancedCharacterFormatsPage(*m_form, addPage(tr("Advanced Character Formats")), forms);
    styleopts::buildCharacterColorPage(*m_form, addPage(tr("Character Color")), forms);
    // The on/off switches are rows of Basic Character Formats.
    styleopts::buildUnderlineOptionsPage(*m_form, addPage(tr("Underline Options")), forms, false);
    styleopts::buildStrikethroughOptionsPage(*m_form, addPage(tr("Strikethrough Options")), forms, false);
    m_form->load(m_style.props);
}

CharacterStyleDialog::~CharacterStyleDialog() = default;

model::CharacterStyle CharacterStyleDialog::currentStyle() const
{
    CharacterStyle style = m_style;
    readGeneral(style, styleId(), nameEdit, basedOnCombo, normalizedShortcut());
    style.props = m_form->result();
    return style;
}

bool CharacterStyleDialog::apply(model::Document& document)
{
    core::Id id = styleId();
    const bool ok = stylekinds::store(document, currentStyle(), &id);
    setStyleId(id);
    return reportStore(ok, document);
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
    const model::DocumentData* snapshot = forms.data.get();
    m_style = initialStyle<ParagraphStyle>(snapshot, id, caretParagraphStyle(openDocument(), snapshot));
    setStyleId(m_style.id);
    otherStyleNames = stylekinds::otherNames<ParagraphStyle>(snapshot, styleId());
    nameTakenMessage = stylekinds::tr<ParagraphStyle>(Kind<ParagraphStyle>::kNameTaken);
    QFormLayout* general = addGeneral(m_style.name, Kind<ParagraphStyle>::choices(forms, styleId()), m_style.basedOn,
        m_style.shortcut, Kind<ParagraphStyle>::nameReadOnly(styleId()));

    // "[Same Style]" is next style 0: the following paragraph keeps this style.
    styleopts::IdItems next = styleopts::paragraphStyleItems(forms, styleId());
    next.first().first = tr("[Same Style]");
    m_nextStyleCombo = new styleopts::IdCombo(next);
    m_nextStyleCombo->setObjectName(QStringLiteral("styleNextStyle"));
    m_nextStyleCombo->setValue(m_style.nextStyle == styleId() ? core::kNoId : m_style.nextStyle);
    m_nextStyleCombo->onChanged = [this] { inputChanged(); };
    general->insertRow(kNextStyleRow, tr("Next style:"), m_nextStyleCombo);

    styleopts::buildBasicCharacterFormatsPage(*m_charForm, addPage(tr("Basic Character Formats")), forms);
    styleopts::buildAdvancedCharacterFormatsPage(*m_charForm, addPage(tr("Advanced Character Formats")), forms);
    // Indents and Spacing before Bullets and Numbering: the indents get their one row there.
    styleopts::buildIndentsAndSpacingPage(*m_paraForm, addPage(tr("Indents and Spacing")), forms);
    styleopts::buildTabsPage(*m_paraForm, addPage(tr("Tabs")), forms);
    styleopts::buildParagraphRulesPage(*m_paraForm, addPage(tr("Paragraph Rules")), forms);
    styleopts::buildKeepOptionsPage(*m_paraForm, addPage(tr("Keep Options")), forms);
    styleopts::buildHyphenationPage(*m_paraForm, addPage(tr("Hyphenation")), forms);
    styleopts::buildJustificationPage(*m_paraForm, addPage(tr("Justification")), forms);
    styleopts::buildDropCapsPage(*m_paraForm, addPage(tr("Drop Caps")), forms);
    styleopts::buildBulletsAndNumberingPage(*m_paraForm, addPage(tr("Bullets and Numbering")), forms);
    styleopts::buildCharacterColorPage(*m_charForm, addPage(tr("Character Color")), forms);
    m_charForm->load(m_style.chars);
    m_paraForm->load(m_style.para);
}

ParagraphStyleDialog::~ParagraphStyleDialog() = default;

model::ParagraphStyle ParagraphStyleDialog::currentStyle() const
{
    ParagraphStyle style = m_style;
    readGeneral(style, styleId(), nameEdit, basedOnCombo, normalizedShortcut());
    style.nextStyle = m_nextStyleCombo->value();
    style.chars = m_charForm->result();
    style.para = m_paraForm->result();
    return style;
}

bool ParagraphStyleDialog::apply(model::Document& document)
{
    core::Id id = styleId();
    const bool ok = stylekinds::store(document, currentStyle(), &id);
    setStyleId(id);
    return reportStore(ok, document);
}

// ---- object styles ----

ObjectStyleDialog::ObjectStyleDialog(const ShellContext& shell, core::Id id)
    : StyleDialogBase(shell, QLatin1String(Kind<ObjectStyle>::kObjectName),
          modeTitle<ObjectStyle>(!stylekinds::existsInActive<ObjectStyle>(shell, id)),
          stylekinds::tr<ObjectStyle>(Kind<ObjectStyle>::kEditTitle), !stylekinds::existsInActive<ObjectStyle>(shell, id))
    , m_form(std::make_unique<styleopts::PropsForm<model::ObjectProps>>(styleopts::kStyleMode, [this] { inputChanged(); }))
{
    const model::DocumentData* snapshot = forms.data.get();
    m_style = initialStyle<ObjectStyle>(snapshot, id, lastSelectedObjectStyle(openDocument(), snapshot));
    setStyleId(m_style.id);
    otherStyleNames = stylekinds::otherNames<ObjectStyle>(snapshot, styleId());
    nameTakenMessage = stylekinds::tr<ObjectStyle>(Kind<ObjectStyle>::kNameTaken);
    addGeneral(m_style.name, Kind<ObjectStyle>::choices(forms, styleId()), m_style.basedOn, m_style.shortcut,
        Kind<ObjectStyle>::nameReadOnly(styleId()));
    styleopts::buildFillPage(*m_form, addPage(tr("Fill")), forms);
    styleopts::buildStrokePage(*m_form, addPage(tr("Stroke")), forms);
    styleopts::buildCornerOptionsPage(*m_form, addPage(tr("Corner Options")), forms);
    styleopts::buildTransparencyPage(*m_form, addPage(tr("Transparency")), forms);
    styleopts::buildDropShadowPage(*m_form, addPage(tr("Drop Shadow")), forms);
    styleopts::buildTextFrameOptionsPage(*m_form, addPage(tr("Text Frame Options")), forms);
    styleopts::buildTextWrapPage(*m_form, addPage(tr("Text Wrap")), forms);
    styleopts::buildParagraphStylePage(*m_form, addPage(tr("Paragraph Style")), forms);
    m_form->load(m_style.props);
}

ObjectStyleDialog::~ObjectStyleDialog() = default;

model::ObjectStyle ObjectStyleDialog::currentStyle() const
{
    ObjectStyle style = m_style;
    readGeneral(style, styleId(), nameEdit, basedOnCombo, normalizedShortcut());
    style.props = m_form->result();
    return style;
}

bool ObjectStyleDialog::apply(model::Document& document)
{
    core::Id id = styleId();
    const bool ok = stylekinds::store(document, currentStyle(), &id);
    setStyleId(id);
    return reportStore(ok, document);
}

} // namespace qv::ui
