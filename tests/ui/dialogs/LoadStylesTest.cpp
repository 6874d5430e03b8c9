// Load Styles and Load Swatches on real documents and files, the file and modal dialogs answered
// by the test shell.

#include "DialogsFixture.h"
#include "DocumentBuilder.h"

#include "io/swatches/AseFile.h"
#include "model/format/DocumentEnvelope.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/styles/LoadStyles.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using qv::core::Id;
using qv::test::DialogTest;
using qv::ui::LoadStylesDialog;

/// A process swatch named `name`.
qv::model::Swatch swatchNamed(const QString& name, double red)
{
    qv::model::Swatch swatch;
    swatch.name = name;
    swatch.color.space = qv::core::ColorSpace::rgb;
    // An RGB color takes three of the components, so the fourth stays 0.
    swatch.color.c = { red, 0.5, 0.25, 0 };
    return swatch;
}

// Tests start with two open documents: source, whose contents are also on disk at sourcePath, and
// target, which is active and so receives what the openers load.
class LoadStylesTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // Registers the openers behind the ids loadStyles and loadSwatches, so it has to come
        // before a test calls openDialog.
        qv::ui::registerStyleDialogs(*shell, context());
        source = newDocument();
        DocumentBuilder builder(*source->document());
        builder.addParagraphStyle(QStringLiteral("Body"));
        builder.addParagraphStyle(QStringLiteral("Head"));
        builder.addCharacterStyle(QStringLiteral("Strong"));
        // Leaf is the one swatch the fixture adds to the source; the swatch test relies on that
        // when it expects "1 swatch loaded".
        ASSERT_NE(source->document()->addSwatch(swatchNamed(QStringLiteral("Leaf"), 0.1)), Id(0));
        sourcePath = folder.filePath(QStringLiteral("House Styles.qvlay"));
        // Written once the styles and the swatch are in place, because the file is a snapshot:
        // what is added to source afterwards does not reach it.
        writeFile(sourcePath, *source->document()->data());
        target = newDocument();
        session()->setActiveDocument(target);
    }

    // An ASSERT macro returns from the function it stands in, so this one must return void, and a
    // failure here is recorded without stopping SetUp.
    static void writeFile(const QString& path, const qv::model::DocumentData& data)
    {
        const qv::model::DocumentBytes bytes = qv::model::writeDocument(data, QString());
        ASSERT_TRUE(bytes.ok);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.bytes);
    }
    /// Answers the Load Styles dialog: `edit` may change its boxes, then it is accepted.
    void acceptLoadStyles(std::function<void(QDialog*)> edit = {})
    {
        // The lambda copies edit because it runs later, inside openDialog, when the argument is
        // gone. An empty edit leaves the boxes as the dialog set them; calling an empty
        // std::function would throw.
        shell->modalAnswer = [edit](QDialog* dialog) {
            if (edit)
                edit(dialog);
            return int(QDialog::Accepted);
        };
    }
    const qv::model::DocumentData& targetData() const { return *target->document()->data(); }

    QTemporaryDir folder;
    qv::services::OpenDocument* source = nullptr;
    qv::services::OpenDocument* target = nullptr;
    QString sourcePath;
};

TEST_F(LoadStylesTest, TheKindTicksItsStyleBoxesAndTheCountsLeaveOutTheBuiltInSwatches)
{
    struct Case
    {
        const char* kind;
        bool paragraph, character, object;
    };
    // An empty kind means the same as "all". The kind is compared with its case, so "Paragraph"
    // matches nothing and leaves the three style boxes unticked.
    const Case cases[] = {
        { "", true, true, true },
        { "all", true, true, true },
        { "paragraph", true, false, false },
        { "object", false, false, true },
        { "Paragraph", false, false, false },
    };
    const qv::model::DocumentData& data = *source->document()->data();
    for (const Case& c : cases) {
        LoadStylesDialog dialog(data, QStringLiteral("House Styles"), QLatin1String(c.kind));
        const qv::model::LoadStylesOptions options = dialog.options();
        EXPECT_EQ(options.paragraphStyles, c.paragraph) << c.kind;
        EXPECT_EQ(options.characterStyles, c.character) << c.kind;
        EXPECT_EQ(options.objectStyles, c.object) << c.kind;
        EXPECT_FALSE(options.swatches);
        EXPECT_TRUE(options.overwriteExisting);
    }
    // Ids 1 to 4 are the built-in swatches, so a swatch counts for the label from id 5 on.
    qsizetype userSwatches = 0;
    for (const qv::model::Swatch& swatch : data.swatches)
        userSwatches += swatch.id > 4 ? 1 : 0;
    LoadStylesDialog dialog(data, QStringLiteral("House Styles"), QString());
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("loadStyleSwatches"))->text(),
        QStringLiteral("All swatches (%1)").arg(userSwatches));
    // The paragraph styles are counted in full, unlike the swatches: the label takes the size of
    // the whole list.
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("loadParagraphStyles"))->text(),
        QStringLiteral("Paragraph styles (%1)").arg(data.paragraphStyles.size()));
}

TEST_F(LoadStylesTest, StylesArriveAsOneStepAndASecondLoadWithoutReplaceRecordsNothing)
{
    // Answers the file dialog in advance. One path is used up per opened dialog, which is why it
    // is set again before the later loads.
    shell->fileAnswers = { sourcePath };
    acceptLoadStyles();
    shell->openDialog(QStringLiteral("loadStyles"));
    EXPECT_EQ(shell->fileRequests.constLast().directory, qv::ui::dialogFolder(context()));
    ASSERT_TRUE(targetData().paragraphStyleByName(QStringLiteral("Body")));
    ASSERT_TRUE(targetData().characterStyleByName(QStringLiteral("Strong")));
    EXPECT_EQ(target->document()->undoText(), QStringLiteral("Load Styles"));
    // The hint names the file without its folder and suffix: House Styles.qvlay becomes House
    // Styles.
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Styles loaded from House Styles") });

    const QStringList steps = target->document()->undoLabels();
    shell->fileAnswers = { sourcePath };
    acceptLoadStyles([](QDialog* dialog) {
        // The box starts ticked, so it has to be cleared to reach the case where styles of the
        // same name are kept and nothing is left to load.
        dialog->findChild<QCheckBox*>(QStringLiteral("loadOverwriteExisting"))->setChecked(false);
    });
    shell->openDialog(QStringLiteral("loadStyles"));
    EXPECT_EQ(shell->hints.constLast(), QStringLiteral("This document already has these styles"));
    EXPECT_EQ(target->document()->undoLabels(), steps);

    // Nothing ticked: no merge and no word.
    shell->hints.clear();
    shell->fileAnswers = { sourcePath };
    acceptLoadStyles([](QDialog* dialog) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            box->setChecked(false);
    });
    shell->openDialog(QStringLiteral("loadStyles"));
    EXPECT_TRUE(shell->hints.isEmpty());
    EXPECT_EQ(target->document()->undoLabels(), steps);
}

TEST_F(LoadStylesTest, AFileThatIsNoRegularDocumentIsRefusedAtOnce)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe.qvlay"));
    // Opening a pipe for reading blocks until somebody opens it for writing. Nobody does here, so
    // the loader has to look at the kind of file before it opens it, or the test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString garbage = folder.filePath(QStringLiteral("garbage.qvlay"));
    {
        // The block closes the file, which flushes the text to disk before the dialogs read it.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a document");
    }
    for (const QString& path : { fifo, garbage, folder.filePath(QStringLiteral("missing.qvlay")) }) {
        for (const char* id : { "loadStyles", "loadSwatches" }) {
            // Cleared for each of the six runs, so the comparison below proves exactly one message
            // per run, such as loadStylesFailed for the id loadStyles.
            shell->asked.clear();
            shell->fileAnswers = { path };
            shell->openDialog(QLatin1String(id));
            EXPECT_EQ(shell->asked, QStringList { QLatin1String(id) + QStringLiteral("Failed") }) << path.toStdString();
        }
    }
    // The list was not cleared in the loop, so this covers the six runs together: a refused file
    // does not get as far as a dialog with boxes.
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
    qv::model::DocumentData out;
    QString error;
    EXPECT_FALSE(qv::ui::readDocumentFile(fifo, out, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LoadStylesTest, SwatchesComeFromASwatchFileOrADocumentAndAreCounted)
{
    QList<qv::io::AseColor> colors(3);
    for (int i = 0; i < 3; ++i) {
        colors[i].name = QStringLiteral("Ase %1").arg(i);
        // The red component differs, 0, 0.1 and 0.2, and so do the names, so the three entries are
        // distinct swatches.
        colors[i].color.space = qv::core::ColorSpace::rgb;
        colors[i].color.c = { 0.1 * i, 0.2, 0.3, 0 };
    }
    // Capitals in the suffix still mean a swatch exchange file.
    const QString ase = folder.filePath(QStringLiteral("X.ASE"));
    ASSERT_TRUE(qv::io::writeAseFile(ase, colors, nullptr));
    // The document is loaded twice on purpose: the first time brings Leaf, the second finds it
    // present and gives the third hint.
    shell->fileAnswers = { ase, sourcePath, sourcePath };
    for (int i = 0; i < 3; ++i)
        shell->openDialog(QStringLiteral("loadSwatches"));
    EXPECT_EQ(shell->hints,
        QStringList({ QStringLiteral("3 swatches loaded"), QStringLiteral("1 swatch loaded"),
            QStringLiteral("This document already has these swatches") }));
    EXPECT_TRUE(targetData().swatchByName(QStringLiteral("Leaf")));
    // The source file also holds Body, so its absence shows that loadSwatches leaves the styles of
    // a document behind.
    EXPECT_TRUE(targetData().paragraphStyleByName(QStringLiteral("Body")) == nullptr) << "swatches only";
}

TEST_F(LoadStylesTest, WithoutADocumentBothFlowsOnlyHint)
{
    session()->closeAll({});
    for (const char* id : { "loadStyles", "loadSwatches" })
        shell->openDialog(QLatin1String(id));
    // One hint per opener and no file request: the check for an open document comes before the
    // file dialog.
    EXPECT_EQ(shell->hints, QStringList(2, QStringLiteral("Open a document first")));
    EXPECT_TRUE(shell->fileRequests.isEmpty());
}

} // namespace
