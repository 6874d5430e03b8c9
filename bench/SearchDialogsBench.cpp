// The search windows on the 1 000-page book.
//
// Find/Change: Find Next of a word the book has often (the next match from the last one) and of a
// word it lacks (the whole book read to say so), and Change All of a frequent word (every
// replacement as one step, undone between runs outside the timing); both again with a format
// criterion, the paragraph style that every tenth paragraph of the book has, with the word and
// without one (the styled text itself found).
//
// Check Spelling over the book in US English with a made-up word at the start of every tenth
// paragraph: Start finding the first word, a bounded walk of Skip presses from there, and Change
// All of that word throughout the book (undone between runs outside the timing).
//
// Find Font: the window made, and its list filled, for a book that uses 200 font families
// (generated and installed at start).
//
// The yardstick: a Find Next or a spelling step within a frame or two (30 ms) when the next
// match is near; a search through the whole book, Change All and a window's list are steps the
// user waits for, within a second.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "SyntheticFont.h"

#include "model/CharProps.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"
#include "services/find/FindPattern.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/dialogs/search/CheckSpellingDialog.h"
#include "ui/dialogs/search/FindChangeDialog.h"
#include "ui/dialogs/search/FindFontDialog.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Pages of the book every window works on.
constexpr int kSearchBookPages = 1000;
/// One paragraph in this many starts with a misspelled word.
constexpr int kTypoEveryParagraphs = 10;
/// One paragraph in this many has the paragraph style the format criterion asks for.
constexpr int kStyledEveryParagraphs = 10;
/// Skip presses of the bounded spelling walk.
constexpr int kSpellingWalkSteps = 100;
/// Font families the Find Font book uses.
constexpr int kFontFamilies = 200;

QTemporaryDir& searchBenchRoot()
{
    static QTemporaryDir root;
    return root;
}

std::unique_ptr<qv::services::Session> searchBenchSession()
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(searchBenchRoot().filePath(QStringLiteral("settings"))));
    return std::make_unique<qv::services::Session>();
}

/// Saves `document` under `name` and opens it, the active document of `session`; null when it
/// did not open.
qv::services::OpenDocument* openSearchBook(qv::services::Session& session, const qv::model::Document& document,
    const QString& name)
{
    const QString path = searchBenchRoot().filePath(name);
    qv::services::OpenDocument* open = nullptr;
    if (!qv::model::saveDocumentFile(*document.data(), path) || !session.openDocument(path, &open).ok)
        return nullptr;
    return open;
}

template<typename Widget> Widget* searchPart(QWidget& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

/// Where every paragraph of the first story of `document` starts.
QList<int> paragraphStarts(const qv::model::Document& document)
{
    const QString text = document.data()->story(document.data()->stories.keys().constFirst())->plainText();
    QList<int> starts { 0 };
    for (qsizetype at = text.indexOf(QChar(0x2029)); at >= 0; at = text.indexOf(QChar(0x2029), at + 1))
        starts.append(int(at) + 1);
    return starts;
}

/// The paragraph style of the styled paragraphs of the Find/Change book.
QString styledParagraphStyle()
{
    return QStringLiteral("Quote");
}

/// The book with the paragraph style "Quote" on every tenth paragraph.
std::unique_ptr<qv::model::Document> styledSearchBook()
{
    std::unique_ptr<qv::model::Document> book = qv::bench::exportBookDocument(kSearchBookPages);
    qv::model::ParagraphStyle quote;
    quote.name = styledParagraphStyle();
    const qv::core::Id styleId = book->addParagraphStyle(quote);
    const qv::core::Id story = book->data()->stories.keys().constFirst();
    const QList<int> starts = paragraphStarts(*book);
    qv::services::UndoMacro macro(*book, QStringLiteral("Quotes"));
    for (qsizetype i = 0; i < starts.size(); i += kStyledEveryParagraphs)
        book->applyParagraphStyle(story, starts.at(i), 0, styleId, qv::model::ClearOverrides::none);
    macro.commit();
    return book;
}

/// A Find/Change window over the book, its limits wide enough for the whole book in one call.
struct FindChangeBench
{
    std::unique_ptr<qv::services::Session> session = searchBenchSession();
    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<qv::ui::FindChangeDialog> dialog;

    /// Opens the book and sets the window's fields; `paragraphStyle`, when not empty, is the
    /// find format's paragraph style.
    bool start(const QString& find, const QString& change, const QString& paragraphStyle = QString())
    {
        open = openSearchBook(*session, *styledSearchBook(), QStringLiteral("find-book.qvlay"));
        if (!open)
            return false;
        qv::ui::ShellContext context;
        context.session = session.get();
        dialog = std::make_unique<qv::ui::FindChangeDialog>(context);
        qv::services::FindLimits limits;
        limits.timeLimitMs = 600000;
        dialog->setSearchLimits(limits);
        searchPart<QLineEdit>(*dialog, "findChange.find")->setText(find);
        searchPart<QLineEdit>(*dialog, "findChange.change")->setText(change);
        if (!paragraphStyle.isEmpty()) {
            auto* combo = searchPart<QComboBox>(*dialog, "findChange.findFormat.paragraphStyle");
            const int index = combo->findData(paragraphStyle);
            if (index < 0)
                return false;
            combo->setCurrentIndex(index);
        }
        return true;
    }
    void press(const char* name) { searchPart<QPushButton>(*dialog, name)->click(); }
    QString result() { return searchPart<QLabel>(*dialog, "findChange.result")->text(); }
};

void BM_FindNextIn1000Pages(benchmark::State& state, const QString& word, const QString& paragraphStyle)
{
    FindChangeBench bench;
    if (!bench.start(word, QString(), paragraphStyle)) {
        state.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : state)
        bench.press("findChange.findNext");
    // Where the last match was selected: each press moves on from the one before.
    state.counters["selected_at"] = bench.open->selection()->text().anchor;
    state.SetLabel(bench.result().isEmpty() ? std::string("found") : bench.result().toStdString());
}
BENCHMARK_CAPTURE(BM_FindNextIn1000Pages, frequentWord, QStringLiteral("software"), QString())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNextIn1000Pages, absentWord, QStringLiteral("zyzzogeton"), QString())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNextIn1000Pages, frequentWordInStyle, QStringLiteral("software"), styledParagraphStyle())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNextIn1000Pages, styleAlone, QString(), styledParagraphStyle())->Unit(benchmark::kMillisecond);

void BM_ChangeAllIn1000Pages(benchmark::State& state, const QString& paragraphStyle)
{
    FindChangeBench bench;
    if (!bench.start(QStringLiteral("software"), QStringLiteral("programs"), paragraphStyle)) {
        state.SkipWithError("the book did not open");
        return;
    }
    QString result;
    for (auto _ : state) {
        bench.press("findChange.changeAll");
        state.PauseTiming();
        result = bench.result();
        if (!result.endsWith(QStringLiteral("replacements made.")))
            state.SkipWithError(result.toStdString());
        bench.open->document()->undo();
        state.ResumeTiming();
    }
    state.SetLabel(result.toStdString());
}
BENCHMARK_CAPTURE(BM_ChangeAllIn1000Pages, everywhere, QString())->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ChangeAllIn1000Pages, inStyle, styledParagraphStyle())->Unit(benchmark::kMillisecond)->Iterations(3);

/// The misspelled word of the spelling book.
QString benchTypo()
{
    return QStringLiteral("wrodt");
}

/// The book in US English with a misspelled word opening every tenth paragraph, open in
/// `session` with the text cursor at its start; null when it did not open.
qv::services::OpenDocument* openMisspelledBook(qv::services::Session& session)
{
    const std::unique_ptr<qv::model::Document> book = qv::bench::exportBookDocument(kSearchBookPages);
    const qv::core::Id story = book->data()->stories.keys().constFirst();
    const QList<int> starts = paragraphStarts(*book);
    {
        qv::services::UndoMacro macro(*book, QStringLiteral("Typos"));
        // From the end, so that the earlier starts stay where they are.
        for (qsizetype i = (starts.size() - 1) / kTypoEveryParagraphs * kTypoEveryParagraphs; i >= 0;
             i -= kTypoEveryParagraphs)
            book->insertText(story, starts.at(i), benchTypo() + QLatin1Char(' '), false, std::nullopt);
        qv::model::CharProps english;
        english.language = QStringLiteral("en-US");
        book->applyCharProps(story, 0, -1, english);
        macro.commit();
    }
    qv::services::OpenDocument* open = openSearchBook(session, *book, QStringLiteral("spelling-book.qvlay"));
    if (open) {
        const qv::core::Id opened = open->document()->data()->stories.keys().constFirst();
        open->selection()->setText(opened, 0, 0);
    }
    return open;
}

/// The book with its misspellings open in a session of its own, with a Check Spelling window on it.
struct SpellingBench
{
    SpellingBench()
    {
        open = openMisspelledBook(*session);
        context.session = session.get();
        if (open)
            dialog = std::make_unique<qv::ui::CheckSpellingDialog>(context);
    }

    /// Puts the text cursor at the start of the book's story, where a check from the start begins.
    void cursorToStart() const
    {
        open->selection()->setText(open->document()->data()->stories.keys().constFirst(), 0, 0);
    }

    /// Whether the book and its window opened; when not, the benchmark is skipped with the reason.
    bool opened(benchmark::State& state) const
    {
        if (!dialog)
            state.SkipWithError("the book did not open");
        return dialog != nullptr;
    }

    /// A new run of the window from the start of the book, where the first misspelled word is.
    void restartFromStart() const
    {
        cursorToStart();
        dialog->start();
    }

    std::unique_ptr<qv::services::Session> session = searchBenchSession();
    qv::services::OpenDocument* open = nullptr;
    qv::ui::ShellContext context;
    std::unique_ptr<qv::ui::CheckSpellingDialog> dialog;
};

void BM_CheckSpellingFirstWordIn1000Pages(benchmark::State& state)
{
    SpellingBench spelling;
    if (!spelling.opened(state))
        return;
    qv::ui::CheckSpellingDialog& dialog = *spelling.dialog;
    for (auto _ : state) {
        state.PauseTiming();
        spelling.cursorToStart();
        state.ResumeTiming();
        searchPart<QPushButton>(dialog, "spelling.start")->click();
    }
    if (!dialog.hasWordOnShow())
        state.SkipWithError("no misspelled word was found");
    else
        state.SetLabel(searchPart<QLabel>(dialog, "spelling.word")->text().toStdString());
}
BENCHMARK(BM_CheckSpellingFirstWordIn1000Pages)->Unit(benchmark::kMillisecond);

void BM_CheckSpellingWalkIn1000Pages(benchmark::State& state)
{
    SpellingBench spelling;
    if (!spelling.opened(state))
        return;
    qv::ui::CheckSpellingDialog& dialog = *spelling.dialog;
    auto* skip = searchPart<QPushButton>(dialog, "spelling.skip");
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        spelling.restartFromStart();
        state.ResumeTiming();
        steps = 0;
        while (dialog.hasWordOnShow() && steps < kSpellingWalkSteps) {
            skip->click();
            ++steps;
        }
    }
    state.counters["steps"] = steps;
    // Seconds a step, printed with an SI prefix (m for milliseconds).
    state.counters["seconds_per_step"]
        = benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (steps < kSpellingWalkSteps)
        state.SkipWithError("the walk ended early");
}
BENCHMARK(BM_CheckSpellingWalkIn1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckSpellingChangeAllIn1000Pages(benchmark::State& state)
{
    SpellingBench spelling;
    if (!spelling.opened(state))
        return;
    qv::ui::CheckSpellingDialog& dialog = *spelling.dialog;
    auto* changeTo = searchPart<QLineEdit>(dialog, "spelling.changeTo");
    auto* changeAll = searchPart<QPushButton>(dialog, "spelling.changeAll");
    QString status;
    for (auto _ : state) {
        state.PauseTiming();
        spelling.restartFromStart();
        if (!dialog.hasWordOnShow()) {
            state.SkipWithError("no misspelled word was found");
            break;
        }
        changeTo->setText(QStringLiteral("word"));
        state.ResumeTiming();
        changeAll->click();
        state.PauseTiming();
        // The count when the run ended, else the next word on show.
        status = dialog.hasWordOnShow() ? QStringLiteral("next word: ") + searchPart<QLabel>(dialog, "spelling.word")->text()
                                        : searchPart<QLabel>(dialog, "spelling.status")->text();
        const qv::model::DocumentData& data = *spelling.open->document()->data();
        if (data.story(data.stories.keys().constFirst())->plainText().contains(benchTypo()))
            state.SkipWithError("Change All left the word in the book");
        spelling.open->document()->undo();
        state.ResumeTiming();
    }
    state.SetLabel(status.toStdString());
}
BENCHMARK(BM_CheckSpellingChangeAllIn1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

QString benchFamily(int i)
{
    return QStringLiteral("Bench Face %1").arg(i, 3, 10, QLatin1Char('0'));
}

void BM_FindFontListsTheFontsOf1000Pages(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = searchBenchSession();
    const std::unique_ptr<qv::model::Document> book = qv::bench::exportBookDocument(kSearchBookPages);
    const qv::core::Id story = book->data()->stories.keys().constFirst();
    const int every = book->data()->story(story)->length() / kFontFamilies;
    {
        qv::services::UndoMacro macro(*book, QStringLiteral("Fonts"));
        for (int i = 0; i < kFontFamilies; ++i) {
            qv::model::CharProps face;
            face.fontFamily = benchFamily(i);
            face.fontStyle = QStringLiteral("Regular");
            book->applyCharProps(story, i * every, every / 2, face);
        }
        macro.commit();
    }
    if (!openSearchBook(*session, *book, QStringLiteral("fonts-book.qvlay"))) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::ui::ShellContext context;
    context.session = session.get();
    int rows = 0;
    for (auto _ : state) {
        qv::ui::FindFontDialog dialog(context);
        rows = searchPart<QTreeWidget>(dialog, "findFont.fonts")->topLevelItemCount();
    }
    state.counters["rows"] = rows;
    if (rows < kFontFamilies)
        state.SkipWithError("the list lacks fonts");
}
BENCHMARK(BM_FindFontListsTheFontsOf1000Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    searchBenchRoot();
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv, [](QApplication& application) {
        qv::ui::Theme::apply(&application, false);
        // Before the font registry first lists the fonts.
        QList<char32_t> codes;
        for (char32_t c = 0x20; c < 0x7f; ++c)
            codes.append(c);
        for (int i = 0; i < kFontFamilies; ++i)
            qv::test::installSyntheticFont(benchFamily(i), codes);
    });
}
