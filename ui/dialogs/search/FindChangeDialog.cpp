#include "ui/dialogs/search/FindChangeDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellText.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

using Scope = services::FindChange::Scope;

/// The window's first size.
constexpr QSize kFindChangeSize(640, 420);
/// The mode tabs.
constexpr int kTextTab = 0;
constexpr int kGrepTab = 1;
/// Largest size a format box accepts, in points: the largest type size the program sets.
constexpr double kMaxFontSize = 1296.0;
/// Characters a criterion combo makes room for.
constexpr int kCriterionComboChars = 12;

/// The item data of every "(Any)" item: no style, family or font style name can hold U+001A.
QString anyMarker()
{
    return QStringLiteral("\x1a" "any");
}

/// The scopes of the "Search:" combo in menu order.
struct ScopeItem
{
    const char* label;
    Scope scope;
};
constexpr ScopeItem kScopeItems[] = {
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Document"), Scope::Document },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "All Documents"), Scope::AllDocuments },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Story"), Scope::Story },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "To End of Story"), Scope::ToEndOfStory },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Selection"), Scope::Selection },
};

/// Refills `combo` with `items` (text, data) with its signals blocked, keeping the current item's
/// data when an item still carries it, else choosing the first item.
void refillKeeping(QComboBox* combo, const QList<QPair<QString, QString>>& items)
{
    const QSignalBlocker blocker(combo);
    const QVariant remembered = combo->currentData();
    const QString kept = remembered.isValid() ? remembered.toString() : anyMarker();
    combo->clear();
    for (const auto& item : items)
        combo->addItem(item.first, item.second);
    combo->setCurrentIndex(std::max(0, combo->findData(kept)));
}

/// The criterion a combo sets: absent at "(Any)" or without a current item.
std::optional<QString> comboCriterion(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    const QString data = combo->currentData().toString();
    if (data == anyMarker())
        return std::nullopt;
    return data;
}

QComboBox* criterionCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(kCriterionComboChars);
    return combo;
}

} // namespace

FindChangeDialog::FindChangeDialog(const ShellContext& context)
    : QDialog(context.mainWindow)
    , m_context(context)
{
    setObjectName(QStringLiteral("findChangeDialog"));
    setWindowTitle(tr("Find/Change"));
    setModal(false);
    buildWindow();
    buildSpecialMenu(m_findSpecialButton, m_findEdit, false);
    buildSpecialMenu(m_changeSpecialButton, m_changeEdit, true);
    connectSession();
    rebind();
    resize(kFindChangeSize);
}

FindChangeDialog::~FindChangeDialog() = default;

// ---- the window ----

void FindChangeDialog::buildWindow()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_modeBar = new QTabBar(this);
    m_modeBar->setObjectName(QStringLiteral("findChange.mode"));
    m_modeBar->addTab(tr("Text"));
    m_modeBar->addTab(tr("GREP"));
    m_modeBar->setExpanding(false);
    connect(m_modeBar, &QTabBar::currentChanged, this, [this] {
        rebuildSpecialMenus();
        m_wholeWordBox->setEnabled(m_modeBar->currentIndex() == kTextTab);
        markDirty();
    });
    left->addWidget(m_modeBar, 0, Qt::AlignLeft);
    left->addWidget(buildFields());
    left->addWidget(buildOptions());
    auto* formats = new QHBoxLayout;
    m_findFormatBox = buildFormatBox(QStringLiteral("findChange.findFormat"), tr("Find format"));
    m_changeFormatBox = buildFormatBox(QStringLiteral("findChange.changeFormat"), tr("Change format"));
    formats->addWidget(m_findFormatBox.group);
    formats->addWidget(m_changeFormatBox.group);
    left->addLayout(formats);
    m_resultLabel = new QLabel(this);
    m_resultLabel->setObjectName(QStringLiteral("findChange.result"));
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setMinimumHeight(2 * fontMetrics().lineSpacing());
    m_resultLabel->setProperty("problem", false);
    left->addWidget(m_resultLabel);
    left->addStretch(1);
    layout->addLayout(left, 1);
    layout->addWidget(buildButtons());
}

QWidget* FindChangeDialog::buildFields()
{
    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    const auto addField = [&](int row, const QString& label, const QString& name, const QString& tip) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // Bounds what one query can cost; the finder refuses longer texts anyway.
        edit->setMaxLength(services::FindChange::kMaxQueryTextLength);
        connect(edit, &QLineEdit::textChanged, this, [this] {
            markDirty();
            updateButtons();
        });
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        auto* special = new QToolButton(this);
        special->setObjectName(name + QStringLiteral("Special"));
        special->setText(QStringLiteral("@"));
        special->setToolTip(tip);
        special->setAccessibleName(tip);
        special->setPopupMode(QToolButton::InstantPopup);
        special->setFocusPolicy(Qt::TabFocus);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(special, row, 2);
        return std::make_pair(edit, special);
    };
    std::tie(m_findEdit, m_findSpecialButton)
        = addField(0, tr("Find what:"), QStringLiteral("findChange.find"), tr("Special characters for search"));
    std::tie(m_changeEdit, m_changeSpecialButton)
        = addField(1, tr("Change to:"), QStringLiteral("findChange.change"), tr("Special characters for replace"));
    m_scopeCombo = new QComboBox(this);
    m_scopeCombo->setObjectName(QStringLiteral("findChange.scope"));
    for (const ScopeItem& item : kScopeItems)
        addComboItem(m_scopeCombo, tr(item.label), int(item.scope));
    connect(m_scopeCombo, &QComboBox::currentIndexChanged, this, [this] {
        markDirty();
        updateButtons();
    });
    auto* scopeLabel = new QLabel(tr("Search:"), this);
    scopeLabel->setBuddy(m_scopeCombo);
    grid->addWidget(scopeLabel, 2, 0);
    grid->addWidget(m_scopeCombo, 2, 1);
    return fields;
}

QWidget* FindChangeDialog::buildOptions()
{
    auto* options = new QWidget(this);
    auto* grid = new QGridLayout(options);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto option = [&](const QString& label, const QString& name, bool checked) {
        auto* box = new QCheckBox(label, this);
        box->setObjectName(name);
        box->setChecked(checked);
        connect(box, &QCheckBox::toggled, this, &FindChangeDialog::markDirty);
        return box;
    };
    m_matchCaseBox = option(tr("Case sensitive"), QStringLiteral("findChange.matchCase"), false);
    m_wholeWordBox = option(tr("Whole word"), QStringLiteral("findChange.wholeWord"), false);
    m_mastersBox = option(tr("Include master pages"), QStringLiteral("findChange.masters"), false);
    m_footnotesBox = option(tr("Include footnotes"), QStringLiteral("findChange.footnotes"), true);
    m_lockedBox = option(tr("Include locked layers and objects (find only)"), QStringLiteral("findChange.locked"), false);
    grid->addWidget(m_matchCaseBox, 0, 0);
    grid->addWidget(m_wholeWordBox, 0, 1);
    grid->addWidget(m_mastersBox, 1, 0);
    grid->addWidget(m_footnotesBox, 1, 1);
    grid->addWidget(m_lockedBox, 2, 0, 1, 2);
    return options;
}

FindChangeDialog::FormatCriteriaBox FindChangeDialog::buildFormatBox(const QString& name, const QString& title)
{
    FormatCriteriaBox box;
    box.group = new QGroupBox(title, this);
    box.group->setObjectName(name);
    auto* form = new QFormLayout(box.group);
    const QString prefix = name + QLatin1Char('.');
    box.paragraphStyle = criterionCombo(box.group, prefix + QStringLiteral("paragraphStyle"));
    box.characterStyle = criterionCombo(box.group, prefix + QStringLiteral("characterStyle"));
    box.fontFamily = criterionCombo(box.group, prefix + QStringLiteral("family"));
    box.fontStyle = criterionCombo(box.group, prefix + QStringLiteral("style"));
    box.size = new QDoubleSpinBox(box.group);
    box.size->setObjectName(name + QStringLiteral(".size"));
    box.size->setRange(0, kMaxFontSize);
    box.size->setDecimals(2);
    box.size->setSuffix(tr(" pt"));
    box.size->setSpecialValueText(tr("Any"));
    form->addRow(tr("Paragraph style:"), box.paragraphStyle);
    form->addRow(tr("Character style:"), box.characterStyle);
    form->addRow(tr("Font:"), box.fontFamily);
    form->addRow(tr("Style:"), box.fontStyle);
    form->addRow(tr("Size:"), box.size);
    for (QComboBox* combo : { box.paragraphStyle, box.characterStyle, box.fontStyle }) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            markDirty();
            updateButtons();
        });
    }
    connect(box.fontFamily, &QComboBox::currentIndexChanged, this, [this, box] {
        refillFontStyles(box);
        markDirty();
        updateButtons();
    });
    connect(box.size, &QDoubleSpinBox::valueChanged, this, [this] {
        markDirty();
        updateButtons();
    });
    return box;
}

QWidget* FindChangeDialog::buildButtons()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const QString& label, const QString& name, auto action) {
        auto* made = new QPushButton(label, this);
        made->setObjectName(name);
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, action);
        layout->addWidget(made);
        return made;
    };
    m_findNextButton = button(tr("Find &Next"), QStringLiteral("findChange.findNext"), [this] { runFind(true); });
    m_findNextButton->setDefault(true);
    m_findPreviousButton
        = button(tr("Find &Previous"), QStringLiteral("findChange.findPrevious"), [this] { runFind(false); });
    m_changeButton = button(tr("&Change"), QStringLiteral("findChange.changeOne"), [this] { runChange(); });
    m_changeAllButton = button(tr("Change &All"), QStringLiteral("findChange.changeAll"), [this] { runChangeAll(); });
    m_changeFindButton = button(tr("Change/&Find"), QStringLiteral("findChange.changeFind"), [this] { runChangeFind(); });
    layout->addStretch(1);
    button(tr("&Done"), QStringLiteral("findChange.done"), [this] { close(); });
    return column;
}

void FindChangeDialog::connectSession()
{
    services::Session* session = m_context.session;
    if (!session)
        return;
    connect(session, &services::Session::documentOpened, this, &FindChangeDialog::rebind);
    connect(session, &services::Session::documentClosed, this, &FindChangeDialog::rebind);
    connect(session, &services::Session::activeDocumentChanged, this, &FindChangeDialog::rebind);
    connect(session, &services::Session::documentAboutToClose, this, &FindChangeDialog::dropFinder);
}

void FindChangeDialog::buildSpecialMenu(QToolButton* button, QLineEdit* edit, bool forReplace)
{
    QMenu* menu = button->menu();
    if (!menu) {
        menu = new QMenu(button);
        button->setMenu(menu);
    }
    menu->clear();
    for (const SpecialEntry& entry : specialCharacterEntries(m_modeBar->currentIndex() == kGrepTab, forReplace)) {
        QAction* action = menu->addAction(QStringLiteral("%1\t%2").arg(entry.first, entry.second));
        action->setData(entry.second);
        const QString code = entry.second;
        connect(action, &QAction::triggered, edit, [edit, code] { edit->insert(code); });
    }
}

void FindChangeDialog::rebuildSpecialMenus()
{
    buildSpecialMenu(m_findSpecialButton, m_findEdit, false);
    buildSpecialMenu(m_changeSpecialButton, m_changeEdit, true);
}

// ---- the finder and the lists ----

void FindChangeDialog::rebind()
{
    if (m_busy > 0) {
        // The finder is inside a call that made another document active (All Documents): it
        // must outlive that call, and it keeps its match, so only the lists follow afterwards.
        m_rebindHeld = true;
        return;
    }
    makeFinder();
    m_dirty = true;
    refreshLists();
    updateButtons();
}

void FindChangeDialog::setSearchLimits(const services::FindLimits& limits)
{
    m_limits = limits;
    if (m_finder)
        m_finder->setLimits(limits);
    m_dirty = true;
}

void FindChangeDialog::makeFinder()
{
    dropFinder();
    services::OpenDocument* active = m_context.session ? m_context.session->activeDocument() : nullptr;
    if (!active)
        return;
    m_finder = std::make_unique<services::FindChange>(m_context.session->findContext());
    m_finder->setLimits(m_limits);
    m_finderActive = active->document();
}

void FindChangeDialog::dropFinder()
{
    // A close during a call cannot happen: the finder only selects and activates documents.
    m_finder.reset();
    m_finderActive = nullptr;
}

void FindChangeDialog::refreshLists()
{
    QList<QPair<QString, QString>> paragraphStyles { { tr("(Any)"), anyMarker() }, { tr("[No Paragraph Style]"), QString(QLatin1String("")) } };
    QList<QPair<QString, QString>> characterStyles { { tr("(Any)"), anyMarker() }, { tr("[None]"), QString(QLatin1String("")) } };
    services::OpenDocument* active = m_context.session ? m_context.session->activeDocument() : nullptr;
    if (active) {
        const std::shared_ptr<const model::DocumentData> snapshot = active->document()->data();
        for (const auto& style : snapshot->paragraphStyles)
            paragraphStyles.append({ style.name, style.name });
        for (const auto& style : snapshot->characterStyles)
            characterStyles.append({ style.name, style.name });
    }
    for (const FormatCriteriaBox* box : { &m_findFormatBox, &m_changeFormatBox }) {
        refillKeeping(box->paragraphStyle, paragraphStyles);
        refillKeeping(box->characterStyle, characterStyles);
        if (box->fontFamily->count() == 0) {
            QList<QPair<QString, QString>> families { { tr("(Any)"), anyMarker() } };
            services::FontListService* fonts = m_context.session ? m_context.session->fontListService() : nullptr;
            if (fonts) {
                for (const QString& family : fonts->families())
                    families.append({ family, family });
            }
            refillKeeping(box->fontFamily, families);
            refillFontStyles(*box);
        }
    }
}

void FindChangeDialog::refillFontStyles(const FormatCriteriaBox& box)
{
    QList<QPair<QString, QString>> styles { { tr("(Any)"), anyMarker() } };
    services::FontListService* fonts = m_context.session ? m_context.session->fontListService() : nullptr;
    if (fonts && box.fontFamily->currentData().toString() != anyMarker()) {
        for (const QString& style : fonts->stylesOf(box.fontFamily->currentText()))
            styles.append({ style, style });
    }
    refillKeeping(box.fontStyle, styles);
}

void FindChangeDialog::markDirty()
{
    m_dirty = true;
}

bool FindChangeDialog::hasMatch() const
{
    return m_finder && !m_finder->currentMatch().isEmpty();
}

void FindChangeDialog::updateButtons()
{
    const services::FindChange::Query query = currentQuery();
    const bool canFind = m_finder && query.hasFindCriteria();
    const bool canChangeAll
        = canFind && (!query.changeText.isEmpty() || !query.changeFormat.isEmpty() || !query.findText.isEmpty());
    m_findNextButton->setEnabled(canFind);
    m_findPreviousButton->setEnabled(canFind);
    m_changeAllButton->setEnabled(canChangeAll);
    const bool canChangeOne = canChangeAll && !m_dirty && hasMatch();
    m_changeButton->setEnabled(canChangeOne);
    m_changeFindButton->setEnabled(canChangeOne);
}

services::FindChange::Query FindChangeDialog::currentQuery() const
{
    services::FindChange::Query query;
    const bool grep = m_modeBar->currentIndex() == kGrepTab;
    query.mode = grep ? services::FindChange::Mode::Grep : services::FindChange::Mode::Text;
    query.findText = m_findEdit->text();
    query.changeText = m_changeEdit->text();
    query.matchCase = m_matchCaseBox->isChecked();
    query.wholeWord = !grep && m_wholeWordBox->isChecked();
    query.scope = Scope(comboValue(m_scopeCombo, int(Scope::Document)));
    query.includeMasterPages = m_mastersBox->isChecked();
    query.includeFootnotes = m_footnotesBox->isChecked();
    query.includeLocked = m_lockedBox->isChecked();
    query.findFormat = criteriaFromBox(m_findFormatBox);
    query.changeFormat = criteriaFromBox(m_changeFormatBox);
    return query;
}

services::FindChange::Format FindChangeDialog::criteriaFromBox(const FormatCriteriaBox& box)
{
    services::FindChange::Format format;
    format.paragraphStyle = comboCriterion(box.paragraphStyle);
    format.characterStyle = comboCriterion(box.characterStyle);
    format.fontFamily = comboCriterion(box.fontFamily);
    format.fontStyle = comboCriterion(box.fontStyle);
    if (box.size->value() > 0)
        format.size = box.size->value();
    return format;
}

// ---- the actions ----

template<typename Call> auto FindChangeDialog::guarded(Call&& call)
{
    ++m_busy;
    auto result = call(*m_finder);
    --m_busy;
    finishGuardedCall();
    return result;
}

void FindChangeDialog::finishGuardedCall()
{
    if (m_busy > 0 || !m_rebindHeld)
        return;
    m_rebindHeld = false;
    // The finder covers every open document and holds the match it just made current; the style
    // lists follow the newly active document. A criterion those lists no longer offer changes
    // the query, which then has to be handed over again.
    const services::FindChange::Query before = currentQuery();
    refreshLists();
    const services::FindChange::Query after = currentQuery();
    if (before.findFormat.paragraphStyle != after.findFormat.paragraphStyle
        || before.findFormat.characterStyle != after.findFormat.characterStyle
        || before.changeFormat.paragraphStyle != after.changeFormat.paragraphStyle
        || before.changeFormat.characterStyle != after.changeFormat.characterStyle)
        m_dirty = true;
}

bool FindChangeDialog::prepareSearch()
{
    if (!m_finder) {
        showMessage(tr("Open a document to search it."), true);
        return false;
    }
    if (!m_dirty)
        return true;
    services::OpenDocument* active = m_context.session ? m_context.session->activeDocument() : nullptr;
    if (active && active->document() != m_finderActive) {
        // A kept finder searches the document that was active when it was made: a new query
        // goes to one made for the document active now.
        makeFinder();
    }
    if (!m_finder->setQuery(currentQuery())) {
        // The finder's message says what is wrong on its own.
        showMessage(m_finder->lastError(), true);
        return false;
    }
    m_dirty = false;
    return true;
}

void FindChangeDialog::runFind(bool forward)
{
    if (!prepareSearch())
        return;
    const services::FindMatch match = guarded([forward](services::FindChange& finder) { return finder.findNext(forward); });
    if (match.isEmpty() && !m_finder->lastError().isEmpty())
        showMessage(m_finder->lastError(), true);
    else if (match.isEmpty())
        showMessage(tr("Cannot find a match."), false);
    else if (m_finder->wrapped())
        showMessage(tr("Search wrapped around: continued from the other end."), false);
    else
        showMessage(QString(), false);
    updateButtons();
}

void FindChangeDialog::runChange()
{
    if (!prepareSearch())
        return;
    const bool changed = guarded([](services::FindChange& finder) { return finder.change(); });
    showMessage(changed ? tr("1 replacement made.") : tr("There is no found text to change. Use Find Next first."), false);
    updateButtons();
}

void FindChangeDialog::runChangeAll()
{
    if (!prepareSearch())
        return;
    const int count = guarded([](services::FindChange& finder) { return finder.changeAll(); });
    if (count == 0 && !m_finder->lastError().isEmpty())
        showMessage(m_finder->lastError(), true);
    else if (count == 0)
        showMessage(tr("Cannot find a match."), false);
    else
        showMessage(countText(count, tr("1 replacement made."), tr("%1 replacements made.")), false);
    updateButtons();
}

void FindChangeDialog::runChangeFind()
{
    if (!prepareSearch())
        return;
    if (!hasMatch()) {
        showMessage(tr("There is no found text to change. Use Find Next first."), false);
        return;
    }
    const services::FindMatch match = guarded([](services::FindChange& finder) { return finder.changeAndFindNext(); });
    if (match.isEmpty() && !m_finder->lastError().isEmpty())
        showMessage(m_finder->lastError(), true);
    else
        showMessage(match.isEmpty() ? tr("Changed. No further match.") : QString(), false);
    updateButtons();
}

void FindChangeDialog::showMessage(const QString& text, bool problem)
{
    m_resultLabel->setText(text);
    m_resultLabel->setProperty("problem", problem);
}

} // namespace qv::ui
