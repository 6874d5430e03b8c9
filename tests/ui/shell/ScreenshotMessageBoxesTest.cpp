// The message boxes of the document lifecycle as they show on screen, one of each kind: a question
// with three buttons, a warning with one, a notice, and a warning with a long list.

#include "ShellFixture.h"

#include "Screenshot.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

namespace {

using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

/// The lifecycle's questions, built by the real commands and shown as the window shows them.
class ScreenshotMessageBoxes : public qv::test::ShellTest
{
protected:
    /// Shows the box of `request` over the window and compares it with the committed picture.
    void shoot(const qv::ui::MessageRequest& request, const QString& name) const
    {
        const std::unique_ptr<QMessageBox> box = qv::ui::makeMessageBox(request, window.get());
        ASSERT_TRUE(showForScreenshot(box.get()));
        const QImage picture = grabWindow(box.get());
        EXPECT_TRUE(qv::ui::test::pixelIs(picture, QPoint(2, 2), qv::ui::Theme::color(qv::ui::ColorRole::Window)));
        EXPECT_TRUE(matchesPicture(picture, name));
    }
    /// The last question the window asked.
    qv::ui::MessageRequest lastQuestion() const { return asked.isEmpty() ? qv::ui::MessageRequest() : asked.constLast(); }
};

TEST_F(ScreenshotMessageBoxes, UnsavedChanges)
{
    QV_SCREENSHOT_TEST_ONLY();
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    edit(window->activeDocument());
    answers = { 2 };
    window->closeDocument();
    shoot(lastQuestion(), QStringLiteral("shell-unsaved-changes"));
}

TEST_F(ScreenshotMessageBoxes, OpenFailed)
{
    QV_SCREENSHOT_TEST_ONLY();
    window->openFile(QStringLiteral("/no/such/folder/Annual Report.qvlay"));
    ASSERT_TRUE(settleOpening());
    shoot(lastQuestion(), QStringLiteral("shell-open-failed"));
}

TEST_F(ScreenshotMessageBoxes, OpenNotice)
{
    QV_SCREENSHOT_TEST_ONLY();
    const QString path = writeDocumentFile(QStringLiteral("future.qvlay"));
    QByteArray bytes = qv::test::contentsOf(path);
    bytes.replace(QByteArrayLiteral("\"version\": 1,"), QByteArrayLiteral("\"version\": 7,"));
    qv::test::putFile(path, bytes);
    window->openFile(path);
    ASSERT_TRUE(settleOpening());
    shoot(lastQuestion(), QStringLiteral("shell-open-notice"));
}

TEST_F(ScreenshotMessageBoxes, MissingFonts)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::model::Document document { qv::model::NewDocumentOptions() };
    for (const char* family : { "Garamond Premier", "Futura PT", "Minion Pro", "Myriad Pro" }) {
        qv::model::ParagraphStyle style;
        style.name = QLatin1String(family);
        style.chars.fontFamily = QLatin1String(family);
        document.addParagraphStyle(style);
    }
    window->openFile(writeDocumentFile(QStringLiteral("Catalogue.qvlay"), *document.data()));
    ASSERT_TRUE(settleOpening());
    shoot(lastQuestion(), QStringLiteral("shell-missing-fonts"));
}

} // namespace
