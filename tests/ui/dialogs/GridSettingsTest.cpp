// Grids on a real document through its opener and the run-dialog hook: what it writes, what it
// previews, and the application preference it writes only on OK.

#include "DialogsFixture.h"

#include "ui/dialogs/document/GridSettingsDialog.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

using qv::test::DialogTest;
using qv::ui::LengthEdit;

// Runs the grid dialog by its id, accepting or cancelling it, and compares the document's grid,
// its undo labels and one application preference. The constructor keeps the new document's
// pointer, which grid() and the undo checks read from. A final true passed to runDialog cancels,
// otherwise the dialog is accepted. Grid values belong to the document and are undoable, while the
// guides preference lives in prefs() and leaves no step.
class GridSettingsTest : public DialogTest
{
protected:
    GridSettingsTest()
    {
        document = newDocument()->document();
        qv::ui::registerDocumentDialogs(*shell, context());
    }
    // Returns a copy read at the time of the call, so a test can call it inside the dialog
    // callback to see a preview.
    qv::model::GridSettings grid() const { return document->data()->settings.grid; }

    qv::model::Document* document = nullptr;
};

TEST_F(GridSettingsTest, TheGridIsOneStepAndThePreferenceIsWrittenOnlyOnOk)
{
    const QStringList undo = document->undoLabels();
    const bool inBack = prefs()->guidesInBack();
    runDialog(QStringLiteral("gridSettings"), [](QDialog* dialog) {
        // Toggling flips whatever the preference holds, so the checks compare with inBack and need
        // no assumed default.
        dialog->findChild<QCheckBox*>(QStringLiteral("gridGuidesInBack"))->toggle();
    }, true);
    EXPECT_EQ(prefs()->guidesInBack(), inBack) << "Cancel writes nothing";

    runDialog(QStringLiteral("gridSettings"), [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("gridGuidesInBack"))->toggle();
    });
    EXPECT_EQ(prefs()->guidesInBack(), !inBack);
    EXPECT_EQ(document->undoLabels(), undo) << "the preference is not part of Undo";

    runDialog(QStringLiteral("gridSettings"), [](QDialog* dialog) {
        dialog->findChild<LengthEdit*>(QStringLiteral("gridBaselineIncrement"))->setValue(14);
        dialog->findChild<QSpinBox*>(QStringLiteral("gridSubdivisionsV"))->setValue(4);
    });
    // Starts from default settings and changes two members; comparing the whole struct then also
    // shows that no other grid value was written.
    qv::model::GridSettings expected;
    expected.baselineIncrement = 14;
    expected.subdivisionsV = 4;
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Grid Settings") });
}

TEST_F(GridSettingsTest, PreviewThenCancelRestoresTheGridAndValuesBeyondTheFieldsStay)
{
    qv::model::DocumentSettings settings = document->data()->settings;
    settings.grid.subdivisionsH = 500;
    ASSERT_TRUE(document->setDocumentSettings(settings));
    const QStringList undo = document->undoLabels();
    runDialog(QStringLiteral("gridSettings"), [this](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("dialogPreview"))->setChecked(true);
        dialog->findChild<LengthEdit*>(QStringLiteral("gridBaselineIncrement"))->setValue(20);
        // Read while the dialog is still open: the 20 has reached the document before any OK.
        EXPECT_EQ(grid().baselineIncrement, 20) << "previewed";
    }, true);
    // The cancel has to bring back the whole grid, including the 500 subdivisions that the field
    // cannot show.
    EXPECT_EQ(grid(), settings.grid);
    runDialog(QStringLiteral("gridSettings"), [](QDialog*) { });
    EXPECT_EQ(grid().subdivisionsH, 500) << "an untouched OK writes back no clamped value";
    // Covers both runs: neither the cancelled preview nor the untouched OK may leave a step
    // behind.
    EXPECT_EQ(document->undoLabels(), undo);
}

} // namespace
