// The Export PDF dialog's presets: saved under trimmed names outside the built-ins' brackets, read
// from a file of either layout, deleted; a write that fails, and a name whose file another preset
// has, told of.

#include "OutputFixture.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "ui/output/jobs/OutputChecks.h"
#include "services/settings/AppPaths.h"
#include "ui/output/pdf/ExportPdfDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace qv::test {
namespace {

using ui::ExportPdfDialog;

class PdfPresetsTest : public OutputTest
{
protected:
    PdfPresetsTest()
        : dialog(context(), threePageDocument())
    {
    }
    QString shown() const { return dialog.findChild<QComboBox*>(QStringLiteral("pdf.preset"))->currentText(); }
    QPushButton* button(const char* name) const { return dialog.findChild<QPushButton*>(QString::fromLatin1(name)); }
    /// Saves the controls as `name`, answered through the shell.
    void saveAs(const QString& name)
    {
        shell->textAnswers = { name };
        button("pdf.savePreset")->click();
    }
    /// Loads the preset file `path`, answered through the shell.
    void load(const QString& path)
    {
        shell->fileAnswers = { path };
        button("pdf.loadPreset")->click();
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = scratch(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QStringList userNames() const
    {
        QStringList names;
        for (const io::PdfPreset& preset : ui::output::userPresets())
            names << preset.name;
        return names;
    }
    QLineEdit* field(const char* name) const { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); }

    ExportPdfDialog dialog;
};

TEST_F(PdfPresetsTest, SavedPresetsAreTrimmedAndTheBuiltInNamesStayTheBuiltIns)
{
    dialog.findChild<QCheckBox*>(QStringLiteral("pdf.spreads"))->click();
    field("pdf.pageRange")->setText(QStringLiteral("2"));
    saveAs(QStringLiteral("  Brochure  "));
    EXPECT_EQ(shell->textRequests.constLast().id, "pdfPresetName");
    EXPECT_EQ(shell->textRequests.constLast().text, "My PDF Preset");
    EXPECT_EQ(shown(), "Brochure");
    EXPECT_EQ(userNames(), QStringList { "Brochure" });
    EXPECT_TRUE(button("pdf.deletePreset")->isEnabled());
    const io::PdfPreset saved = ui::output::userPresets().constFirst();
    EXPECT_TRUE(saved.options.spreads);
    // A preset never keeps a page range; the controls keep theirs.
    EXPECT_TRUE(saved.options.pageRange.isEmpty());
    EXPECT_EQ(field("pdf.pageRange")->text(), "2");

    for (const QString& refused : { QStringLiteral("[x]"), QStringLiteral("[pdf/x-4]"), QStringLiteral("[Custom]") }) {
        shell->boxes.clear();
        saveAs(refused);
        ASSERT_EQ(shell->boxes.size(), 1) << refused.toStdString();
        EXPECT_EQ(shell->boxes[0].objectName, "pdfPresetRefused");
        EXPECT_EQ(shell->boxes[0].text, QStringLiteral("The preset could not be saved as \"%1\".").arg(refused));
        EXPECT_EQ(shell->boxes[0].informativeText, "Names in square brackets belong to the built-in presets.");
    }
    // A built-in's words without its brackets are a name like any other.
    saveAs(QStringLiteral("PDF/X-4"));
    EXPECT_EQ(userNames(), (QStringList { "Brochure", "PDF/X-4" }));

    // Deleting the shown user preset leaves the controls and shows "[Custom]".
    EXPECT_TRUE(button("pdf.deletePreset")->isEnabled());
    button("pdf.deletePreset")->click();
    EXPECT_EQ(shown(), "[Custom]");
    EXPECT_FALSE(button("pdf.deletePreset")->isEnabled());
    EXPECT_EQ(userNames(), QStringList { "Brochure" });
}

TEST_F(PdfPresetsTest, AFailedWriteSaysWhyAndNotThatTheNameIsReserved)
{
    // A file where the preset folder should be: the folder cannot be made.
    writeFile(QStringLiteral("placeholder"), "x");
    ASSERT_TRUE(QFile::copy(scratch(QStringLiteral("placeholder")), services::AppPaths::pdfPresetsDir()));
    saveAs(QStringLiteral("Brochure"));
    ASSERT_EQ(shell->boxes.size(), 1);
    EXPECT_EQ(shell->boxes[0].objectName, "pdfPresetRefused");
    EXPECT_NE(shell->boxes[0].informativeText, "Names in square brackets belong to the built-in presets.");
    EXPECT_FALSE(shell->boxes[0].informativeText.isEmpty());
    EXPECT_EQ(shown(), "[High Quality Print]");
}

TEST_F(PdfPresetsTest, ANameWhoseFileAnotherPresetHasIsSavedOnlyWhenTheUserAgrees)
{
    saveAs(QStringLiteral("a_b"));
    shell->askAnswers.insert(QStringLiteral("pdfPresetReplace"), 1);
    saveAs(QStringLiteral("a:b"));
    ASSERT_EQ(shell->boxes.size(), 1);
    EXPECT_EQ(shell->boxes[0].objectName, "pdfPresetReplace");
    EXPECT_EQ(userNames(), QStringList { "a_b" });
    EXPECT_EQ(shown(), "a_b");

    shell->askAnswers.insert(QStringLiteral("pdfPresetReplace"), 0);
    saveAs(QStringLiteral("a:b"));
    EXPECT_EQ(userNames(), QStringList { "a:b" });
    EXPECT_EQ(shown(), "a:b");
    // Saving under a preset's own name replaces it without a question.
    shell->boxes.clear();
    saveAs(QStringLiteral("a:b"));
    EXPECT_TRUE(shell->boxes.isEmpty());
}

TEST_F(PdfPresetsTest, LoadTakesEitherLayoutAndKeepsWhatWasTyped)
{
    field("pdf.pageRange")->setText(QStringLiteral("1-2"));
    field("pdf.title")->setText(QStringLiteral("Typed title"));
    field("pdf.author")->setText(QStringLiteral("Typed author"));
    // A flat preset file without a name is named after its file.
    io::PdfExportOptions spreads;
    spreads.spreads = true;
    spreads.title = QStringLiteral("From the file");
    load(writeFile(QStringLiteral("Brochure.pdfpreset.json"), QJsonDocument(io::writePdfPreset(spreads)).toJson()));
    EXPECT_TRUE(shell->boxes.isEmpty());
    EXPECT_EQ(shell->fileRequests.constLast().id, "loadPdfPreset");
    EXPECT_EQ(shown(), "Brochure");
    io::PdfExportOptions o = dialog.options();
    EXPECT_TRUE(o.spreads);
    EXPECT_EQ(o.pageRange, "1-2");
    EXPECT_EQ(o.title, "Typed title");
    EXPECT_EQ(o.author, "Typed author");

    // Options under "options", a built-in's name: the file's name serves.
    const QJsonObject nested { { "name", "[PDF/X-4]" }, { "description", "Nested" },
        { "options", QJsonObject { { "standard", "pdfx4" } } } };
    load(writeFile(QStringLiteral("x.JSON"), QJsonDocument(nested).toJson()));
    EXPECT_EQ(shown(), "x");
    EXPECT_EQ(dialog.options().standard, io::PdfStandard::PdfX4);
    EXPECT_EQ(userNames(), (QStringList { "Brochure", "x" }));
}

TEST_F(PdfPresetsTest, LoadRefusesWhatIsNoPreset)
{
    const QString notAPreset = QStringLiteral("It is not a PDF preset file, or it has the name of a built-in preset.");
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        { "empty.json", "{}" },
        { "list.json", "[1, 2]" },
        { "broken.json", "{\"spreads\": " },
        { "[Bracketed].json", "{\"spreads\": true}" },
    };
    for (const auto& file : refused) {
        shell->boxes.clear();
        load(writeFile(QString::fromLatin1(file.name), file.bytes));
        ASSERT_EQ(shell->boxes.size(), 1) << file.name;
        EXPECT_EQ(shell->boxes[0].objectName, "pdfPresetRefused");
        EXPECT_EQ(shell->boxes[0].title, "Load PDF Preset");
        EXPECT_EQ(shell->boxes[0].informativeText, notAPreset) << file.name;
    }
    // A file larger than any preset is not read at all.
    shell->boxes.clear();
    load(writeFile(QStringLiteral("huge.pdfpreset.json"), QByteArray(io::kMaxPdfPresetFileSize + 1, ' ')));
    ASSERT_EQ(shell->boxes.size(), 1);
    EXPECT_EQ(shell->boxes[0].informativeText, "The file is too large.");
    EXPECT_TRUE(userNames().isEmpty());
    EXPECT_EQ(shown(), "[High Quality Print]");
}

} // namespace
} // namespace qv::test
