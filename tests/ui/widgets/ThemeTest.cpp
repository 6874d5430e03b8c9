/*
 * Checks the colours, fonts, style sheet, generated images and icons that Theme supplies for the
 * dark and the light look. Some calls take the look as an argument, while others follow the
 * current one, which LookScope switches for the length of a block. The tests expect the dark look
 * outside such a block. A change of look reaches widgets through ThemeNotifier and
 * Theme::updateOnChange, and images are written as files that the style sheet refers to by url.
 */
#include "UiTestSupport.h"

#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QDockWidget>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

using test::LookScope;

/// Counts its paint events; repaints on a change of look like every custom-painted widget.
class PaintCounter : public QWidget
{
public:
    // Registers for changes of look, so a switch schedules a repaint without further code here.
    PaintCounter() { Theme::updateOnChange(this); }
    int paints = 0;

protected:
    // Draws nothing and only counts, so the number is exactly how often Qt asked for a paint.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Labels run from 1 to 16, so 0 and 17 lie just outside both ends. They give an invalid colour and
// the name None, and roles outside their range give an invalid colour too.
TEST(Theme, RolesAndLabelsOutsideTheirRangesAreInvalid)
{
    EXPECT_FALSE(Theme::color(63).isValid());
    EXPECT_FALSE(Theme::color(-1).isValid());
    EXPECT_FALSE(Theme::roleColor(63, true).isValid());
    EXPECT_FALSE(Theme::labelColor(0).isValid());
    EXPECT_FALSE(Theme::labelColor(17).isValid());
    EXPECT_EQ(Theme::labelName(0), QStringLiteral("None"));
    EXPECT_EQ(Theme::labelName(17), QStringLiteral("None"));
    EXPECT_EQ(Theme::labelName(7), QStringLiteral("Sea Foam"));
    EXPECT_EQ(Theme::labelColor(7), Theme::color(ColorRole::LabelSeaFoam));
    EXPECT_EQ(Theme::labelName(16), QStringLiteral("Dark Green"));
    EXPECT_EQ(Theme::labelColor(16), QColor(0x1e, 0x40, 0x1e));
}

TEST(Theme, RoleValuesFollowTheLook)
{
    EXPECT_EQ(Theme::roleColor(ColorRole::Window, false), QColor(0x2b, 0x2b, 0x2b));
    EXPECT_EQ(Theme::roleColor(ColorRole::Window, true), QColor(0xf0, 0xf0, 0xf0));
    EXPECT_EQ(Theme::roleColor(ColorRole::TransparencyDark, true), QColor(0xcc, 0xcc, 0xcc));
    const QColor toast = Theme::roleColor(ColorRole::ToastBackground, false);
    EXPECT_EQ(toast.alpha(), 0xf0);
    // rgb() carries the alpha in its top byte, here 0xf0141414, so the mask leaves 0x141414 for
    // the comparison.
    EXPECT_EQ(toast.rgb() & 0xffffff, 0x141414u);
    EXPECT_FALSE(Theme::isLight());
    // color() has no argument for the look and must give the dark value here, which the check
    // above makes certain.
    EXPECT_EQ(Theme::color(ColorRole::Accent), QColor(0x3a, 0x8f, 0xd6));
}

TEST(Theme, FontsArePinnedToTheGeneralFamily)
{
    const QFont ui = Theme::uiFont();
    // QFontInfo names the font that was really matched, not the one asked for, so this also fails
    // where the font is not available.
    EXPECT_EQ(QFontInfo(ui).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(ui.pointSizeF(), 9.0);
    EXPECT_EQ(Theme::boldFont().weight(), QFont::Weight(600));
    EXPECT_DOUBLE_EQ(Theme::smallFont().pointSizeF(), 8.0);
    EXPECT_EQ(QApplication::font().family(), ui.family());
}

TEST(Theme, StyleSheetReplacesEveryToken)
{
    for (bool light : { false, true }) {
        const QString sheet = Theme::styleSheet(light);
        EXPECT_TRUE(sheet.startsWith(QLatin1Char('\n')));
        EXPECT_TRUE(sheet.contains(QStringLiteral("QMainWindow, QDialog { background-color: %1; }")
                                       .arg(light ? QStringLiteral("#f0f0f0") : QStringLiteral("#2b2b2b"))));
        // Tokens are names between two @ signs; one left in the sheet would reach Qt's parser as
        // plain text.
        EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral("@[A-Za-z-]+@")))) << light;
        EXPECT_TRUE(sheet.contains(QStringLiteral("url(\""))) << light;
    }
}

TEST(Theme, StyleImagesOfBothLooksLiveSideBySide)
{
    // The look, the image and the role are all part of the file name, so the images of one look
    // never overwrite those of the other.
    const QString dark = Theme::styleImagePath(QStringLiteral("check"), int(ColorRole::AccentText), false, 13);
    const QString light = Theme::styleImagePath(QStringLiteral("check"), int(ColorRole::AccentText), true, 13);
    EXPECT_EQ(QFileInfo(dark).fileName(), QStringLiteral("d-check-accentText.png"));
    EXPECT_EQ(QFileInfo(light).fileName(), QStringLiteral("l-check-accentText.png"));
    EXPECT_TRUE(QFileInfo::exists(dark));
    EXPECT_TRUE(QFileInfo::exists(light));
    EXPECT_EQ(QImage(dark).size(), QSize(13, 13));
    // Cutting the four characters of ".png" and adding "@2x.png" gives the name Qt looks for on
    // high density screens; 13 pixels become 26.
    EXPECT_EQ(QImage(dark.chopped(4) + QStringLiteral("@2x.png")).size(), QSize(26, 26));
    // The main points TMPDIR at a folder with a space, brackets and quotes.
    EXPECT_TRUE(dark.contains(QStringLiteral("[1] (\"q\")"))) << dark.toStdString();
}

TEST(Theme, TheMissingPlainStyleImageRendersBothAgain)
{
    const QString plain = Theme::styleImagePath(QStringLiteral("plus"), int(ColorRole::Accent), false, 14);
    const QString twice = plain.chopped(4) + QStringLiteral("@2x.png");
    ASSERT_TRUE(QFileInfo::exists(plain));
    {
        // Spoils the double size file, so that a valid picture found there later proves it was
        // written again and not merely kept.
        QFile spoiled(twice);
        ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoiled.write("not a picture");
    }
    ASSERT_TRUE(QFile::remove(plain));
    // Called for its effect of writing the files; the path is the same as before.
    Theme::styleImagePath(QStringLiteral("plus"), int(ColorRole::Accent), false, 14);
    EXPECT_EQ(QImage(plain).size(), QSize(14, 14));
    EXPECT_EQ(QImage(twice).size(), QSize(28, 28));

    // The other way round nothing is rendered: only a missing plain file sets off the work, so a
    // lost @2x file alone stays lost while the plain one exists.
    ASSERT_TRUE(QFile::remove(twice));
    Theme::styleImagePath(QStringLiteral("plus"), int(ColorRole::Accent), false, 14);
    EXPECT_FALSE(QFileInfo::exists(twice));
}

TEST(Theme, QuotedStyleImagesLoadFromAnAwkwardTemporaryFolder)
{
    QCheckBox box(QStringLiteral("Checked"));
    box.setChecked(true);
    box.resize(box.sizeHint());
    ASSERT_TRUE(test::showAndSettle(&box));
    const QImage picture = box.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&box);
    // Asks the style where the indicator lies, so the pixels are searched there and the text
    // beside it is not counted.
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    ASSERT_FALSE(indicator.isEmpty());
    // The checked indicator is filled with the accent; the check mark on it comes from the
    // style image, which Qt finds only when the quoted url(...) survived the style sheet parser.
    const QColor fill = Theme::color(ColorRole::Accent);
    int accent = 0;
    int mark = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Each comparison adds 0 or 1. Pixels of exactly the accent count as fill, and those
            // lighter by more than 60 as check mark; antialiased edges in between count as
            // neither.
            accent += c == fill;
            mark += c.lightness() > fill.lightness() + 60;
        }
    }
    EXPECT_GT(accent, 20);
    EXPECT_GT(mark, 6);
}

TEST(Theme, ApplyingTheLightLookRepaintsEveryRegisteredWidgetOnce)
{
    PaintCounter counter;
    counter.resize(40, 20);
    ASSERT_TRUE(test::showAndSettle(&counter));
    QSignalSpy changed(ThemeNotifier::instance(), &ThemeNotifier::changed);
    // Showing the widget has already painted it, so the count starts again and holds only what the
    // new look causes.
    counter.paints = 0;
    {
        LookScope light(true);
        // A scheduled repaint is delivered only when events run, so this must come before the
        // counts are read and while the light look still applies.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Theme::isLight());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xf0, 0xf0, 0xf0));
        EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text), QColor(0xa0, 0xa0, 0xa0));
        EXPECT_EQ(Theme::color(ColorRole::Accent), QColor(0x1f, 0x74, 0xc4));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(counter.paints, 1);
    }
    EXPECT_FALSE(Theme::isLight());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x2b, 0x2b, 0x2b));
    // A null widget must be accepted and ignored.
    Theme::updateOnChange(nullptr);
}

TEST(Theme, DialogButtonsCarryTheirWordsWithoutIcons)
{
    for (bool light : { true, false }) {
        LookScope look(light);
        EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_TRUE(box.button(QDialogButtonBox::Ok)->icon().isNull());
        EXPECT_TRUE(box.button(QDialogButtonBox::Cancel)->icon().isNull());
    }
}

// The title bar icons are made once for every dock: the icons shared are Fusion's own, in both looks.
TEST(Theme, TitleBarIconsAreFusionsOwnMadeOnce)
{
    // A Fusion style made apart from the application's, owned by this test, serves as the
    // reference for the pictures.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    for (bool light : { true, false }) {
        LookScope look(light);
        QDockWidget dock;
        for (const QStyle::StandardPixmap icon : { QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton,
                 QStyle::SP_DockWidgetCloseButton }) {
            const QIcon first = QApplication::style()->standardIcon(icon, nullptr, &dock);
            // Equal cache keys mean both calls returned the same shared icon; one drawn anew would
            // have another key even if it looked alike.
            EXPECT_EQ(QApplication::style()->standardIcon(icon, nullptr, &dock).cacheKey(), first.cacheKey());
            // With no sizes the loop below would compare nothing and pass.
            ASSERT_FALSE(first.availableSizes().isEmpty());
            for (const QSize size : first.availableSizes())
                EXPECT_EQ(first.pixmap(size).toImage(), fusion->standardIcon(icon, nullptr, &dock).pixmap(size).toImage())
                    << int(icon);
        }
    }
}

} // namespace
} // namespace qv::ui
