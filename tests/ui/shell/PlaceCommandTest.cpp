// The Place command in the real main window: the files chosen through the file-dialog hook reach
// the canvas's place tool, a text read with the import options and handed over ready, the images
// after it.

#include "ShellFixture.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/tools/PlaceGun.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using PlaceCommandTest = qv::test::ShellTest;

TEST_F(PlaceCommandTest, ChosenFilesGoToThePlaceToolTextFirstAndReadWithTheOptions)
{
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    // Taken once the new document exists, so the comparison at the end starts from that document's
    // own history and shows up a command recorded by the placing.
    const QStringList undo = window->activeDocument()->document()->undoLabels();
    const QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(photo, "PNG"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    {
        // The inner block destroys the QFile, which flushes and closes it, so all the bytes are on
        // disk before the command reads the text.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one   two");
    }
    window->preferences()->setValue(QStringLiteral("place/showImportOptions"), true);
    // Both hooks must be set before openDialog runs. This one ticks the strip-spaces box and
    // accepts at once, so the test never waits in a modal dialog.
    window->runModalHook = [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("importStripSpaces"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    // One path per line, with the photo first: finding the text at index 0 below therefore proves
    // a reordering and not just the order of choice.
    window->fileDialogHook = [&](const qv::ui::FileDialogRequest&) { return photo + QLatin1Char('\n') + text; };
    window->openDialog(QStringLiteral("place"));

    auto* view = window->findChild<qv::ui::CanvasView*>(QStringLiteral("canvasView"));
    ASSERT_TRUE(view);
    // The cast gives null both when no temporary tool is set and when it is of another type, so
    // the next assertion covers either case.
    const auto* gun = dynamic_cast<const qv::ui::PlaceGun*>(view->temporaryTool());
    ASSERT_TRUE(gun);
    ASSERT_EQ(gun->items().size(), 2);
    EXPECT_EQ(gun->items().at(0).label, QStringLiteral("notes.txt"));
    // The three spaces written to the file have become one, which shows that the option ticked in
    // the dialog reached the reader.
    EXPECT_EQ(gun->items().at(0).text.text, QStringLiteral("one two"));
    EXPECT_EQ(gun->items().at(1).path, photo);
    EXPECT_EQ(window->activeDocument()->document()->undoLabels(), undo) << "nothing placed before a click";
}

} // namespace
