/*
 * Edits the definition of a table of contents and generates it into a story. m_edited is the
 * working copy: its levels match the rows of the "Include" list one to one, and the entry fields
 * load from and store to the selected one. refreshLists() rebuilds both style lists after a
 * change, while m_loading keeps the resulting signals from being taken for input. Typed tab
 * leaders are kept apart in m_editedLeaders because they belong to paragraph styles. apply() finds
 * or creates the target story, has the service generate the text and then writes the leaders. The
 * functions at the end choose the story and open the dialog.
 */
#include "ui/dialogs/text/TocDialog.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "model/Styles.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/toc/TocService.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/base/StyleCombos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The deepest entry level.
constexpr int kDeepestTocLevel = 9;
/// Spaces an entry is indented by per level below the first.
constexpr int kTocIndentPerLevel = 4;
/// Longest tab leader.
constexpr int kLongestLeader = 8;
/// The dialog's width; its height follows its contents.
constexpr int kTocDialogWidth = 560;
/// The leader the service gives the entry styles it makes.
constexpr QLatin1StringView kServiceLeader(".");

/// The name of the automatic entry style of `level`.
QString automaticEntryStyleName(int level)
{
    return QStringLiteral("TOC Level %1").arg(level);
}

/// The name of the paragraph style `id`; empty when it is gone.
QString styleName(const model::DocumentData& data, core::Id id)
{
    const model::ParagraphStyle* style = data.paragraphStyle(id);
    return style ? style->name : QString();
}

} // namespace

TocDialog::TocDialog(const ShellContext& shell, core::Id story, core::Id toc)
    : DocumentDialog(shell, QStringLiteral("tableOfContentsDialog"), tr("Table of Contents"), tr("Table of Contents"), false)
    , m_targetStory(story)
{
    const model::Document* edited = document();
    if (edited && toc != core::kNoId) {
        for (const model::TocSpec& stored : edited->data()->settings.tocs) {
            // Works on a copy, so cancelling leaves the stored definition as it was. If no
            // definition has this id, m_edited keeps its defaults and the dialog describes a new
            // table.
            if (stored.id == toc)
                m_edited = stored;
        }
    }
    buildTitleGroup();
    buildStylesGroup();
    buildEntryGroup();
    m_hiddenLayers = new QCheckBox(tr("Include text on hidden layers"), this);
    m_hiddenLayers->setObjectName(QStringLiteral("tocHiddenLayers"));
    body->addWidget(m_hiddenLayers);
    // The style boxes are filled before any value is selected, because an id can be picked only
    // from items that are already there.
    if (edited) {
        const model::DocumentData& snapshot = *edited->data();
        fillParagraphStyleCombo(m_titleStyle, snapshot, tr("[Automatic: TOC Title]"));
        fillParagraphStyleCombo(m_entryStyle, snapshot, tr("[Automatic: TOC Level]"));
        fillCharacterStyleCombo(m_numberStyle, snapshot);
    }
    m_loading = true;
    m_title->setText(m_edited.title);
    selectComboId(m_titleStyle, m_edited.titleStyle);
    m_hiddenLayers->setChecked(m_edited.includeHiddenLayers);
    m_loading = false;
    // Fills both lists and, if there are entries, selects the first and loads its fields. The
    // signals are connected afterwards, so this setup stores nothing back.
    refreshLists();
    connectSignals();
    resize(kTocDialogWidth, sizeHint().height());
}

TocDialog::~TocDialog() = default;

void TocDialog::buildTitleGroup()
{
    QFormLayout* form = addFormGroup(body, tr("Title"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("tocTitle"));
    form->addRow(tr("Title:"), m_title);
    m_titleStyle = new QComboBox(this);
    m_titleStyle->setObjectName(QStringLiteral("tocTitleStyle"));
    form->addRow(tr("Style:"), m_titleStyle);
}

void TocDialog::buildStylesGroup()
{
    auto* box = new QGroupBox(tr("Styles in Table of Contents"), this);
    auto* row = new QHBoxLayout(box);
    // Makes a captioned list and appends it to the row, so the order of the calls gives the
    // layout: included styles, buttons, other styles.
    const auto listColumn = [box, row](const QString& label, const QString& name) {
        auto* column = new QVBoxLayout;
        auto* list = new QListWidget(box);
        list->setObjectName(name);
        auto* caption = new QLabel(label, box);
        caption->setBuddy(list);
        column->addWidget(caption);
        column->addWidget(list);
        // Stretch 1 for both lists and 0 for the button column lets the lists share the extra
        // width equally.
        row->addLayout(column, 1);
        return list;
    };
    m_included = listColumn(tr("Include paragraph styles:"), QStringLiteral("tocIncluded"));
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch(1);
    m_add = new QPushButton(tr("<< Add"), box);
    m_add->setObjectName(QStringLiteral("tocAdd"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one; turning that off
    // here and on "Remove" keeps Enter from changing the lists.
    m_add->setAutoDefault(false);
    buttonColumn->addWidget(m_add);
    m_remove = new QPushButton(tr("Remove >>"), box);
    m_remove->setObjectName(QStringLiteral("tocRemove"));
    m_remove->setAutoDefault(false);
    buttonColumn->addWidget(m_remove);
    buttonColumn->addStretch(1);
    row->addLayout(buttonColumn, 0);
    m_others = listColumn(tr("Other styles:"), QStringLiteral("tocOthers"));
    body->addWidget(box);
}

void TocDialog::buildEntryGroup()
{
    QFormLayout* form = addFormGroup(body, tr("Style of the Selected Entry"));
    m_level = new QSpinBox(this);
    m_level->setObjectName(QStringLiteral("tocLevel"));
    // The lower bound 1 matters to refreshLists(), which indents by level minus one.
    m_level->setRange(1, kDeepestTocLevel);
    form->addRow(tr("Level:"), m_level);
    m_entryStyle = new QComboBox(this);
    m_entryStyle->setObjectName(QStringLiteral("tocEntryStyle"));
    form->addRow(tr("Entry style:"), m_entryStyle);
    m_pageNumber = new QCheckBox(tr("Page number after entry"), this);
    m_pageNumber->setObjectName(QStringLiteral("tocPageNumber"));
    form->addRow(QString(), m_pageNumber);
    m_separator = new QLineEdit(this);
    m_separator->setObjectName(QStringLiteral("tocSeparator"));
    m_separator->setToolTip(
        tr("Between the entry and its page number; ^t is a tab (the entry style's tab stop sets the leader)."));
    form->addRow(tr("Between entry and number:"), m_separator);
    m_leader = new QLineEdit(this);
    m_leader->setObjectName(QStringLiteral("tocLeader"));
    m_leader->setMaxLength(kLongestLeader);
    m_leader->setToolTip(tr("Characters repeated between the entry and its page number, such as a period. Empty = no leader."));
    form->addRow(tr("Tab leader:"), m_leader);
    m_numberStyle = new QComboBox(this);
    m_numberStyle->setObjectName(QStringLiteral("tocNumberStyle"));
    form->addRow(tr("Page number style:"), m_numberStyle);
}

void TocDialog::connectSignals()
{
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Without a current item the click does nothing. Level 0 asks addStyle() to choose the
        // level.
        if (const QListWidgetItem* item = m_others->currentItem())
            addStyle(item->text(), 0);
    });
    connect(m_others, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            addStyle(item->text(), 0);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Uses the stored name because the visible text of an included item begins with its
        // indent.
        if (const QListWidgetItem* item = m_included->currentItem())
            removeStyle(item->data(Qt::UserRole).toString());
    });
    // refreshLists() moves the current row while it rebuilds the list and loads the entry itself
    // at the end, so changes during loading are ignored here.
    connect(m_included, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            loadSelectedEntry();
    });
    // Without the m_loading test, filling the fields for a newly selected entry would write the
    // partly loaded values back to it.
    const auto store = [this] {
        if (!m_loading)
            storeSelectedEntry();
    };
    connect(m_level, &QSpinBox::valueChanged, this, store);
    connect(m_entryStyle, &QComboBox::currentIndexChanged, this, store);
    connect(m_numberStyle, &QComboBox::currentIndexChanged, this, store);
    connect(m_pageNumber, &QCheckBox::toggled, this, store);
    // Stored when Enter is pressed or the field loses focus, not at each keystroke.
    connect(m_separator, &QLineEdit::editingFinished, this, store);
    // textEdited reports typing but not setText(), so showing a leader does not mark it as edited.
    // An emptied field is recorded too and means that the leader is to be removed. The key is the
    // included paragraph style, so the text stays with the entry when its level changes.
    connect(m_leader, &QLineEdit::textEdited, this, [this](const QString& text) {
        const model::TocLevel* level = selectedLevel();
        if (m_loading || !level)
            return;
        m_editedLeaders.insert(level->paragraphStyle, text);
        inputChanged();
    });
}

// Combines the levels, which are kept up to date in m_edited, with the title, title style and
// layer setting, which are read from their widgets only here.
model::TocSpec TocDialog::spec() const
{
    model::TocSpec result = m_edited;
    result.title = m_title->text();
    result.titleStyle = comboCurrentId(m_titleStyle);
    result.includeHiddenLayers = m_hiddenLayers->isChecked();
    // An existing name is kept even when the title changes. A new table titled "Contents" is named
    // "Contents"; one without a title gets the general name.
    if (result.name.isEmpty())
        result.name = result.title.isEmpty() ? tr("Table of Contents") : result.title;
    return result;
}

// Appends the named paragraph style as the last entry and selects it. Returns false, with the list
// unchanged, when there is no document, no such style or the style is already included.
bool TocDialog::addStyle(const QString& name, int level)
{
    const model::Document* edited = document();
    const model::ParagraphStyle* style = edited ? edited->data()->paragraphStyleByName(name) : nullptr;
    if (!style)
        return false;
    // A style may appear once: typed leaders are keyed by its id, and two entries would share one.
    const bool listed = std::any_of(m_edited.levels.cbegin(), m_edited.levels.cend(),
        [style](const model::TocLevel& entry) { return entry.paragraphStyle == style->id; });
    if (listed)
        return false;
    model::TocLevel entry;
    entry.paragraphStyle = style->id;
    // A level of 1 or more is used up to the limit, so 12 becomes 9. Otherwise the entry goes one
    // deeper than the last: 1 in an empty list, 3 after a 2, and still 9 after a 9.
    if (level >= 1)
        entry.level = std::min(level, kDeepestTocLevel);
    else
        entry.level = m_edited.levels.isEmpty() ? 1 : std::min(m_edited.levels.constLast().level + 1, kDeepestTocLevel);
    // No id stands for the automatic style, which entryStyleOf() looks up by level.
    entry.entryStyle = core::kNoId;
    entry.pageNumber = true;
    entry.separator = QStringLiteral("\t");
    entry.pageNumberCharStyle = core::kNoId;
    m_edited.levels.append(entry);
    // The list must be rebuilt before the new row can be selected; until then it has no row for
    // the appended level.
    refreshLists();
    m_included->setCurrentRow(m_included->count() - 1);
    return true;
}

// Removes the first entry whose style has this name. A leader typed for it stays in
// m_editedLeaders and shows up again if the style is added back.
bool TocDialog::removeStyle(const QString& name)
{
    const model::Document* edited = document();
    if (!edited)
        return false;
    const model::DocumentData& snapshot = *edited->data();
    for (qsizetype i = 0; i < m_edited.levels.size(); ++i) {
        if (styleName(snapshot, m_edited.levels.at(i).paragraphStyle) == name) {
            m_edited.levels.removeAt(i);
            refreshLists();
            return true;
        }
    }
    return false;
}

// Rebuilds both lists from m_edited and the document's styles, then reloads the entry fields.
// Pointers to list items from before the call are invalid afterwards, since the items are deleted.
void TocDialog::refreshLists()
{
    const model::Document* edited = document();
    m_loading = true;
    // Read before clear(), which drops the current row.
    const int remembered = m_included->currentRow();
    m_included->clear();
    m_others->clear();
    if (edited) {
        const model::DocumentData& snapshot = *edited->data();
        for (const model::TocLevel& level : std::as_const(m_edited.levels)) {
            const QString name = styleName(snapshot, level.paragraphStyle);
            // Level 3 gives 4 * (3 - 1) = 8 spaces. The plain name goes into the item's data so
            // that removal does not depend on the indent.
            auto* item = new QListWidgetItem(QString(kTocIndentPerLevel * (level.level - 1), QLatin1Char(' ')) + name);
            item->setData(Qt::UserRole, name);
            m_included->addItem(item);
        }
        for (const model::ParagraphStyle& style : snapshot.paragraphStyles) {
            // The right-hand list is the rest of the document's styles, compared by id, so a style
            // is never in both lists.
            const bool listed = std::any_of(m_edited.levels.cbegin(), m_edited.levels.cend(),
                [&style](const model::TocLevel& level) { return level.paragraphStyle == style.id; });
            if (!listed)
                m_others->addItem(style.name);
        }
    }
    // Keeps the selection near its old place: after removing the last of three rows, the
    // remembered row 2 becomes min(2, 1) = 1. With no earlier selection, -1 becomes 0.
    if (m_included->count() > 0)
        m_included->setCurrentRow(std::min(std::max(remembered, 0), m_included->count() - 1));
    m_loading = false;
    // The row change was ignored while m_loading was set, so the entry is loaded explicitly once
    // the flag is cleared.
    loadSelectedEntry();
    inputChanged();
}

// The row number doubles as the index into m_edited.levels, which holds as long as refreshLists()
// follows each insertion or removal. The pointer leads into the list and must not be kept across
// such a change. Null when no row is selected.
model::TocLevel* TocDialog::selectedLevel()
{
    const int row = m_included->currentRow();
    return row >= 0 && row < m_edited.levels.size() ? &m_edited.levels[row] : nullptr;
}

const model::TocLevel* TocDialog::selectedLevel() const
{
    const int row = m_included->currentRow();
    return row >= 0 && row < m_edited.levels.size() ? &m_edited.levels.at(row) : nullptr;
}

void TocDialog::loadSelectedEntry()
{
    const model::TocLevel* level = selectedLevel();
    // The element type is spelled out because the pointers have different widget types. "Remove"
    // is included, as it too needs a selected entry.
    for (QWidget* field : std::initializer_list<QWidget*> {
             m_level, m_entryStyle, m_pageNumber, m_separator, m_leader, m_numberStyle, m_remove })
        field->setEnabled(level != nullptr);
    if (!level)
        return;
    // Each setter may emit a signal connected to storeSelectedEntry(). Changing the level first,
    // for example, would otherwise store the previous entry's style in this one.
    m_loading = true;
    m_level->setValue(level->level);
    selectComboId(m_entryStyle, level->entryStyle);
    selectComboId(m_numberStyle, level->pageNumberCharStyle);
    m_pageNumber->setChecked(level->pageNumber);
    // A tab would not be visible in a line edit, so it is shown as a mark; storeSelectedEntry()
    // converts it back.
    m_separator->setText(encodeTabMarks(level->separator));
    m_leader->setText(leaderText());
    m_loading = false;
}

// Writes the entry fields into the selected level, apart from the leader, which has its own
// handler.
void TocDialog::storeSelectedEntry()
{
    model::TocLevel* level = selectedLevel();
    if (!level)
        return;
    const int before = level->level;
    level->level = m_level->value();
    level->entryStyle = comboCurrentId(m_entryStyle);
    level->pageNumberCharStyle = comboCurrentId(m_numberStyle);
    level->pageNumber = m_pageNumber->isChecked();
    level->separator = decodeTabMarks(m_separator->text());
    // The level alone affects the list's indent, so other changes need no rebuild. This comes last
    // because refreshLists() reloads the fields from m_edited and would discard values not yet
    // stored. It also updates the leader, as another level can mean another automatic style.
    if (level->level != before)
        refreshLists();
}

// Finds the style that formats the entries of `level`: the chosen one, or by name the automatic
// one, such as "TOC Level 2" for level 2. Null when the snapshot has no such style, which is
// possible before the first generation.
const model::ParagraphStyle* TocDialog::entryStyleOf(const model::DocumentData& snapshot, const model::TocLevel& level)
{
    return level.entryStyle != core::kNoId ? snapshot.paragraphStyle(level.entryStyle)
                                           : snapshot.paragraphStyleByName(automaticEntryStyleName(level.level));
}

// Picks the leader to display: first what the user typed for this entry, then the service's
// default if the entry style does not exist yet, and finally the leader of the style's last tab
// stop. A style without tab stops shows none.
QString TocDialog::leaderText() const
{
    const model::TocLevel* level = selectedLevel();
    if (!level)
        return {};
    const auto typed = m_editedLeaders.constFind(level->paragraphStyle);
    if (typed != m_editedLeaders.cend())
        return *typed;
    const model::Document* edited = document();
    const model::ParagraphStyle* style = edited ? entryStyleOf(*edited->data(), *level) : nullptr;
    if (!style)
        return kServiceLeader;
    const std::optional<core::TabStops>& tabs = style->para.tabs;
    // The last stop is also the one writeLeaders() changes, so the field shows what would be
    // replaced.
    return tabs && !tabs->isEmpty() ? tabs->constLast().leader : QString();
}

QString TocDialog::validate() const
{
    return m_edited.levels.isEmpty() ? tr("Add at least one paragraph style whose paragraphs become entries.") : QString();
}

// Returns the story to generate into, adding a text frame when the intended story is not in the
// document. A failure is reported here and gives kNoId, so the caller need not show a message.
core::Id TocDialog::targetFor(model::Document& edited)
{
    const std::shared_ptr<const model::DocumentData> snapshot = edited.data();
    if (snapshot->story(m_targetStory))
        return m_targetStory;
    core::Id page = openDocument()->selection()->activePage();
    // If the active page is not in the document, the first page takes its place.
    if (!snapshot->page(page) && !snapshot->pages.isEmpty())
        page = snapshot->pages.constFirst().id;
    // The new frame fills the page's margin rectangle and brings the story that receives the
    // table.
    const core::Id frame
        = edited.addObject(model::makeRectObject(model::ObjectKind::textFrame, snapshot->marginRect(page)), page, false);
    if (frame == core::kNoId) {
        showProblem(edited.lastError());
        return core::kNoId;
    }
    // Asks for the data again because `snapshot` was taken before the frame was added and does not
    // contain it.
    return edited.data()->object(frame)->story;
}

bool TocDialog::apply(model::Document& edited)
{
    services::OpenDocument* open = openDocument();
    // Checked before targetFor(), so that no frame is added when there is no service to fill it.
    if (!open || !open->tocService())
        return false;
    const core::Id story = targetFor(edited);
    if (story == core::kNoId)
        return false;
    const services::OpResult result = open->tocService()->insert(spec(), story);
    if (!result.ok) {
        showProblem(result.message.isEmpty() ? tr("The table of contents could not be generated.") : result.message);
        return false;
    }
    // The leaders come after the insertion because the service makes the automatic entry styles;
    // earlier, entryStyleOf() might not find them.
    return writeLeaders(edited, story);
}

// Puts the typed leaders into the entry styles. Since a style is shared, the change applies
// wherever that style is used. Stops at the first style that cannot be written and returns false.
bool TocDialog::writeLeaders(model::Document& edited, core::Id story)
{
    // The stop a style without tabs gets: where the service puts the page numbers in this story.
    const double tabPosition = openDocument()->tocService()->tabPosition(story);
    for (const model::TocLevel& level : spec().levels) {
        // Entries whose leader the user did not touch are skipped, so their styles stay as they
        // are.
        const auto typed = m_editedLeaders.constFind(level.paragraphStyle);
        if (typed == m_editedLeaders.cend())
            continue;
        // Reads the current data on each pass, because an earlier pass may have changed the same
        // style. When two entries share an entry style, the later entry's leader wins.
        const model::ParagraphStyle* found = entryStyleOf(*edited.data(), level);
        if (!found)
            continue;
        model::ParagraphStyle style = *found;
        core::TabStops tabs = style.para.tabs.value_or(core::TabStops());
        // A leader needs a tab stop to belong to, so a style without one gets a right-aligned stop
        // at the position found above.
        if (tabs.isEmpty())
            tabs.append(core::TabStop { tabPosition, core::TabAlignment::right, u'.', QString() });
        // Replaces the leader of the last stop and leaves earlier stops alone; an empty text
        // removes the leader.
        tabs.last().leader = *typed;
        style.para.tabs = tabs;
        if (!edited.setParagraphStyleOptions(style)) {
            const QString reason = edited.lastError();
            showProblem(reason.isEmpty() ? tr("The tab leader of \"%1\" could not be set.").arg(style.name) : reason);
            return false;
        }
    }
    return true;
}

// Finds the story the command refers to. A text selection decides first; otherwise a single
// selected text frame gives its story. Returns kNoId without a document or selection.
core::Id tocTargetStory(const services::OpenDocument* open)
{
    if (!open || !open->document() || !open->selection())
        return core::kNoId;
    const core::Id caret = open->selection()->text().story;
    if (caret != core::kNoId)
        return caret;
    const std::shared_ptr<const model::DocumentData> data = open->document()->data();
    core::Id story = core::kNoId;
    int frames = 0;
    for (const core::Id id : open->selection()->objects()) {
        const model::PageObject* object = data->object(id);
        if (object && object->kind == model::ObjectKind::textFrame) {
            story = object->story;
            ++frames;
        }
    }
    // Selected objects of other kinds do not count, so one text frame with a picture still gives a
    // story. Two text frames give none, even if they share a story.
    return frames == 1 ? story : core::kNoId;
}

void openTableOfContents(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::WritableOrNew);
    if (!open || !context.services)
        return;
    const std::shared_ptr<const model::DocumentData> data = open->document()->data();
    const core::Id story = tocTargetStory(open);
    // A table is looked up by its main story, so a text selection in a nested story, such as a
    // table cell, leads to the story that holds it.
    const core::Id root = story != core::kNoId ? data->rootStory(story) : core::kNoId;
    // Without a main story or a service there is no existing table, and the dialog starts a new
    // one.
    const core::Id toc = root != core::kNoId && open->tocService() ? open->tocService()->tocForStory(root) : core::kNoId;
    // Generating replaces the target's whole text: only a table of contents or an empty story
    // may be replaced; any other story keeps its text and the table gets a frame of its own.
    const model::Story* rootRecord = data->story(root);
    // With the text selection in an ordinary story of 500 characters, the target is kNoId and
    // targetFor() adds a frame. In an existing table the target is its own story, which is
    // generated again.
    const core::Id target = toc != core::kNoId || (rootRecord && rootRecord->length() == 0) ? root : core::kNoId;
    TocDialog dialog(context, target, toc);
    // The hint is shown only after an accepted dialog, and the callback may be unset.
    if (context.services->runModal(&dialog) != QDialog::Accepted || !context.showHint)
        return;
    // The wording follows what was found before the dialog opened: an existing table was updated,
    // otherwise one was generated.
    context.showHint(toc != core::kNoId ? QCoreApplication::translate("QObject", "Table of contents updated")
                                        : QCoreApplication::translate("QObject", "Table of contents generated"));
}

} // namespace qv::ui
