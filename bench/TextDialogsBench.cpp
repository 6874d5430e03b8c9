// The text dialogs on big documents, all on the GUI thread.
//
// The Paragraph dialog's live preview with one frame of the 1 000-page book selected, which
// formats every paragraph of its story: one step from a field's change to the changed document
// (the previous preview rolled back, the keep option applied to all paragraphs).
//
// Placing a 300-page DOCX (headings, styled runs, lists, tables, a footnote a page) and a 50 MB
// plain-text file without a canvas: the file read, converted and pasted into a new frame as one
// undo step, what the user waits for after choosing the file.
//
// The yardstick: a preview step within 16 ms follows typing; placing is a step the user waits for,
// within a second or two for a book.

#include "BenchProse.h"
#include "DocxPackage.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/dialogs/text/ParagraphDialog.h"
#include "ui/dialogs/text/PlaceFiles.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Pages of the book the Paragraph dialog previews on.
constexpr int kParagraphBookPages = 1000;
/// Pages of the Word document placed.
constexpr int kPlacedDocxPages = 300;
/// Size of the plain-text file placed.
constexpr qint64 kPlacedTextBytes = qint64(50) * 1000 * 1000;
/// The keep-options section of the Paragraph dialog.
constexpr int kKeepOptionsSection = 2;

QTemporaryDir& benchRoot()
{
    static QTemporaryDir root;
    return root;
}

std::unique_ptr<qv::services::Session> benchSession()
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(benchRoot().filePath(QStringLiteral("settings"))));
    return std::make_unique<qv::services::Session>();
}

QString writeBenchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = benchRoot().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

/// Plain text of `size` bytes: lines of prose, a blank line after every fifth.
QByteArray plainProse(qint64 size)
{
    QByteArray text;
    text.reserve(size + 1024);
    for (int i = 0; text.size() < size; ++i) {
        text += qv::bench::prose(i, 11) + '\n';
        if (i % 5 == 4)
            text += '\n';
    }
    text.truncate(size);
    return text;
}

void BM_ParagraphDialogPreviewsOnASelectedFrameOf1000Pages(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    const QString path = benchRoot().filePath(QStringLiteral("book.qvlay"));
    qv::services::OpenDocument* open = nullptr;
    if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument(kParagraphBookPages)->data(), path)
        || !session->openDocument(path, &open).ok) {
        state.SkipWithError("the book did not open");
        return;
    }
    const qv::model::Story& story = *open->document()->data()->stories.begin()->get();
    open->selection()->setObjects({ story.frames.constFirst() });
    qv::ui::ShellContext context;
    context.session = session.get();
    qv::ui::ParagraphDialog dialog(context, kKeepOptionsSection);
    auto* lines = dialog.findChild<QSpinBox*>(QStringLiteral("field.keepWithNextLines"));
    if (!lines || dialog.targets().isEmpty()) {
        state.SkipWithError("no keep field or no target");
        return;
    }
    dialog.findChild<QCheckBox*>(QStringLiteral("dialogPreview"))->setChecked(true);
    bool kept = false;
    for (auto _ : state) {
        kept = !kept;
        lines->setValue(kept ? 2 : 0);
    }
    if (!dialog.isPreviewing())
        state.SkipWithError("no preview ran");
    state.counters["paragraphs"] = double(story.paragraphCount());
}
BENCHMARK(BM_ParagraphDialogPreviewsOnASelectedFrameOf1000Pages)->Unit(benchmark::kMillisecond);

/// Places the file at `path` into a new document of `session` as many times as asked, undoing
/// each between the runs.
void placeRepeatedly(benchmark::State& state, qv::services::Session& session, const QString& path)
{
    qv::services::OpenDocument* open = nullptr;
    if (path.isEmpty() || !session.newDocument(qv::services::NewDocumentSpec(), &open).ok) {
        state.SkipWithError("no file or no document");
        return;
    }
    qv::ui::ShellContext context;
    context.session = &session;
    qsizetype characters = 0;
    for (auto _ : state) {
        const qv::ui::PlaceOutcome outcome = qv::ui::placeFile(context, path, qv::io::TextImportOptions());
        state.PauseTiming();
        if (outcome.status != qv::ui::PlaceOutcome::IntoNewFrame) {
            state.SkipWithError(qPrintable(outcome.message));
            return;
        }
        const std::shared_ptr<const qv::model::DocumentData> data = open->document()->data();
        characters = data->story(data->object(outcome.object)->story)->length();
        open->document()->undo();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(characters);
}

void BM_PlaceA300PageDocx(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    placeRepeatedly(state, *session,
        writeBenchFile(QStringLiteral("book.docx"), qv::bench::docx::package(kPlacedDocxPages)));
}
BENCHMARK(BM_PlaceA300PageDocx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlaceA50MBTextFile(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    placeRepeatedly(state, *session, writeBenchFile(QStringLiteral("long.txt"), plainProse(kPlacedTextBytes)));
    state.SetBytesProcessed(state.iterations() * kPlacedTextBytes);
}
BENCHMARK(BM_PlaceA50MBTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}
