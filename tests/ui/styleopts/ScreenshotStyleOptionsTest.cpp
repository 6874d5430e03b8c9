// One page of each property set as it shows on screen, in style mode (a "set." box before every
// row, unset rows dimmed) and in direct mode (plain labels): basic character formats, keep
// options, stroke.

#include "StyleOptionsFixture.h"

#include "Screenshot.h"

#include "model/CharProps.h"
#include "model/ObjectProps.h"
#include "model/ParaProps.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/pages/CharacterPages.h"
#include "ui/styleopts/pages/ObjectPages.h"
#include "ui/styleopts/pages/ParagraphPages.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QFormLayout>

namespace {

using namespace qv::ui::styleopts;
using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

/// The width the pages are shot at: a style dialog's page column.
constexpr int kPageWidth = 520;
/// Space around a page, as a dialog's page stack gives it.
constexpr int kPageMargin = 12;

class ScreenshotStyleOptions : public qv::test::StyleOptionsTest
{
protected:
    /// Builds a page with `build` on a form in `mode`, loads `set` and compares the page with the
    /// committed picture `name`.
    template<typename T, typename Build>
    void shootPage(int mode, Build build, const T& set, const QString& name)
    {
        QWidget window;
        auto* layout = new QFormLayout(&window);
        layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
        PropsForm<T> form(mode, {});
        build(form, layout, formContext);
        form.load(set);
        window.setFixedSize(kPageWidth, window.sizeHint().height());
        ASSERT_TRUE(showForScreenshot(&window));
        const QImage picture = grabWindow(&window);
        EXPECT_TRUE(qv::ui::test::pixelIs(picture, QPoint(2, 2), qv::ui::Theme::color(qv::ui::ColorRole::Window)));
        EXPECT_TRUE(matchesPicture(picture, name));
    }

    static qv::model::CharProps headingChars()
    {
        qv::model::CharProps props;
        props.fontFamily = QStringLiteral("DejaVu Sans");
        props.fontStyle = QStringLiteral("Bold");
        props.size = 24;
        props.tracking = 20;
        props.caps = qv::core::CapsMode::smallCaps;
        props.ligatures = true;
        return props;
    }
    static qv::model::ParaProps keptTogether()
    {
        qv::model::ParaProps props;
        props.keepWithNextLines = 2;
        props.keepLinesTogether = true;
        props.start = qv::core::ParagraphStart::nextColumn;
        return props;
    }
    qv::model::ObjectProps dashedStroke() const
    {
        qv::model::ObjectProps props;
        qv::model::Paint red;
        red.swatch = redSwatch;
        red.tint = 80;
        props.stroke = red;
        props.strokeWeight = 2;
        props.strokeType = qv::model::StrokeType::dashed;
        props.dash = QList<double> { 6, 3 };
        props.join = qv::model::JoinStyle::round;
        props.endArrow = qv::model::ArrowHead::triangle;
        return props;
    }
};

TEST_F(ScreenshotStyleOptions, CharacterPage)
{
    QV_SCREENSHOT_TEST_ONLY();
    shootPage(kStyleMode, buildBasicCharacterFormatsPage, headingChars(), QStringLiteral("styleopts-character-style"));
    shootPage(kDirectMode, buildBasicCharacterFormatsPage, headingChars(), QStringLiteral("styleopts-character-direct"));
}

TEST_F(ScreenshotStyleOptions, ParagraphPage)
{
    QV_SCREENSHOT_TEST_ONLY();
    shootPage(kStyleMode, buildKeepOptionsPage, keptTogether(), QStringLiteral("styleopts-paragraph-style"));
    shootPage(kDirectMode, buildKeepOptionsPage, keptTogether(), QStringLiteral("styleopts-paragraph-direct"));
}

TEST_F(ScreenshotStyleOptions, ObjectPage)
{
    QV_SCREENSHOT_TEST_ONLY();
    shootPage(kStyleMode, buildStrokePage, dashedStroke(), QStringLiteral("styleopts-object-style"));
    shootPage(kDirectMode, buildStrokePage, dashedStroke(), QStringLiteral("styleopts-object-direct"));
}

} // namespace
