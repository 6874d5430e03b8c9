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
    m_form->load(m_style.props);
    aroundPageBuilding = [this](const std::function<void()>& build) {
        const auto edited = m_form->result();
        build();
        m_form->load(edited);
    };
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
        const auto edited = m_form->result();
        build();
        m_form->load(edited);
    };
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
