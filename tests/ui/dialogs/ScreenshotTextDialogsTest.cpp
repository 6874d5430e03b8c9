// The text dialogs as they show on screen: Text Frame Options, a Paragraph dialog section, the
// Hyperlink dialog, the underline options, Grids and the text import options.

#include "DialogsFixture.h"

#include "DocumentBuilder.h"
#include "Screenshot.h"

#include "ui/dialogs/document/GridSettingsDialog.h"
#include "ui/dialogs/text/HyperlinkDialog.h"
#include "ui/dialogs/text/ParagraphDialog.h"
#include "ui/dialogs/text/TextImportOptionsDialog.h"
#include "ui/dialogs/text/TextFrameOptionsDialog.h"

namespace {

// Opens each text dialog directly, without the shell's opener, and compares a grab of it with a
// stored picture. Most tests first call selectedFrame, which makes a document with a single
// selected text frame, because the dialogs look for their subject through the context or are given
// the frame's id. The import options take their input as plain arguments and need no document. All
// tests finish in shootText, which must show the window before the grab.
class ScreenshotTextDialogs : public qv::test::DialogTest
{
protected:
    /// A document with one text frame, selected.
    qv::core::Id selectedFrame()
    {
        qv::services::OpenDocument* open = newDocument();
        const qv::core::Id frame = DocumentBuilder(*open->document()).addTextFrame(QStringLiteral("Text"));
        open->selection()->setObjects({ frame });
        return frame;
    }
    static void shootText(QWidget* window, const QString& name)
    {
        ASSERT_TRUE(qv::ui::test::showForScreenshot(window));
        EXPECT_TRUE(qv::ui::test::matchesPicture(qv::ui::test::grabWindow(window), name));
    }
};

TEST_F(ScreenshotTextDialogs, TextFrameOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The frame is made while the arguments are worked out, so document and selection exist by the
    // time the constructor runs.
    qv::ui::TextFrameOptionsDialog dialog(context(), { selectedFrame() });
    shootText(&dialog, QStringLiteral("dialogs-text-frame-options"));
}

TEST_F(ScreenshotTextDialogs, ParagraphKeepOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The returned id is not needed; the call is made for the document and selection it leaves
    // behind.
    selectedFrame();
    qv::ui::ParagraphDialog dialog(context(), 2);
    shootText(&dialog, QStringLiteral("dialogs-paragraph-keep-options"));
}

TEST_F(ScreenshotTextDialogs, Hyperlink)
{
    QV_SCREENSHOT_TEST_ONLY();
    selectedFrame();
    qv::ui::HyperlinkDialog dialog(context(), { 1, 0, 4, QStringLiteral("https://example.com/news") });
    shootText(&dialog, QStringLiteral("dialogs-hyperlink"));
}

TEST_F(ScreenshotTextDialogs, UnderlineOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    const qv::core::Id frame = selectedFrame();
    // selectedFrame hands back just the frame's id, so the open document is fetched again from the
    // session.
    qv::services::OpenDocument* open = session()->activeDocument();
    // Underlining belongs to characters, so the selection moves from the frame to its text. The
    // frame leads to its story, and 0 to 4 spans the four letters of "Text".
    open->selection()->setText(open->document()->data()->object(frame)->story, 0, 4);
    qv::ui::TextLineOptionsDialog dialog(context(), qv::ui::TextLineOptionsDialog::kUnderline);
    shootText(&dialog, QStringLiteral("dialogs-underline-options"));
}

TEST_F(ScreenshotTextDialogs, GridSettings)
{
    QV_SCREENSHOT_TEST_ONLY();
    selectedFrame();
    qv::ui::GridSettingsDialog dialog(context());
    shootText(&dialog, QStringLiteral("dialogs-grid-settings"));
}

TEST_F(ScreenshotTextDialogs, TextImportOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::ui::TextImportOptionsDialog dialog(QStringLiteral("chapter one.txt"), true, true, nullptr);
    shootText(&dialog, QStringLiteral("dialogs-text-import-options"));
}

} // namespace
