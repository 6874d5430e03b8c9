// The small editors of the library in one window, in both looks: the file-name template with
// chips, keywords over two rows, a point control, label swatches and a column of sections.

#include "Screenshot.h"
#include "UiTestSupport.h"

#include "ui/widgets/periphery/PanelColumn.h"
#include "ui/widgets/containers/PanelSection.h"
#include "ui/widgets/periphery/TagEdit.h"
#include "ui/widgets/periphery/TokenEdit.h"
#include "ui/widgets/periphery/LabelColorButton.h"
#include "ui/widgets/periphery/PointControl.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qv::ui {
namespace {

QLabel* editorsCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("dim", true);
    return label;
}

// The window owns the widgets; the plain pointers are only for the colour probes and are valid as
// long as the window lives. Moving the struct moves the ownership, not the widgets, so they stay
// correct.
struct EditorsGallery {
    std::unique_ptr<QWidget> window;
    TagEdit* tags = nullptr;
    LabelColorButton* noLabel = nullptr;
};

EditorsGallery buildEditorsGallery()
{
    EditorsGallery g;
    g.window = std::make_unique<QWidget>();
    g.window->setWindowTitle(QStringLiteral("Editors"));
    // The size is fixed so that the grab has the same size on each run. The check in shootEditors
    // and the stored pictures depend on it.
    g.window->setFixedSize(760, 420);
    auto* columns = new QHBoxLayout(g.window.get());
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(24);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(editorsCaption(QStringLiteral("File name")));
    auto* tokens = new TokenEdit;
    // The tokens are declared before the template that names them. In the template, {name} and
    // {page} are placeholders, while "_p" and "-print" are literal text between and after the
    // chips.
    tokens->setTokens({{QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("Brochure")},
                       {QStringLiteral("page"), QStringLiteral("Page"), QStringLiteral("007")}});
    tokens->setTemplateText(QStringLiteral("{name}_p{page}-print"));
    left->addWidget(tokens);

    left->addWidget(editorsCaption(QStringLiteral("Keywords")));
    g.tags = new TagEdit;
    g.tags->setTags({QStringLiteral("spring"), QStringLiteral("catalogue"), QStringLiteral("outdoor furniture"),
                     QStringLiteral("garden"), QStringLiteral("2026"), QStringLiteral("teak")});
    left->addWidget(g.tags);

    left->addWidget(editorsCaption(QStringLiteral("Reference point")));
    auto* point = new PointControl;
    point->setPoint({120.5, 48});
    left->addWidget(point);

    left->addWidget(editorsCaption(QStringLiteral("Labels")));
    auto* labels = new QHBoxLayout;
    labels->setSpacing(6);
    // No label is set on this one, and the probe expects it to show the input colour. The others
    // each get a label, and 7 comes again disabled.
    g.noLabel = new LabelColorButton;
    labels->addWidget(g.noLabel);
    for (int label : {1, 3, 7, 9, 12, 16}) {
        auto* button = new LabelColorButton;
        button->setLabel(label);
        labels->addWidget(button);
    }
    auto* disabled = new LabelColorButton;
    disabled->setLabel(7);
    disabled->setEnabled(false);
    labels->addWidget(disabled);
    labels->addStretch();
    left->addLayout(labels);
    left->addStretch();
    auto* leftColumn = new QWidget;
    // The layout was filled without a parent; setting it here makes leftColumn the parent of
    // everything in it. Its own margins are cleared because the window's layout already leaves 16
    // pixels around.
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(leftColumn, 1);

    auto* column = new PanelColumn;
    for (const char* title : {"Position", "Appearance", "Export options"}) {
        auto* section = new PanelSection(QLatin1String(title));
        auto* body = new QLabel(QStringLiteral("Settings of the selection"));
        body->setContentsMargins(22, 8, 8, 12);
        section->setBody(body);
        column->addSection(section);
    }
    // Done once the loop has added every section, so last() is "Export options"; the other two
    // stay as created.
    column->sections().last()->setCollapsed(true);
    columns->addWidget(column);

    g.window->setFocusPolicy(Qt::StrongFocus);
    // Focus on the window itself keeps a focus frame or a blinking caret in an editor out of the
    // picture.
    g.window->setFocus();
    return g;
}

// The helper returns void because a failing ASSERT leaves the function with a plain return.
void shootEditors(bool light, const char* name)
{
    QV_SCREENSHOT_TEST_ONLY();
    // Declared before the gallery, so the widgets are built in this look and destroyed before it
    // is undone.
    test::LookScope look(light);
    EditorsGallery gallery = buildEditorsGallery();
    ASSERT_TRUE(test::showForScreenshot(gallery.window.get()));
    const QImage picture = test::grabWindow(gallery.window.get());
    ASSERT_EQ(picture.size(), QSize(760, 420));
    QWidget* w = gallery.window.get();
    EXPECT_TRUE(test::pixelIs(picture, gallery.noLabel->mapTo(w, QPoint(4, 4)), Theme::color(ColorRole::Input)))
        << "no-label swatch";
    // Six pixels in from the bottom right corner the field should show its bare background, as the
    // last row of chips does not reach that far.
    EXPECT_TRUE(test::pixelIs(picture, gallery.tags->mapTo(w, QPoint(gallery.tags->width() - 6, gallery.tags->height() - 6)),
                              Theme::color(ColorRole::Input)))
        << "keyword field";
    EXPECT_TRUE(test::matchesPicture(picture, QLatin1String(name)));
}

TEST(ScreenshotEditors, DarkLook)
{
    shootEditors(false, "widgets-editors-dark");
}

TEST(ScreenshotEditors, LightLook)
{
    shootEditors(true, "widgets-editors-light");
}

} // namespace
} // namespace qv::ui
