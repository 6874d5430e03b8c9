// The Export PDF dialog: the preset it starts from, "[Custom]" after a change a preset fixes, the
// pages' controls and their ranges, and what keeps Export from closing it.

#include "OutputFixture.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/output/jobs/OutputChecks.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/output/pdf/ExportPdfDialog.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <array>

namespace qv::test {
namespace {

using ui::ExportPdfDialog;

// Checks the Export PDF dialog on its own, without running an export. Preferences are written
// before a dialog is built, since the constructor reads the last preset and the view-after flag
// from them. The tests then change controls by typing, clicking or setOptions, and compare
// options() with what the controls, the preset combo and the problem label show. Several of them
// turn on the difference between what a field shows and what the options keep, as with the
// document's bleed or hyperlinks under PDF/X.
class ExportPdfDialogTest : public OutputTest
{
protected:
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A misspelt
    // name is reported here with its text, and null is returned.
    template<typename Widget> static Widget* control(const ExportPdfDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    static QString presetShown(const ExportPdfDialog& dialog)
    {
        return control<QComboBox>(dialog, "pdf.preset")->currentText();
    }
    // The page is known by the id stored under Qt::UserRole, such as "general" or "output", so
    // these checks do not depend on the label the user reads. A current item must exist.
    static QString currentPage(const ExportPdfDialog& dialog)
    {
        return control<QListWidget>(dialog, "pdf.pages")->currentItem()->data(Qt::UserRole).toString();
    }
    /// Types `text` into a field as the user would, replacing what it shows.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        // Selecting first makes the first key replace the old text. Real key clicks also emit
        // textEdited, which setText does not.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

TEST_F(ExportPdfDialogTest, AVanishedLastPresetStartsFromTheFirst)
{
    services::OpenDocument* document = threePageDocument();
    // No preset has this name, so the dialog has to fall back to the first one instead of showing
    // an empty choice.
    prefs()->setValue(QStringLiteral("export/lastPdfPreset"), QStringLiteral("Gone Preset"));
    prefs()->setValue(QStringLiteral("export/viewAfter"), true);
    ExportPdfDialog dialog(context(), document);
    EXPECT_EQ(dialog.objectName(), "exportPdfDialog");
    EXPECT_EQ(presetShown(dialog), "[High Quality Print]");
    EXPECT_EQ(dialog.selectedPresetName(), "[High Quality Print]");
    EXPECT_TRUE(dialog.viewAfter());
    EXPECT_EQ(dialog.options().name, "[High Quality Print]");
    // The combo lists the presets, then "[Custom]" once; only the presets carry a description.
    auto* presets = control<QComboBox>(dialog, "pdf.preset");
    // "[Custom]" holds the last row, so the presets keep the rows before it, starting at 0.
    EXPECT_EQ(presets->itemText(presets->count() - 1), "[Custom]");
    EXPECT_FALSE(presets->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(presets->itemData(presets->count() - 1, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(control<QPushButton>(dialog, "pdf.deletePreset")->isEnabled());

    // A new dialog is needed for this half, because the preference is read while the dialog is
    // being built.
    prefs()->setValue(QStringLiteral("export/lastPdfPreset"), QStringLiteral("[PDF/X-4]"));
    ExportPdfDialog remembered(context(), document);
    EXPECT_EQ(presetShown(remembered), "[PDF/X-4]");
    EXPECT_EQ(remembered.options().standard, io::PdfStandard::PdfX4);
}

TEST_F(ExportPdfDialogTest, APresetBoundChangeShowsCustomAndThePagesTitleAndAuthorDoNot)
{
    ExportPdfDialog dialog(context(), threePageDocument());
    // The page range, title, author and view-after belong to this one export and not to a preset,
    // so changing them must leave the preset name standing.
    typeInto(control<QLineEdit>(dialog, "pdf.pageRange"), QStringLiteral("1-2"));
    typeInto(control<QLineEdit>(dialog, "pdf.title"), QStringLiteral("A Title"));
    typeInto(control<QLineEdit>(dialog, "pdf.author"), QStringLiteral("An Author"));
    control<QCheckBox>(dialog, "pdf.viewAfter")->click();
    EXPECT_EQ(presetShown(dialog), "[High Quality Print]");

    auto* spreads = control<QCheckBox>(dialog, "pdf.spreads");
    spreads->click();
    EXPECT_EQ(presetShown(dialog), "[Custom]");
    // For a custom state the preset name is empty, while options().name reads "[Custom]". Code
    // that looks up a preset should use the first, and text for display the second.
    EXPECT_TRUE(dialog.selectedPresetName().isEmpty());
    // The second click restores the preset's own value, yet "[Custom]" stays: the dialog does not
    // compare its settings with the preset to find its way back.
    spreads->click();
    EXPECT_EQ(presetShown(dialog), "[Custom]");
    EXPECT_EQ(dialog.options().name, "[Custom]");

    // Choosing a preset applies it, keeping what was typed.
    auto* presets = control<QComboBox>(dialog, "pdf.preset");
    presets->setCurrentIndex(presets->findText(QStringLiteral("[Smallest File Size]")));
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to stand for the click in the list.
    Q_EMIT presets->activated(presets->currentIndex());
    const io::PdfExportOptions o = dialog.options();
    EXPECT_EQ(o.name, "[Smallest File Size]");
    EXPECT_EQ(o.pageRange, "1-2");
    EXPECT_EQ(o.title, "A Title");
    EXPECT_EQ(o.author, "An Author");
}

TEST_F(ExportPdfDialogTest, PdfXDisablesHyperlinksButKeepsTheirBox)
{
    ExportPdfDialog dialog(context(), threePageDocument());
    auto* hyperlinks = control<QCheckBox>(dialog, "pdf.hyperlinks");
    hyperlinks->setChecked(true);
    EXPECT_TRUE(hyperlinks->isEnabled());
    auto* standard = control<QComboBox>(dialog, "pdf.standard");
    standard->setCurrentIndex(standard->findText(QStringLiteral("PDF/X-4")));
    // The box is disabled but keeps its check, so the user's wish returns if the standard is
    // changed back. options() still reports true, which leaves the omission to the export.
    EXPECT_FALSE(hyperlinks->isEnabled());
    EXPECT_TRUE(hyperlinks->isChecked());
    EXPECT_EQ(hyperlinks->toolTip(), "Hyperlinks are not written into PDF/X files.");
    EXPECT_TRUE(dialog.options().hyperlinks);
}

TEST_F(ExportPdfDialogTest, ImageGroupsReadAsTheyStandAndKeepEveryResolutionAPresetHas)
{
    ExportPdfDialog dialog(context(), threePageDocument());
    // The threshold may not lie below the target: with a target of 300, a threshold of 200 is read
    // back as 300. The target is set first so that the lower threshold meets it.
    control<QDoubleSpinBox>(dialog, "pdf.color.target")->setValue(300);
    control<QDoubleSpinBox>(dialog, "pdf.color.above")->setValue(200);
    EXPECT_EQ(dialog.options().colorImages.above, 300);

    auto* downsample = control<QCheckBox>(dialog, "pdf.gray.downsample");
    // Checking the box first fixes the starting state whatever the default is, so the click that
    // follows is certain to switch it off.
    downsample->setChecked(true);
    downsample->click();
    EXPECT_FALSE(control<QDoubleSpinBox>(dialog, "pdf.gray.target")->isEnabled());
    EXPECT_FALSE(dialog.options().grayImages.downsample);
    // A single entry means that monochrome images have no choice of compression.
    EXPECT_EQ(control<QComboBox>(dialog, "pdf.mono.compression")->count(), 1);

    // The ranges are the options' own: a preset's 6000 ppi, flattening at 36 ppi and shadows at
    // 1200 ppi come back as they are, never cut to what a field happened to allow.
    io::PdfExportOptions wide;
    wide.colorImages.target = 6000;
    wide.colorImages.above = 9600;
    // This value has no entry in the monochrome combo, so setOptions cannot select it. It is set
    // to show that the combo then keeps ZIP and does not fall to an empty selection.
    wide.monoImages.compression = io::ImageCompression::JpegHigh;
    wide.flattenResolution = io::kMinRasterResolution;
    wide.shadowResolution = io::kMaxShadowResolution;
    wide.marks.weight = io::kMaxMarkWeight;
    // With the document's bleed switched off, the fields show the options' own bleed and can be
    // edited, which the checks on bleed.top and isEnabled below rely on.
    wide.useDocumentBleed = false;
    wide.bleed = { io::kMaxExportBleed, 0, 0, 0 };
    dialog.setOptions(wide);
    const io::PdfExportOptions read = dialog.options();
    EXPECT_EQ(read.colorImages.target, 6000);
    EXPECT_EQ(read.colorImages.above, 9600);
    EXPECT_EQ(read.flattenResolution, io::kMinRasterResolution);
    EXPECT_EQ(read.shadowResolution, io::kMaxShadowResolution);
    EXPECT_EQ(read.bleed.top, io::kMaxExportBleed);
    // The monochrome group has no JPEG: its combo stays where it was.
    EXPECT_EQ(read.monoImages.compression, io::ImageCompression::Zip);
    EXPECT_TRUE(control<ui::LengthEdit>(dialog, "pdf.bleedTop")->isEnabled());

    // A weight typed beyond the range is held to it.
    auto* weight = control<ui::LengthEdit>(dialog, "pdf.markWeight");
    typeInto(weight, QStringLiteral("10 pt"));
    // Return commits the typed text, which may carry its own unit. Ten points lies beyond the
    // range, so the options hold the maximum instead.
    QTest::keyClick(weight, Qt::Key_Return);
    EXPECT_EQ(dialog.options().marks.weight, io::kMaxMarkWeight);
}

TEST_F(ExportPdfDialogTest, GreyedBleedFieldsShowTheDocumentsBleedWhileTheOptionsKeepTheirOwn)
{
    services::OpenDocument* document = threePageDocument();
    model::DocumentSettings settings = document->document()->data()->settings;
    // Lengths are kept in points: 3 mm is 3 * 72 / 25.4, about 8.5.
    const double threeMillimetres = core::toPoints(3, core::Unit::mm);
    // Wider than an export's own bleed may be: a file can carry it, and the export takes it.
    settings.bleed = { threeMillimetres, 2 * threeMillimetres, threeMillimetres, io::kMaxExportBleed + 72 };
    ASSERT_TRUE(document->document()->setDocumentSettings(settings));
    ExportPdfDialog dialog(context(), document);
    ASSERT_TRUE(dialog.applyPreset(QStringLiteral("[High Quality Print]")));
    // Starting from the preset's options and changing just the bleed gives the options a value, 9
    // points, that cannot be mistaken for the document's.
    io::PdfExportOptions own = dialog.options();
    ASSERT_TRUE(own.useDocumentBleed);
    own.bleed = { 9, 0, 0, 0 };
    dialog.setOptions(own);

    const std::array<const char*, 4> fields = { "pdf.bleedTop", "pdf.bleedBottom", "pdf.bleedLeft", "pdf.bleedRight" };
    // The fields are read afresh on each call, so the same lambda serves before and after the box
    // is switched.
    const auto shown = [&] {
        std::array<double, 4> values {};
        for (size_t i = 0; i < fields.size(); ++i)
            values[i] = control<ui::LengthEdit>(dialog, fields[i])->value();
        return values;
    };
    const auto documents = std::array<double, 4> { threeMillimetres, 2 * threeMillimetres, threeMillimetres,
        io::kMaxExportBleed + 72 };
    EXPECT_EQ(shown(), documents);
    EXPECT_EQ(control<ui::LengthEdit>(dialog, "pdf.bleedTop")->text(), "3 mm");
    EXPECT_FALSE(control<ui::LengthEdit>(dialog, "pdf.bleedTop")->isEnabled());
    // If the greyed fields were read back as settings, the document's 3 mm would replace the 9
    // points here and be lost to the user when the box is unchecked.
    EXPECT_EQ(dialog.options().bleed.top, 9) << "the options' own bleed, not the document's";
    EXPECT_EQ(presetShown(dialog), "[High Quality Print]") << "showing the document's bleed changes no setting";

    // Unchecked, the options' own bleed comes back to be edited; checked again, the document's.
    auto* useDocument = control<QCheckBox>(dialog, "pdf.useDocumentBleed");
    useDocument->click();
    EXPECT_EQ(shown(), (std::array<double, 4> { 9, 0, 0, 0 }));
    EXPECT_TRUE(control<ui::LengthEdit>(dialog, "pdf.bleedTop")->isEnabled());
    auto* bottom = control<ui::LengthEdit>(dialog, "pdf.bleedBottom");
    // An edit made while the box is off must survive its being checked again: the fields go back
    // to the document's bleed, yet the options keep 1 mm below and 9 points above.
    typeInto(bottom, QStringLiteral("1 mm"));
    QTest::keyClick(bottom, Qt::Key_Return);
    useDocument->click();
    EXPECT_EQ(shown(), documents);
    // The length has gone through text and a change of unit, so it is compared with a tolerance;
    // the untouched 9 is compared exactly.
    EXPECT_NEAR(dialog.options().bleed.bottom, core::toPoints(1, core::Unit::mm), 1e-9);
    EXPECT_EQ(dialog.options().bleed.top, 9);
}

TEST_F(ExportPdfDialogTest, ARangeThatNamesNoPageKeepsTheDialogOpenOnGeneral)
{
    ExportPdfDialog dialog(context(), threePageDocument());
    typeInto(control<QLineEdit>(dialog, "pdf.pageRange"), QStringLiteral("99"));
    auto* problem = control<QLabel>(dialog, "pdf.problem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), "\"99\" does not name a page of this document.");
    EXPECT_FALSE(control<QPushButton>(dialog, "pdf.export")->isEnabled());
    // Moving to another page first proves that accept() itself brings General back, where the
    // faulty range can be mended.
    control<QListWidget>(dialog, "pdf.pages")->setCurrentRow(5);
    dialog.accept();
    // QDialog starts with a result of Rejected, so this value means that accept() did not close
    // the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(currentPage(dialog), "general");

    // Typing a valid range is enough to hide the problem and enable Export again; no other step is
    // needed between the two attempts.
    typeInto(control<QLineEdit>(dialog, "pdf.pageRange"), QStringLiteral("2-3"));
    EXPECT_TRUE(problem->isHidden());
    EXPECT_TRUE(control<QPushButton>(dialog, "pdf.export")->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportPdfDialogTest, PdfXWithoutAUsableOutputProfileCannotBeExported)
{
    ExportPdfDialog dialog(context(), threePageDocument());
    io::PdfExportOptions x4;
    x4.standard = io::PdfStandard::PdfX4;
    // No installed profile is expected to carry this name, so PDF/X-4 lacks its output intent. The
    // name must still be shown, as dropping it would silently change the user's options.
    x4.destinationProfile = QStringLiteral("No Such CMYK Profile");
    dialog.setOptions(x4);
    // The name the options carry joins the destinations and stays chosen.
    auto* destination = control<QComboBox>(dialog, "pdf.destinationProfile");
    EXPECT_EQ(destination->currentText(), "No Such CMYK Profile");
    EXPECT_EQ(dialog.options().destinationProfile, "No Such CMYK Profile");
    auto* problem = control<QLabel>(dialog, "pdf.problem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(QStringLiteral("No Such CMYK Profile"))) << problem->text().toStdString();
    EXPECT_FALSE(control<QPushButton>(dialog, "pdf.export")->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A profile problem leads to the Output page, while a range problem leads to General: the
    // dialog opens the page that holds the control at fault.
    EXPECT_EQ(currentPage(dialog), "output");

    // Without a standard nothing needs an output intent.
    auto* standard = control<QComboBox>(dialog, "pdf.standard");
    // The unknown profile is still chosen at this point; it stops being a problem because a plain
    // PDF does not need it.
    standard->setCurrentIndex(standard->findText(QStringLiteral("None")));
    EXPECT_TRUE(problem->isHidden());
    EXPECT_TRUE(control<QPushButton>(dialog, "pdf.export")->isEnabled());
}

TEST_F(ExportPdfDialogTest, WithoutAShellNothingIsReadAndLengthsAreMillimetres)
{
    // Both preferences differ from the defaults expected below, so a dialog that read them in
    // spite of the empty context would show PDF/X-4 and points.
    prefs()->setValue(QStringLiteral("export/lastPdfPreset"), QStringLiteral("[PDF/X-4]"));
    prefs()->setHorizontalUnits(core::Unit::pt);
    ui::ShellContext none;
    ExportPdfDialog dialog(none, threePageDocument());
    EXPECT_EQ(presetShown(dialog), "[High Quality Print]");
    EXPECT_FALSE(dialog.viewAfter());
    EXPECT_EQ(control<ui::LengthEdit>(dialog, "pdf.markOffset")->unit(), core::Unit::mm);
    EXPECT_EQ(control<QComboBox>(dialog, "pdf.destinationProfile")->count(), 1);
    // The click must be harmless without a shell: no preset is stored, which the empty list
    // confirms.
    control<QPushButton>(dialog, "pdf.savePreset")->click();
    EXPECT_TRUE(ui::output::userPresets().isEmpty());
}

} // namespace
} // namespace qv::test
