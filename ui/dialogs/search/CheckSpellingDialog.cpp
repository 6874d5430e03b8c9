#include "ui/dialogs/search/CheckSpellingDialog.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellText.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace qv::ui {

namespace {

/// The window's first size.
constexpr QSize kCheckSpellingSize(520, 380);
/// Suggestions listed for one word.
constexpr int kMaxSuggestions = 8;
/// The "Search:" items' data: the whole document, or the story of the cursor.
constexpr int kSearchStory = 0;
constexpr int kSearchDocument = 1;
/// Soft hyphen and typographic apostrophe, which the checker leaves out of or straightens in a word.
constexpr char16_t kSoftHyphen = u'\u00AD';
constexpr char16_t kRightQuote = u'\u2019';

/// Story text as the checker spells it: soft hyphens dropped, typographic apostrophes straight.
QString asChecked(QString text)
{
    text.remove(QChar(kSoftHyphen));
    text.replace(QChar(kRightQuote), QLatin1Char('\''));
    return text;
}

} // namespace

CheckSpellingDialog::CheckSpellingDialog(const ShellContext& context)
    : QDialog(context.mainWindow)
    , m_context(context)
{
    setObjectName(QStringLiteral("checkSpellingDialog"));
    setWindowTitle(tr("Check Spelling"));
    setModal(false);
    buildWindow();
    if (m_context.session) {
        connect(m_context.session, &services::Session::activeDocumentChanged, this,
            [this] { reset(tr("Ready to check spelling.")); });
    }
    reset(tr("Ready to check spelling."));
    resize(kCheckSpellingSize);
}

void CheckSpellingDialog::buildWindow()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* wordForm = new QFormLayout;
    m_wordLabel = new QLabel(this);
    m_wordLabel->setObjectName(QStringLiteral("spelling.word"));
    m_wordLabel->setFont(Theme::boldFont());
    m_wordLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_wordLabel->setTextFormat(Qt::PlainText);
    m_changeEdit = new QLineEdit(this);
    m_changeEdit->setObjectName(QStringLiteral("spelling.changeTo"));
    wordForm->addRow(tr("Not in dictionary:"), m_wordLabel);
    wordForm->addRow(tr("Change to:"), m_changeEdit);
    left->addLayout(wordForm);
    left->addWidget(new QLabel(tr("Suggested corrections:"), this));
    m_suggestionList = new QListWidget(this);
    m_suggestionList->setObjectName(QStringLiteral("spelling.suggestions"));
    connect(m_suggestionList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_changeEdit->setText(text);
    });
    connect(m_suggestionList, &QListWidget::itemDoubleClicked, this, [this] { change(); });
    left->addWidget(m_suggestionList, 1);
    auto* searchForm = new QFormLayout;
    m_languageLabel = new QLabel(this);
    m_languageLabel->setObjectName(QStringLiteral("spelling.language"));
    m_scopeCombo = new QComboBox(this);
    m_scopeCombo->setObjectName(QStringLiteral("spelling.scope"));
    addComboItem(m_scopeCombo, tr("Document"), kSearchDocument);
    addComboItem(m_scopeCombo, tr("Story"), kSearchStory);
    searchForm->addRow(tr("Language:"), m_languageLabel);
    searchForm->addRow(tr("Search:"), m_scopeCombo);
    left->addLayout(searchForm);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("spelling.status"));
    m_statusLabel->setWordWrap(true);
    left->addWidget(m_statusLabel);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 0);
    const auto button = [&](const QString& text, const QString& name, auto action) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(name);
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, action);
        right->addWidget(made);
        return made;
    };
    m_startButton = button(tr("&Start"), QStringLiteral("spelling.start"), [this] { start(); });
    m_skipButton = button(tr("S&kip"), QStringLiteral("spelling.skip"), [this] { skip(); });
    m_changeButton = button(tr("&Change"), QStringLiteral("spelling.change"), [this] { change(); });
    m_ignoreAllButton = button(tr("&Ignore All"), QStringLiteral("spelling.ignoreAll"), [this] { ignoreAll(); });
    m_changeAllButton = button(tr("Change A&ll"), QStringLiteral("spelling.changeAll"), [this] { changeAll(); });
    m_addButton = button(tr("&Add to Dictionary"), QStringLiteral("spelling.add"), [this] { addToDictionary(); });
    right->addStretch(1);
    button(tr("&Dictionary..."), QStringLiteral("spelling.dictionary"), [this] {
        if (m_context.openDialog)
            m_context.openDialog(QStringLiteral("dictionary"));
    });
    button(tr("D&one"), QStringLiteral("spelling.done"), [this] { close(); });
}

services::SpellService* CheckSpellingDialog::spelling() const
{
    return m_context.session ? m_context.session->spellService() : nullptr;
}

// ---- runs ----

void CheckSpellingDialog::start()
{
    m_document = m_context.session ? m_context.session->activeDocument() : nullptr;
    if (!m_document) {
        reset(tr("Open a document to check its spelling."));
        return;
    }
    m_skipped.clear();
    const std::shared_ptr<const model::DocumentData> snapshot = m_document->document()->data();
    const model::Selection::TextRange selection = m_document->selection()->text();
    core::Id story = core::kNoId;
    int position = 0;
    if (selection.story != core::kNoId && snapshot->story(selection.story)) {
        story = selection.story;
        position = std::min(selection.anchor, selection.cursor);
    } else {
        const QList<core::Id> stories = snapshot->storyIds();
        if (stories.isEmpty()) {
            reset(tr("This document has no text."));
            return;
        }
        story = *std::min_element(stories.begin(), stories.end());
    }
    findFrom(story, position);
}

bool CheckSpellingDialog::findFrom(core::Id story, int position)
{
    if (!m_document || !spelling()) {
        reset(tr("Ready to check spelling."));
        return false;
    }
    const std::shared_ptr<const model::DocumentData> snapshot = m_document->document()->data();
    if (!snapshot->story(story)) {
        reset(tr("Spell check complete."));
        return false;
    }
    bool wrapped = false;
    const std::optional<services::Misspelling> found
        = spelling()->nextMisspelling(*snapshot, story, position, searchScope() != kSearchStory, &wrapped);
    showMisspelling(found, wrapped);
    return hasWordOnShow();
}

void CheckSpellingDialog::showMisspelling(const std::optional<services::Misspelling>& found, bool wrapped)
{
    if (!found || !m_document) {
        reset(tr("Spell check complete."));
        return;
    }
    // Coming back to a skipped word means every word of the run was seen.
    for (const SkippedPosition& skipped : std::as_const(m_skipped)) {
        if (skipped.story == found->story && skipped.start == found->start) {
            reset(tr("Spell check complete."));
            return;
        }
    }
    m_shown = found;
    m_wordLabel->setText(found->word);
    m_languageLabel->setText(services::languageDisplayName(found->language));
    const QStringList suggestions = spelling()->suggestions(found->word, found->language, kMaxSuggestions);
    {
        const QSignalBlocker blocker(m_suggestionList);
        m_suggestionList->clear();
        m_suggestionList->addItems(suggestions);
    }
    m_changeEdit->setText(suggestions.isEmpty() ? found->word : suggestions.constFirst());
    m_statusLabel->setText(wrapped ? tr("Reached the end; continued from the start.") : QString());
    for (QPushButton* button : { m_skipButton, m_changeButton, m_changeAllButton, m_ignoreAllButton, m_addButton })
        button->setEnabled(true);
    m_changeButton->setDefault(true);
    m_document->selection()->setText(found->story, found->start, found->start + found->length);
}

void CheckSpellingDialog::reset(const QString& status)
{
    m_shown.reset();
    m_skipped.clear();
    m_wordLabel->clear();
    m_languageLabel->clear();
    m_changeEdit->clear();
    m_suggestionList->clear();
    m_statusLabel->setText(status);
    for (QPushButton* button : { m_skipButton, m_changeButton, m_changeAllButton, m_ignoreAllButton, m_addButton })
        button->setEnabled(false);
    m_startButton->setEnabled(m_context.session && m_context.session->activeDocument());
    m_startButton->setDefault(true);
}

int CheckSpellingDialog::searchScope() const
{
    return comboValue(m_scopeCombo, kSearchDocument);
}

void CheckSpellingDialog::shiftSkipped(core::Id story, int position, int delta)
{
    for (SkippedPosition& skipped : m_skipped) {
        if (skipped.story == story && skipped.start >= position)
            skipped.start += delta;
    }
}

bool CheckSpellingDialog::locateShownWord()
{
    // The user may have edited the document beside this window since the word was shown: the
    // stored range must still hold the word, else the nearest occurrence of it in the story is
    // the one meant.
    const std::shared_ptr<const model::DocumentData> snapshot = m_document->document()->data();
    const model::Story* story = snapshot->story(m_shown->story);
    if (!story)
        return false;
    if (m_shown->start + m_shown->length <= story->length()
        && asChecked(story->text(m_shown->start, m_shown->length)) == m_shown->word)
        return true;
    std::optional<services::Misspelling> nearest;
    for (const services::Misspelling& candidate : spelling()->checkStory(*snapshot, m_shown->story)) {
        if (candidate.word != m_shown->word)
            continue;
        if (!nearest || std::abs(candidate.start - m_shown->start) < std::abs(nearest->start - m_shown->start))
            nearest = candidate;
    }
    if (!nearest)
        return false;
    m_shown = nearest;
    return true;
}

// ---- the word buttons ----

void CheckSpellingDialog::skip()
{
    if (!m_shown)
        return;
    const services::Misspelling shown = *m_shown;
    m_skipped.append({ shown.story, shown.start });
    findFrom(shown.story, shown.start + shown.length);
}

void CheckSpellingDialog::change()
{
    if (!m_shown || !m_document)
        return;
    const std::shared_ptr<const model::DocumentData> snapshot = m_document->document()->data();
    if (!snapshot->story(m_shown->story)) {
        reset(tr("Spell check complete."));
        return;
    }
    if (!locateShownWord()) {
        // The word is no longer there: look again from where it was.
        const services::Misspelling gone = *m_shown;
        findFrom(gone.story, gone.start);
        return;
    }
    const services::Misspelling shown = *m_shown;
    const QString replacement = m_changeEdit->text();
    if (snapshot->story(shown.story)->text(shown.start, shown.length) == replacement) {
        skip();
        return;
    }
    model::Document* document = m_document->document();
    if (!document->replaceText(shown.story, shown.start, shown.length, replacement, false, std::nullopt)) {
        const QString error = document->lastError();
        m_statusLabel->setText(error.isEmpty() ? tr("This text cannot be changed.") : error);
        return;
    }
    const int newLength = int(replacement.size());
    shiftSkipped(shown.story, shown.start, newLength - shown.length);
    findFrom(shown.story, shown.start + newLength);
}

void CheckSpellingDialog::changeAll()
{
    if (!m_shown || !m_document)
        return;
    const services::Misspelling shown = *m_shown;
    const QString replacement = m_changeEdit->text();
    model::Document* document = m_document->document();
    const QList<core::Id> stories
        = searchScope() == kSearchStory ? QList<core::Id> { shown.story } : document->data()->storyIds();
    int count = 0;
    document->beginMacro(tr("Change All"), 1);
    for (const core::Id story : stories) {
        const std::shared_ptr<const model::DocumentData> snapshot = document->data();
        const QList<services::Misspelling> misspellings = spelling()->checkStory(*snapshot, story);
        // Backwards, so that the occurrences still to replace keep their positions.
        for (auto it = misspellings.crbegin(); it != misspellings.crend(); ++it) {
            if (it->word != shown.word)
                continue;
            if (document->replaceText(story, it->start, it->length, replacement, false, std::nullopt)) {
                shiftSkipped(story, it->start, int(replacement.size()) - it->length);
                ++count;
            }
        }
    }
    document->endMacro();
    if (!findFrom(shown.story, shown.start)) {
        m_statusLabel->setText(countText(
            count, tr("1 word changed. Spell check complete."), tr("%1 words changed. Spell check complete.")));
    }
}

void CheckSpellingDialog::ignoreAll()
{
    if (!m_shown)
        return;
    const services::Misspelling shown = *m_shown;
    spelling()->ignoreWord(shown.word);
    findFrom(shown.story, shown.start);
}

void CheckSpellingDialog::addToDictionary()
{
    if (!m_shown)
        return;
    const services::Misspelling shown = *m_shown;
    const QString language = services::normalizeLanguage(shown.language);
    const services::DictionaryChange added = spelling()->addWord(shown.word, language);
    QString problem;
    if (!added) {
        // Without a user dictionary for the language the word stays unknown: searching from it
        // again would show it again, so the run moves on past it.
        problem = language.isEmpty() ? tr("There is no user dictionary for %1; the word was not added.")
                                           .arg(services::languageDisplayName(shown.language))
                                     : tr("The word could not be added to the user dictionary.");
        m_skipped.append({ shown.story, shown.start });
        findFrom(shown.story, shown.start + shown.length);
    } else {
        if (added.failed())
            problem = added.message;
        findFrom(shown.story, shown.start);
    }
    if (!problem.isEmpty()) {
        const QString status = m_statusLabel->text();
        m_statusLabel->setText(status.isEmpty() ? problem : problem + QLatin1Char(' ') + status);
    }
}

} // namespace qv::ui
