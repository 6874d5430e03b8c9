// Placing files on a real document through the Place opener, the file-dialog and run-dialog
// hooks: which files are taken, the import options, where images and texts go with and without a
// canvas, and the undo steps they make.

#include "DialogsFixture.h"

#include "model/story/Story.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/text/PlaceFiles.h"
#include "ui/dialogs/text/TextImportOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using qv::test::DialogTest;
using qv::ui::PlaceableFile;
using qv::ui::PlaceOutcome;

/// Dots per metre of 72 ppi, so that a pixel is a point.
constexpr int kPointDotsPerMetre = 2835;

// Runs the Place command on real files in a temporary folder. The shell of the fixture supplies
// the chosen paths and records the warnings, hints, run dialogs and hand-overs that the tests
// check.
class PlaceFilesTest : public DialogTest
{
protected:
    PlaceFilesTest()
    {
        open = newDocument();
        document = open->document();
        qv::ui::registerDocumentDialogs(*shell, context());
    }

    // The file is closed when the QFile goes out of scope, so its bytes are on disk by the time
    // the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The bytes are PNG whatever the name says, which lets a test give an image a misleading
    // suffix. At this resolution the default picture of 72 x 36 pixels measures about 72 x 36 pt.
    QString image(const QString& name, QSize size = QSize(72, 36)) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.setDotsPerMeterX(kPointDotsPerMetre);
        picture.setDotsPerMeterY(kPointDotsPerMetre);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    /// Runs the Place command choosing `paths`.
    PlaceOutcome place(const QStringList& paths, bool showOptions = false)
    {
        // The answer has to be queued before the command runs, because the command asks for the
        // file names itself. An empty list stands for a cancelled file dialog.
        shell->fileNamesAnswers.append(paths);
        return qv::ui::placeFromDialog(context(), showOptions);
    }
    // Covers all objects of the document, not just one page, so an unwanted frame shows up
    // wherever it was put.
    QList<qv::core::Id> pageObjects() const
    {
        QList<qv::core::Id> ids;
        for (const auto& object : document->data()->objects)
            ids.append(object->id);
        return ids;
    }
    QString storyText(qv::core::Id story) const { return document->data()->story(story)->plainText(); }
    // The margin rectangle of the first page, where new frames go when there is no canvas to ask.
    QRectF pageMargins() const { return document->data()->marginRect(document->data()->pages.constFirst().id); }

    // Removed together with its files when the fixture is destroyed. Paths from one test are not
    // valid in another.
    QTemporaryDir folder;
    qv::services::OpenDocument* open = nullptr;
    qv::model::Document* document = nullptr;
};

TEST_F(PlaceFilesTest, FilesAreClassifiedByTypeSignatureAndNameAndOnlyTheirFirstBytesAreRead)
{
    // Opening a pipe for reading normally blocks until something writes to it. The pipe must be
    // recognised by its file type before it is opened, or the test would hang here.
    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        QString path;
        PlaceableFile::Kind kind;
        qv::io::TextFormat format;
    };
    using Format = qv::io::TextFormat;
    // Content can overrule the name: PNG bytes named .JPG are an image, an RTF start after a byte
    // order mark and blanks needs no suffix, and an SVG named .txt is an image. Plain words
    // without a known suffix are refused. Byte arrays holding zeros are given a length, since a C
    // string would end at the first one. "\x7F" and "ELF" are separate literals because E would
    // otherwise be read as another hex digit. /dev/zero never ends, so it must not be read to its
    // end.
    const Case cases[] = {
        { image(QStringLiteral("PHOTO.JPG")), PlaceableFile::Image, Format::PlainText },
        { write(QStringLiteral("notes.txt"), "Some words"), PlaceableFile::Text, Format::PlainText },
        { write(QStringLiteral("notes.MD"), "# Head"), PlaceableFile::Text, Format::Markdown },
        { write(QStringLiteral("letter"), "\xEF\xBB\xBF  {\\rtf1 Hi}"), PlaceableFile::Text, Format::Rtf },
        { write(QStringLiteral("report.zip"), QByteArray("PK\x03\x04", 4) + "rest"), PlaceableFile::Text,
            Format::Docx },
        { write(QStringLiteral("drawing.txt"), "<?xml version=\"1.0\"?>\n<svg/>"), PlaceableFile::Image,
            Format::PlainText },
        { write(QStringLiteral("program.bin"), QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0", 10)), PlaceableFile::Refused,
            Format::PlainText },
        { write(QStringLiteral("README"), "plain words without a suffix"), PlaceableFile::Refused, Format::PlainText },
        { fifo, PlaceableFile::Refused, Format::PlainText },
        { QStringLiteral("/dev/zero"), PlaceableFile::Refused, Format::PlainText },
        { folder.path(), PlaceableFile::Refused, Format::PlainText },
        { folder.filePath(QStringLiteral("gone.png")), PlaceableFile::Missing, Format::PlainText },
    };
    for (const Case& c : cases) {
        const PlaceableFile file = qv::ui::classifyPlaceableFile(c.path);
        EXPECT_EQ(file.kind, c.kind) << c.path.toStdString();
        // The format has a meaning for texts alone. The value in the other rows is a filler and is
        // not compared.
        if (file.kind == PlaceableFile::Text) {
            EXPECT_EQ(file.format, c.format) << c.path.toStdString();
        }
        // A message goes with a refusal and with nothing else. A missing file has its own kind and
        // carries none at this stage.
        EXPECT_EQ(file.message.isEmpty(), file.kind != PlaceableFile::Refused) << c.path.toStdString();
    }
    EXPECT_EQ(qv::ui::classifyPlaceableFile(fifo).message, QStringLiteral("Only a regular file can be placed."));

    // An old Word file reaches its reader, which says what to do with it.
    const QString word = write(QStringLiteral("old.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_TRUE(qv::ui::placeFile(context(), word, {}).message.startsWith(QStringLiteral("Word 97-2003 documents")));
}

TEST_F(PlaceFilesTest, TheFileDialogOffersUpperCasePatternsAndAPathChosenTwiceIsPlacedOnce)
{
    const QString text = write(QStringLiteral("one words.txt"), "Placed once");
    const QStringList undo = document->undoLabels();
    // The first entry is the same path with blanks around it, and the last is empty. After
    // trimming, dropping the empty one and removing the repeat, one file is left.
    const PlaceOutcome outcome = place({ QStringLiteral("  ") + text + QStringLiteral(" "), text, QString() });

    ASSERT_EQ(shell->fileRequests.size(), 1);
    const qv::ui::FileDialogRequest& request = shell->fileRequests.constFirst();
    EXPECT_EQ(request.id, QStringLiteral("place"));
    EXPECT_EQ(request.caption, QStringLiteral("Place"));
    // Looks at the first filter, the one before the first ";;". Both spellings are needed where
    // the matching of patterns is case-sensitive.
    for (const char* pattern : { "*.png", "*.PNG", "*.jpg", "*.JPG", "*.docx", "*.DOCX", "*.md", "*.MD" })
        EXPECT_TRUE(request.filter.section(QStringLiteral(";;"), 0, 0).contains(QLatin1String(pattern))) << pattern;
    EXPECT_TRUE(request.filter.endsWith(QStringLiteral(";;All files (*)")));

    EXPECT_EQ(outcome.status, PlaceOutcome::IntoNewFrame);
    EXPECT_EQ(pageObjects(), QList<qv::core::Id> { outcome.object });
    const qv::model::PageObject* frame = document->data()->object(outcome.object);
    EXPECT_EQ(storyText(frame->story), QStringLiteral("Placed once"));
    // Text placed with nothing selected and no canvas gets a new frame that fills the margins of
    // the page.
    EXPECT_EQ(document->data()->bounds(outcome.object), pageMargins());
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });
    EXPECT_EQ(prefs()->value(QStringLiteral("place/dialogFolder")).toString(), folder.path());

    // The next command starts in the folder chosen last, and cancelling it does nothing.
    EXPECT_EQ(place({}).status, PlaceOutcome::NotPlaced);
    EXPECT_EQ(shell->fileRequests.constLast().directory, folder.path());
    EXPECT_EQ(document->undoLabels().size(), undo.size() + 1);
}

TEST_F(PlaceFilesTest, AMissingPathIsWarnedOfAndNonRegularFilesAreRefusedAtOnce)
{
    const QString missing = folder.filePath(QStringLiteral("gone.png"));
    // For a single file the reason is in the outcome and also in a warning. That warning names the
    // full path, with the reason alone as its details.
    EXPECT_EQ(place({ missing }).message, QStringLiteral("The file does not exist."));
    EXPECT_EQ(shell->asked, QStringList { QStringLiteral("placeFailed") });
    EXPECT_EQ(shell->warningTexts.constLast(), QStringLiteral("\"%1\" could not be placed.").arg(missing));
    EXPECT_EQ(shell->warningDetails.constLast(), QStringLiteral("The file does not exist."));
    // The folder is remembered even though nothing could be placed from it.
    EXPECT_EQ(prefs()->value(QStringLiteral("place/dialogFolder")).toString(), folder.path());

    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString binary = write(QStringLiteral("data.bin"), QByteArray(64, '\x01'));
    const QString text = write(QStringLiteral("fine.txt"), "Fine");
    const QStringList undo = document->undoLabels();
    // Three files fail and the last is good, so the command must go on after a failure. With
    // several failures the warning gives their number, and the details list one line per file, by
    // file name and in the order chosen.
    place({ fifo, QStringLiteral("/dev/zero"), binary, text });
    EXPECT_EQ(shell->warningTexts.constLast(), QStringLiteral("3 files could not be placed."));
    EXPECT_EQ(shell->warningDetails.constLast(),
        QStringLiteral("pipe.txt: Only a regular file can be placed.\nzero: Only a regular file can be placed.\n"
                       "data.bin: This is neither an image nor a text file that can be placed."));
    EXPECT_EQ(pageObjects().size(), 1) << "the text file is still placed";
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });
}

TEST_F(PlaceFilesTest, TheImportOptionsFollowTheFirstTextFileAndCancelPlacesNothing)
{
    // Always chosen before the text file, so the dialog's title must come from the first text and
    // not from the first path.
    const QString photo = image(QStringLiteral("photo.png"));
    struct Case
    {
        QString path;
        bool plainTextGroup;
    };
    const Case cases[] = {
        { write(QStringLiteral("plain.txt"), "Plain"), true },
        { write(QStringLiteral("notes.md"), "# Notes"), false },
        { write(QStringLiteral("letter.rtf"), "{\\rtf1 Letter}"), false },
        { write(QStringLiteral("report.docx"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')), false },
    };
    const QStringList undo = document->undoLabels();
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected. If the dialog is not run or the group is not
        // found, the value stays wrong and the case fails.
        bool enabled = !c.plainTextGroup;
        QString title;
        // The hook refers to local variables of this round of the loop. It is replaced at the
        // start of the next round, before the command runs again.
        shell->modalAnswer = [&](QDialog* dialog) {
            title = dialog->windowTitle();
            const auto groups = dialog->findChildren<QGroupBox*>();
            for (const QGroupBox* group : groups) {
                if (group->title() == QStringLiteral("Plain Text"))
                    enabled = group->isEnabled();
            }
            // Returning 0 cancels the dialog.
            return 0;
        };
        EXPECT_EQ(place({ photo, c.path }, true).status, PlaceOutcome::NotPlaced);
        EXPECT_EQ(enabled, c.plainTextGroup) << c.path.toStdString();
        EXPECT_EQ(title, QStringLiteral("Import Options (%1)").arg(QFileInfo(c.path).fileName()));
    }
    EXPECT_TRUE(pageObjects().isEmpty()) << "cancelled: not even the image is placed";
    EXPECT_EQ(document->undoLabels(), undo);
    // The setting is not stored on cancel: the key does not exist at all, which is different from
    // holding false.
    EXPECT_FALSE(prefs()->value(QStringLiteral("place/showImportOptions")).isValid());

    // Clears the options dialogs recorded in the loop above, so that an empty list says something
    // about this call.
    shell->modalDialogs.clear();
    place({ photo });
    EXPECT_TRUE(shell->modalDialogs.isEmpty()) << "images alone need no options";
}

TEST_F(PlaceFilesTest, AcceptedOptionsReadTheTextAndRememberWhetherToAskAgain)
{
    const QString text = write(QStringLiteral("spaced.txt"), "wide   apart\n\"quoted\"");
    // Set before the command runs, because the options dialog takes its start value from it.
    prefs()->setSmartQuotes(true);
    shell->modalAnswer = [](QDialog* dialog) {
        // The cast is unchecked. It holds because the options dialog is the one dialog run while
        // this hook is set.
        auto* options = static_cast<qv::ui::TextImportOptionsDialog*>(dialog);
        EXPECT_TRUE(options->options().smartQuotes) << "the preference is the start value";
        dialog->findChild<QCheckBox*>(QStringLiteral("importStripSpaces"))->setChecked(true);
        dialog->findChild<QCheckBox*>(QStringLiteral("placeShowOptions"))->setChecked(true);
        // The returned value alone accepts the run, without accept() being called. The options are
        // then read from the boxes as they were left here.
        return int(QDialog::Accepted);
    };
    const PlaceOutcome outcome = place({ text }, true);
    ASSERT_EQ(outcome.status, PlaceOutcome::IntoNewFrame);
    // The three blanks shrink to one, the line break becomes the paragraph separator U+2029, and
    // the straight quotes become curly ones.
    EXPECT_EQ(storyText(document->data()->object(outcome.object)->story),
        QStringLiteral("wide apart") + QChar(0x2029) + QStringLiteral("\u201Cquoted\u201D"));
    EXPECT_TRUE(prefs()->value(QStringLiteral("place/showImportOptions")).toBool());

    // The setting now asks without being forced; its box starts checked.
    shell->modalAnswer = [](QDialog* dialog) {
        EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("placeShowOptions"))->isChecked());
        return 0;
    };
    shell->modalDialogs.clear();
    // The argument that forces the options is left at false, so the dialog can appear only because
    // of the stored setting.
    place({ text });
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("textImportOptionsDialog") });
}

TEST_F(PlaceFilesTest, OptionsDialogKeepsAnEncodingItDoesNotList)
{
    // Without a file name the title has no brackets.
    qv::ui::TextImportOptionsDialog dialog(QString(), true, false, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Options"));
    EXPECT_EQ(dialog.options().footnotes, true);
    qv::io::TextImportOptions options;
    // An encoding missing from the list must survive a round trip through the dialog. Otherwise
    // accepting it unchanged would read the file with a different encoding.
    options.encoding = QStringLiteral("KOI8-R");
    options.formatting = 1;
    options.paragraphs = 1;
    options.tablesAsText = true;
    options.footnotes = false;
    dialog.setOptions(options);
    const auto* encodings = dialog.findChild<QComboBox*>(QStringLiteral("importEncoding"));
    // The unlisted encoding is the last entry and is the current one.
    EXPECT_EQ(encodings->currentIndex(), encodings->count() - 1);
    const qv::io::TextImportOptions shown = dialog.options();
    EXPECT_EQ(shown.encoding, options.encoding);
    EXPECT_EQ(shown.formatting, 1);
    EXPECT_EQ(shown.paragraphs, 1);
    EXPECT_TRUE(shown.tablesAsText);
    EXPECT_FALSE(shown.footnotes);
    // An empty encoding means detection, and the list goes back to that entry even after an
    // unlisted one was shown.
    options.encoding.clear();
    dialog.setOptions(options);
    EXPECT_EQ(encodings->currentText(), QStringLiteral("Detect automatically"));
}

TEST_F(PlaceFilesTest, SeveralImagesWithoutACanvasCascadeInOneStepAndAFailedOneLeavesNoFrame)
{
    // Has the name and the first bytes of a PNG but no picture after them, so a look at its start
    // does not reveal that it cannot be read.
    const QString broken = write(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + "not a png");
    // The broken file comes second, so that a gap in the cascade or a stop at the first failure
    // would show.
    const QStringList paths { image(QStringLiteral("a.png")), broken, image(QStringLiteral("b.png")),
        image(QStringLiteral("c.png")) };
    const QStringList undo = document->undoLabels();
    const PlaceOutcome first = place(paths);
    EXPECT_EQ(first.status, PlaceOutcome::IntoNewFrame);
    EXPECT_EQ(shell->warningTexts.constLast(), QStringLiteral("One file could not be placed."));
    EXPECT_TRUE(shell->warningDetails.constLast().startsWith(QStringLiteral("broken.png: ")))
        << shell->warningDetails.constLast().toStdString();

    // The placed frames end up selected in the order of their files, and the outcome names the
    // first of them.
    const QList<qv::core::Id> frames = open->selection()->objects();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(pageObjects().size(), 3) << "no empty frame for the broken image";
    EXPECT_EQ(frames.constFirst(), first.object);
    const QPointF corner = pageMargins().topLeft();
    for (int k = 0; k < 3; ++k) {
        const qv::model::PageObject* frame = document->data()->object(frames.at(k));
        EXPECT_EQ(frame->kind, qv::model::ObjectKind::graphicFrame);
        // The frames are 144 pt squares, each 12 pt further right and down: offsets 0, 12 and 24.
        // The index counts the images that were placed, so the broken one leaves no gap.
        EXPECT_EQ(document->data()->bounds(frames.at(k)), QRectF(corner + QPointF(12 * k, 12 * k), QSizeF(144, 144)))
            << k;
        EXPECT_FALSE(frame->image.link.isEmpty()) << k;
    }
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });
    // One undo takes back all three frames, because they share a single step.
    document->undo();
    EXPECT_TRUE(pageObjects().isEmpty());
}

TEST_F(PlaceFilesTest, WithACanvasTextsAreHandedOverPreparedAndImagesTogetherAfterThem)
{
    // From here on the shell accepts files for its canvas, and the command hands them over instead
    // of creating frames.
    shell->canvasTakesFiles = true;
    const QStringList undo = document->undoLabels();
    const QString photo = image(QStringLiteral("photo.png"));
    const QString other = image(QStringLiteral("other.png"));
    const QString text = write(QStringLiteral("story.txt"), "a    b");
    // The text stands between the two images, so the images have to be collected across it. The
    // lambda is called on the spot to build the options within the argument list.
    const QList<PlaceOutcome> outcomes = qv::ui::placeFiles(context(), { photo, text, other },
        [] {
            qv::io::TextImportOptions options;
            options.stripExtraSpaces = true;
            return options;
        }());
    for (const PlaceOutcome& outcome : outcomes)
        EXPECT_EQ(outcome.status, PlaceOutcome::HandedToCanvas);
    // The text arrives already read with the options applied: the four blanks have become one.
    EXPECT_EQ(shell->handedTexts, QStringList { QStringLiteral("story.txt=a b") });
    // One hand-over with both images in the order chosen, not one for each image.
    EXPECT_EQ(shell->handedFiles, QList<QStringList> { QStringList({ photo, other }) });
    // Handing files over does not change the document, so there is nothing to undo yet.
    EXPECT_EQ(document->undoLabels(), undo);
}

TEST_F(PlaceFilesTest, OneImageFillsTheSelectedEmptyFrameOrANewOneAtItsSize)
{
    const qv::core::Id page = document->data()->pages.constFirst().id;
    const qv::core::Id empty = document->addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(100, 100, 50, 50)), page, false);
    // An empty graphic frame that is selected is the target for a single image. The labels are
    // read after this setup, so that its own step does not count.
    open->selection()->setObjects({ empty });
    const QStringList undo = document->undoLabels();
    const QString photo = image(QStringLiteral("photo.png"), QSize(144, 72));
    PlaceOutcome outcome = place({ photo });
    EXPECT_EQ(outcome.status, PlaceOutcome::IntoSelectedFrame);
    // The id is that of the frame made above: it was filled, not replaced.
    EXPECT_EQ(outcome.object, empty);
    EXPECT_FALSE(document->data()->object(empty)->image.link.isEmpty());
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });

    // The frame is full now: the next image gets its own frame at the margin corner.
    outcome = place({ photo });
    ASSERT_EQ(outcome.status, PlaceOutcome::IntoNewFrame);
    const QRectF bounds = document->data()->bounds(outcome.object);
    EXPECT_EQ(bounds.topLeft(), pageMargins().topLeft());
    // The resolution is stored in whole dots per metre, and 2835 is slightly more than 72 ppi. The
    // 144 pixels come to about 143.98 pt, hence the tolerance.
    EXPECT_NEAR(bounds.width(), 144, 0.1);
    EXPECT_NEAR(bounds.height(), 72, 0.1);
    EXPECT_EQ(open->selection()->objects(), QList<qv::core::Id> { outcome.object });
}

TEST_F(PlaceFilesTest, TextReplacesTheSelectionInOneStepOrJoinsTheSelectedFrame)
{
    const qv::core::Id story = addTextStory(document, QStringLiteral("Hello world"));
    const QString text = write(QStringLiteral("bye.txt"), "Bye");
    // The anchor is 5 and the caret 0, so "Hello" is selected backward. The new text must replace
    // it all the same.
    open->selection()->setText(story, 5, 0);
    const QStringList undo = document->undoLabels();
    EXPECT_EQ(place({ text }).status, PlaceOutcome::AtCaret);
    EXPECT_EQ(storyText(story), QStringLiteral("Bye world"));
    // The selection collapses to a caret behind the three inserted characters.
    EXPECT_EQ(open->selection()->text(), (qv::model::Selection::TextRange { story, 3, 3 }));
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });
    // Removing the old words and inserting the new ones is one step, so a single undo restores the
    // full text.
    document->undo();
    EXPECT_EQ(storyText(story), QStringLiteral("Hello world"));

    // With the frame selected instead of its text, the file goes to the end of the story. No
    // separator is put in between, which gives "worldBye".
    open->selection()->clear();
    const qv::core::Id frame = document->data()->story(story)->frames.constFirst();
    open->selection()->setObjects({ frame });
    const PlaceOutcome appended = place({ text });
    EXPECT_EQ(appended.status, PlaceOutcome::IntoSelectedFrame);
    EXPECT_EQ(appended.object, frame);
    EXPECT_EQ(storyText(story), QStringLiteral("Hello worldBye"));
}

TEST_F(PlaceFilesTest, AReadOnlyDocumentListsEveryFileAsFailed)
{
    const QStringList paths { image(QStringLiteral("a.png")), write(QStringLiteral("b.txt"), "B") };
    document->setReadOnly(true);
    // The document does not accept changes, yet the command reports each file with the reason
    // instead of stopping at the first one.
    place(paths);
    EXPECT_EQ(shell->warningTexts.constLast(), QStringLiteral("2 files could not be placed."));
    EXPECT_EQ(shell->warningDetails.constLast(),
        QStringLiteral("a.png: This document is read-only.\nb.txt: This document is read-only."));
    EXPECT_TRUE(pageObjects().isEmpty());

    // Closing ends the use of `open` and `document`, so the checks below look at the shell alone.
    ASSERT_TRUE(session()->closeDocument(open, {}).ok);
    // The call above did ask for files. Without this, the last check would find that old request.
    shell->fileRequests.clear();
    EXPECT_EQ(place(paths).status, PlaceOutcome::NotPlaced);
    EXPECT_EQ(shell->hints.constLast(), QStringLiteral("Open or create a document first"));
    EXPECT_TRUE(shell->fileRequests.isEmpty()) << "no file dialog without a document";
}

TEST_F(PlaceFilesTest, ThePlaceIdRunsTheCommand)
{
    const QStringList undo = document->undoLabels();
    // The file is queued first, since the command opened by its id asks for names in the same way
    // as a direct call.
    shell->fileNamesAnswers.append(QStringList { write(QStringLiteral("opened.txt"), "Opened") });
    shell->openDialog(QStringLiteral("place"));
    EXPECT_EQ(pageObjects().size(), 1);
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Place") });
}

} // namespace
