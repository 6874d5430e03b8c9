// The widgets of the library together in one window, in both looks, as the X server shows them.

#include "Screenshot.h"
#include "UiTestSupport.h"

#include "ui/widgets/containers/ElidedLabel.h"
#include "ui/widgets/containers/PanelSection.h"
#include "ui/widgets/containers/SearchField.h"
#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/containers/SwitchButton.h"
#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/containers/ToastOverlay.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace qv::ui {
namespace {

using test::pixelIs;

/// Every themed icon at 20 pixels, in the text colour, eight of them checked (accent).
class IconSheet : public QWidget
{
public:
    // The sheet finds its icons by listing the resource directory, so a new icon joins without a
    // change here. It also shifts those sorted after it, and the stored pictures change with it.
    IconSheet()
    {
        // Must come first: the directory listed next exists only once the resources are
        // registered.
        Theme::ensureResources();
        names = QDir(QStringLiteral(":/sv/icons")).entryList(QDir::Files);
        names.sort();
        // Drops the last four characters, the length of a dot and a three-letter extension,
        // leaving the bare name that paintIcon() is given.
        for (QString& name : names)
            name.chop(4);
        Theme::updateOnChange(this);
        // The row count is rounded up: 27 icons give (27 + 26) / 27 = 1 row, 28 give 54 / 27 = 2.
        // The width is 27 * 28 = 756 pixels, which fits the 1000-pixel window inside its margins.
        setFixedSize(kColumns * kCell, ((int(names.size()) + kColumns - 1) / kColumns) * kCell);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int i = 0; i < names.size(); ++i) {
            // A 20-pixel icon starting 4 pixels into a 28-pixel cell leaves 4 on each side. Icon
            // 30 is in column 3 of row 1, so it is painted at 88, 32.
            const QRectF cell((i % kColumns) * kCell + 4, (i / kColumns) * kCell + 4, 20, 20);
            // Icons 3, 20, 37 and so on take the accent. 17 shares no factor with the 27 columns,
            // so they scatter over the sheet instead of lining up.
            Theme::paintIcon(&painter, cell, names[i], Theme::color(i % 17 == 3 ? ColorRole::Accent : ColorRole::Text));
        }
    }

private:
    static constexpr int kColumns = 27;
    static constexpr int kCell = 28;
    QStringList names;
};

/// A widget filled with one colour role, like the canvas behind a toast.
class RoleFill : public QWidget
{
public:
    // The role is kept, not its colour, so a repaint after a theme change picks up the new colour.
    explicit RoleFill(ColorRole fillRole) : role(fillRole) { Theme::updateOnChange(this); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(role)); }

private:
    ColorRole role;
};

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("dim", true);
    return label;
}

/// The gallery window and the widgets the colour probes look at.
struct Gallery {
    // Owns the whole widget tree. The pointers below are borrowed from it and must not be used
    // once the window is gone.
    std::unique_ptr<QWidget> window;
    PanelSection* openSection = nullptr;
    PanelSection* foldedSection = nullptr;
    SwitchButton* switchOn = nullptr;
    SwitchButton* switchOff = nullptr;
    SwitchButton* switchDisabled = nullptr;
    SegmentedControl* segments = nullptr;
    QWidget* toastHost = nullptr;
    ToastOverlay* toast = nullptr;
    QLineEdit* lineEdit = nullptr;
    QStatusBar* statusBar = nullptr;
    QWidget* blank = nullptr;
};

/// A column of the gallery, `width` pixels wide (0: as wide as the room), and its layout.
QVBoxLayout* newColumn(QWidget*& column, int width)
{
    // Whatever the caller's pointer held is overwritten. The new widget has no parent until the
    // caller puts it in a layout.
    column = new QWidget;
    if (width > 0)
        column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Builds the left column and, like the two builders after it, stores in `g` the widgets that
// probeRoles() looks at later.
QWidget* panelColumn(Gallery& g)
{
    QWidget* column = nullptr;
    QVBoxLayout* layout = newColumn(column, 270);

    g.openSection = new PanelSection(QStringLiteral("Link Info"));
    auto* info = new QWidget;
    auto* rows = new QGridLayout(info);
    rows->setContentsMargins(22, 6, 8, 8);
    rows->setHorizontalSpacing(8);
    rows->addWidget(caption(QStringLiteral("Name")), 0, 0);
    rows->addWidget(new ElidedLabel(QStringLiteral("cover-photo.tif")), 0, 1);
    rows->addWidget(caption(QStringLiteral("Path")), 1, 0);
    auto* path = new ElidedLabel(QStringLiteral("/Users/designer/Projects/Spring Catalogue 2026/Links/cover-photo.tif"));
    // The path is far too long for a 270-pixel column. Eliding in the middle keeps its beginning
    // and the file name readable.
    path->setElideMode(Qt::ElideMiddle);
    path->setDim(true);
    rows->addWidget(path, 1, 1);
    rows->addWidget(caption(QStringLiteral("Size")), 2, 0);
    rows->addWidget(new ElidedLabel(QStringLiteral("4 724 × 3 150 px, 300 ppi")), 2, 1);
    g.openSection->setBody(info);
    g.openSection->enableSwitch()->show();
    g.openSection->resetButton()->show();
    layout->addWidget(g.openSection);

    g.foldedSection = new PanelSection(QStringLiteral("Transparency and effects of the selected frame"));
    g.foldedSection->setBody(new QLabel(QStringLiteral("hidden")));
    // The title is longer than the column, so the header also shows how it copes with that. The
    // body's text should not appear in the picture, as the section is folded.
    g.foldedSection->setCollapsed(true);
    layout->addWidget(g.foldedSection);

    layout->addWidget(caption(QStringLiteral("Segments")));
    g.segments = new SegmentedControl;
    // One segment with text, one with text and icon, one with an icon alone. No current segment is
    // set here; the probe expects the first to be selected.
    g.segments->addSegment(QStringLiteral("Category"), {}, QStringLiteral("Group by category"));
    g.segments->addSegment(QStringLiteral("Page"), QStringLiteral("page"));
    g.segments->addSegment({}, QStringLiteral("layers"), QStringLiteral("Group by layer"));
    layout->addWidget(g.segments);
    auto* alignment = new SegmentedControl;
    for (const char* icon : { "align-text-left", "align-text-center", "align-text-right", "align-text-justify" })
        alignment->addSegment({}, QLatin1String(icon));
    alignment->setCurrentIndex(1);
    alignment->setFixedWidth(140);
    layout->addWidget(alignment);

    layout->addWidget(caption(QStringLiteral("Switches: on, off, disabled")));
    auto* switches = new QHBoxLayout;
    // Not checked explicitly: the probes expect a new switch to be on, which is why the "off" ones
    // are switched off by hand.
    g.switchOn = new SwitchButton;
    g.switchOff = new SwitchButton;
    g.switchOff->setChecked(false);
    g.switchDisabled = new SwitchButton;
    g.switchDisabled->setEnabled(false);
    auto* disabledOff = new SwitchButton;
    disabledOff->setChecked(false);
    disabledOff->setEnabled(false);
    // The fourth switch is not kept in `g`, so the stored picture alone covers a switch that is
    // disabled and off.
    for (SwitchButton* button : { g.switchOn, g.switchOff, g.switchDisabled, disabledOff })
        switches->addWidget(button);
    switches->addStretch();
    layout->addLayout(switches);

    layout->addWidget(caption(QStringLiteral("Search")));
    // One field stays empty and one has text, to show both states.
    layout->addWidget(new SearchField);
    auto* typed = new SearchField;
    typed->setText(QStringLiteral("Paragraph rules"));
    layout->addWidget(typed);
    layout->addStretch();
    return column;
}

QWidget* controlsColumn(Gallery& g)
{
    QWidget* column = nullptr;
    QVBoxLayout* layout = newColumn(column, 300);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Export"));
    ok->setDefault(true);
    auto* disabled = new QPushButton(QStringLiteral("Package"));
    disabled->setEnabled(false);
    buttons->addWidget(ok);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel")));
    buttons->addWidget(disabled);
    layout->addLayout(buttons);

    auto* box = new QGroupBox(QStringLiteral("Options"));
    auto* options = new QGridLayout(box);
    auto* crop = new QCheckBox(QStringLiteral("Crop marks"));
    crop->setChecked(true);
    options->addWidget(crop, 0, 0);
    options->addWidget(new QCheckBox(QStringLiteral("Bleed marks")), 0, 1);
    // Radio buttons with the same parent exclude one another, so checking this one leaves "Range"
    // off.
    auto* all = new QRadioButton(QStringLiteral("All pages"));
    all->setChecked(true);
    options->addWidget(all, 1, 0);
    options->addWidget(new QRadioButton(QStringLiteral("Range")), 1, 1);
    layout->addWidget(box);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Preset:")), 0, 0);
    auto* combo = new QComboBox;
    combo->addItems({ QStringLiteral("High Quality Print"), QStringLiteral("PDF/X-4") });
    form->addWidget(combo, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("File name:")), 1, 0);
    // Kept for a probe near its right end, so the text has to stay short enough to leave that end
    // bare.
    g.lineEdit = new QLineEdit(QStringLiteral("Spring Catalogue.pdf"));
    form->addWidget(g.lineEdit, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Copies:")), 2, 0);
    auto* spin = new QSpinBox;
    spin->setValue(2);
    form->addWidget(spin, 2, 1);
    layout->addLayout(form);

    auto* progress = new QProgressBar;
    progress->setValue(60);
    progress->setTextVisible(false);
    layout->addWidget(progress);

    auto* warning = new QLabel(QStringLiteral("2 fonts are missing"));
    // Set before the label is first shown, so that style rules selecting on the property apply
    // when it is polished.
    warning->setProperty("role", QStringLiteral("warning"));
    auto* error = new QLabel(QStringLiteral("The link to cover-photo.tif is broken"));
    error->setProperty("role", QStringLiteral("error"));
    auto* dim = new QLabel(QStringLiteral("Last checked a moment ago"));
    dim->setProperty("dim", true);
    for (QLabel* label : { warning, error, dim })
        layout->addWidget(label);
    layout->addStretch();
    return column;
}

QWidget* toastColumn(Gallery& g)
{
    QWidget* column = nullptr;
    QVBoxLayout* layout = newColumn(column, 0);
    const struct {
        const char* text;
        int kind;
    } toasts[] = {
        { "Select a text frame to place the story in", 0 },
        { "2 linked images were modified since they were placed", 1 },
        { "The document could not be saved: the disk is full", 2 },
    };
    for (const auto& entry : toasts) {
        // A toast is laid over a canvas-coloured host of its own, so the three do not cover one
        // another and the colour behind them is known.
        auto* host = new RoleFill(ColorRole::Canvas);
        host->setFixedHeight(72);
        layout->addWidget(host);
        ToastOverlay* toast = ToastOverlay::show(host, QLatin1String(entry.text), 0, entry.kind);
        // Only the first toast, the one of kind 0, is kept for the probes; the other two kinds are
        // covered by the stored picture.
        if (!g.toast) {
            g.toast = toast;
            g.toastHost = host;
        }
    }
    // A plain widget that paints nothing itself, so the window's own background shows through
    // where the probe looks.
    g.blank = new QWidget;
    g.blank->setFixedHeight(24);
    layout->addWidget(g.blank);
    layout->addStretch();
    return column;
}

Gallery buildGallery()
{
    // The struct is handed by reference to the column builders, and its pointers are complete only
    // after all three have run and the status bar is made.
    Gallery g;
    g.window = std::make_unique<QWidget>();
    g.window->setWindowTitle(QStringLiteral("Widget gallery"));
    g.window->setFixedSize(1000, 580);
    auto* outer = new QVBoxLayout(g.window.get());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(16, 16, 16, 8);
    columns->setSpacing(24);
    columns->addWidget(panelColumn(g));
    columns->addWidget(controlsColumn(g));
    // The other columns have fixed widths of 270 and 300, so this one takes what is left.
    columns->addWidget(toastColumn(g), 1);
    outer->addWidget(body, 1);

    auto* sheet = new QHBoxLayout;
    sheet->setContentsMargins(16, 0, 16, 8);
    sheet->addWidget(new IconSheet);
    sheet->addStretch();
    outer->addLayout(sheet);

    g.statusBar = new QStatusBar;
    g.statusBar->setSizeGripEnabled(false);
    g.statusBar->addWidget(new QLabel(QStringLiteral("Page 3 of 12")));
    auto* tasks = new TaskProgressWidget;
    // The id "1" ties the progress set next to this task. The 0.4 is a fixed fraction, so the bar
    // stands at the same place in each picture.
    tasks->addTask(QStringLiteral("1"), QStringLiteral("Export PDF"), true);
    tasks->setTaskProgress(QStringLiteral("1"), 0.4, QStringLiteral("Page 5 of 12"));
    g.statusBar->addPermanentWidget(tasks);
    outer->addWidget(g.statusBar);

    // Focus on the window itself: no focus frame, and no caret blinking into the picture.
    g.window->setFocusPolicy(Qt::StrongFocus);
    g.window->setFocus();
    return g;
}

/// Ends the fade-in of every toast, so that they show at full opacity.
void settleToasts(QWidget* window)
{
    // The search goes through all descendants and jumps any running QVariantAnimation to its end,
    // not just those of toasts. Ones that are not running are left alone.
    for (auto* fade : window->findChildren<QVariantAnimation*>()) {
        if (fade->state() == QAbstractAnimation::Running)
            fade->setCurrentTime(fade->duration());
    }
    // Lets the repaints caused by the jump be handled before anything is grabbed.
    QCoreApplication::processEvents();
}

/// Where a point of `widget` lies in the window.
QPoint at(QWidget* widget, QWidget* window, int x, int y)
{
    return widget->mapTo(window, QPoint(x, y));
}

/// The colour probes: each places a role where a wrong role would show, whatever the picture.
void probeRoles(const Gallery& g, const QImage& picture)
{
    QWidget* w = g.window.get();
    auto role = [](ColorRole r) { return Theme::color(r); };
    EXPECT_TRUE(pixelIs(picture, at(g.blank, w, 4, 4), role(ColorRole::Window))) << "window";
    // The header is reached as the section's first direct child, so this relies on the order in
    // which PanelSection creates its children.
    QWidget* folded = g.foldedSection->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
    EXPECT_TRUE(pixelIs(picture, at(folded, w, folded->width() - 6, 4), role(ColorRole::PanelHeader))) << "header";
    // The bottom pixel row of the header is the separating line, in a different role from the fill
    // probed above.
    EXPECT_TRUE(pixelIs(picture, at(folded, w, 30, folded->height() - 1), role(ColorRole::Border))) << "header line";
    EXPECT_TRUE(pixelIs(picture, at(g.switchOn, w, 6, 8), role(ColorRole::Accent))) << "switch on";
    // When on, the knob sits at the right, so x 19 hits it and x 6 hits the groove. When off it
    // sits at the left, so the groove is probed at x 18 below.
    EXPECT_TRUE(pixelIs(picture, at(g.switchOn, w, 19, 8), role(ColorRole::AccentText))) << "switch knob";
    EXPECT_TRUE(pixelIs(picture, at(g.switchOff, w, 18, 8), role(ColorRole::SliderGroove))) << "switch off";
    EXPECT_TRUE(pixelIs(picture, at(g.switchDisabled, w, 6, 8), role(ColorRole::BorderLight))) << "switch disabled";
    const QRect current = g.segments->segmentRect(0);
    EXPECT_TRUE(pixelIs(picture, at(g.segments, w, current.left() + 4, 4), role(ColorRole::Selection))) << "segment";
    const QRect other = g.segments->segmentRect(2);
    EXPECT_TRUE(pixelIs(picture, at(g.segments, w, other.right() - 4, 4), role(ColorRole::PanelHeader))) << "segments";
    EXPECT_TRUE(pixelIs(picture, at(g.toastHost, w, 4, 4), role(ColorRole::Canvas))) << "canvas";
    // The toast's background is blended over the canvas behind it, so the expected colour is
    // computed from both roles. It holds only at full opacity, hence settleToasts() before the
    // grab.
    EXPECT_TRUE(pixelIs(picture, at(g.toast, w, g.toast->width() - 8, g.toast->height() / 2),
        test::over(role(ColorRole::ToastBackground), role(ColorRole::Canvas))))
        << "toast";
    EXPECT_TRUE(pixelIs(picture, at(g.lineEdit, w, g.lineEdit->width() - 4, g.lineEdit->height() / 2), role(ColorRole::Input)))
        << "line edit";
    // Half way along, the bar is bare: the page label stands at the left and the task progress at
    // the right.
    EXPECT_TRUE(pixelIs(picture, at(g.statusBar, w, g.statusBar->width() / 2, g.statusBar->height() - 3),
        role(ColorRole::PanelHeader)))
        << "status bar";
}

void shootGallery(bool light, const char* name)
{
    QV_SCREENSHOT_TEST_ONLY();
    test::LookScope look(light);
    Gallery gallery = buildGallery();
    ASSERT_TRUE(test::showForScreenshot(gallery.window.get()));
    settleToasts(gallery.window.get());
    // Shown a second time after the fades were ended, so that the window on the X server has the
    // settled toasts before it is grabbed. The first call is what gets the fades running.
    ASSERT_TRUE(test::showForScreenshot(gallery.window.get()));
    const QImage picture = test::grabWindow(gallery.window.get());
    // The probes map widget positions straight to picture pixels, so a picture of another size
    // stops the test before they run.
    ASSERT_EQ(picture.size(), QSize(1000, 580));
    probeRoles(gallery, picture);
    EXPECT_TRUE(test::matchesPicture(picture, QLatin1String(name)));
}

TEST(ScreenshotGallery, DarkLook)
{
    shootGallery(false, "widgets-gallery-dark");
}

TEST(ScreenshotGallery, LightLook)
{
    shootGallery(true, "widgets-gallery-light");
}

} // namespace
} // namespace qv::ui
