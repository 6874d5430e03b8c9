// The Character and Paragraph panels on the 200-page book open in a Session: their refresh when
// the whole story is selected, and the cost a keystroke at a caret carries while both follow the
// document (the typed character and both panels' refresh), beside the same typing without them.
//
// The yardstick: a refresh after a selection within a frame (16 ms); a keystroke with the panels
// open within 2 ms, so typing never waits on them.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/text/CharacterPanel.h"
#include "ui/panels/text/ParagraphPanel.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Characters typed in one run of the keystroke benchmark.
constexpr int kTypedCharacters = 100;

/// The book open in a Session of its own, with both panels attached to it.
struct OpenBook
{
    OpenBook()
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(root.filePath(QStringLiteral("settings"))));
        session = std::make_unique<qv::services::Session>();
        const QString path = root.filePath(QStringLiteral("book.qvlay"));
        if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), path)
            || !session->openDocument(path, &open).ok)
            open = nullptr;
        if (!open)
            return;
        const auto data = open->document()->data();
        story = data->object(data->objectsOnPage(data->pages.constFirst().id).constFirst())->story;
        context.session = session.get();
        character = std::make_unique<qv::ui::CharacterPanel>();
        paragraph = std::make_unique<qv::ui::ParagraphPanel>();
        character->attach(context);
        paragraph->attach(context);
    }
    ~OpenBook()
    {
        character.reset();
        paragraph.reset();
        session.reset();
    }
    int storyLength() const { return open->document()->data()->story(story)->length(); }

    QTemporaryDir root;
    std::unique_ptr<qv::services::Session> session;
    qv::services::OpenDocument* open = nullptr;
    qv::ui::ShellContext context;
    std::unique_ptr<qv::ui::CharacterPanel> character;
    std::unique_ptr<qv::ui::ParagraphPanel> paragraph;
    qv::core::Id story = qv::core::kNoId;
};

OpenBook& book()
{
    static OpenBook opened;
    return opened;
}

void BM_TextPanelsRefreshAfterSelectAll(benchmark::State& state)
{
    OpenBook& opened = book();
    if (!opened.open) {
        state.SkipWithError("the book did not open");
        return;
    }
    const int length = opened.storyLength();
    bool whole = false;
    for (auto _ : state) {
        // Both selections cover the story, so both panels read every run at every step.
        whole = !whole;
        opened.open->selection()->setText(opened.story, 0, whole ? length : length - 1);
    }
}
BENCHMARK(BM_TextPanelsRefreshAfterSelectAll)->Unit(benchmark::kMillisecond);

void BM_TextPanelsKeystrokeAtACaret(benchmark::State& state)
{
    OpenBook& opened = book();
    if (!opened.open) {
        state.SkipWithError("the book did not open");
        return;
    }
    // Argument 0: the panels follow no document, the cost of the edit alone to set against.
    opened.character->bindDocument(state.range(0) ? opened.open : nullptr);
    opened.paragraph->bindDocument(state.range(0) ? opened.open : nullptr);
    qv::model::Document* document = opened.open->document();
    const int position = 2000;
    const int length = opened.storyLength();
    for (auto _ : state) {
        for (int i = 0; i < kTypedCharacters; ++i) {
            opened.open->selection()->setText(opened.story, position + i, position + i);
            document->insertText(opened.story, position + i, QStringLiteral("x"), true, std::nullopt);
        }
        state.PauseTiming();
        while (opened.storyLength() > length && document->undo()) {
        }
        state.ResumeTiming();
    }
    state.counters["keys"] = benchmark::Counter(double(kTypedCharacters), benchmark::Counter::kIsIterationInvariant);
    opened.character->bindDocument(opened.open);
    opened.paragraph->bindDocument(opened.open);
}
BENCHMARK(BM_TextPanelsKeystrokeAtACaret)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}
