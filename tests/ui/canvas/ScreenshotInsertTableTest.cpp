// The Insert Table dialog on the X server, with header and footer rows asked for, against a
// committed picture.

#include "TextTestSupport.h"

#include "Screenshot.h"

#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/text/InsertTableDialog.h"

#include <QSpinBox>

namespace qv::ui::test {
namespace {

using ScreenshotInsertTable = CanvasTextTest;

TEST_F(ScreenshotInsertTable, TheDialogWithHeaderAndFooterRows)
{
    QV_SCREENSHOT_TEST_ONLY();
    InsertTableDialog dialog(canvasDialogParent(view));
    dialog.findChild<QSpinBox*>(QStringLiteral("insertTableHeaderRows"))->setValue(1);
    dialog.findChild<QSpinBox*>(QStringLiteral("insertTableFooterRows"))->setValue(2);
    ASSERT_TRUE(showForScreenshot(&dialog));
    EXPECT_TRUE(matchesPicture(grabWindow(&dialog), QStringLiteral("canvas-insert-table")));
}

} // namespace
} // namespace qv::ui::test
