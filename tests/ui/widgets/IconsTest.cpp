/*
 * Checks the bundled icons from their SVG sources to the painted pixmaps: the set of names, the
 * drawing conventions, the colours per state and look, the pixel sizes and the pixmap cache. The
 * list of names drives the tests that go through the whole bundle, and dominantInk() reduces a
 * painted icon to one colour that can be compared. Warnings are collected through a message
 * handler installed for the length of a scope. The pixmap cache lives longer than a single test,
 * so the tests compare its count with an earlier one or fill it up to a known count first.
 */
#include "UiTestSupport.h"

#include "ui/widgets/theme/Icons_p.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemedIconEngine.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

using test::LookScope;

/// Every icon the desktop program asks for by name.
const QStringList kIconNames = {
    "align-bottom", "align-center-h", "align-center-v", "align-left", "align-right", "align-text-center",
    "align-text-justify", "align-text-left", "align-text-right", "align-top", "baseline-grid", "bleed-mode", "bullets",
    "chain", "chain-off", "channels", "check", "chevron-down", "chevron-left", "chevron-right", "chevron-up", "close",
    "columns", "copy", "crop", "distribute-h", "distribute-v", "drop-cap", "duplicate", "effect", "effect-preset",
    "export", "eye", "eye-off", "eyedropper", "filter", "flip-h", "flip-v", "folder", "folder-open", "footnote",
    "fullscreen", "gradient", "graphic-frame", "grid", "guides", "hyphenation", "import", "info", "layers", "link",
    "link-missing", "link-modified", "lock", "mask", "mask-add", "mask-intersect", "mask-subtract", "master-page",
    "minus", "more", "none-color", "numbering", "overset", "page", "pages", "paste", "plus", "preflight-error",
    "preflight-ok", "preview-mode", "print", "redo", "reset", "rotate-left", "rotate-right", "rulers", "save", "search",
    "section", "settings", "sort-asc", "sort-desc", "spread", "star", "swatch", "sync", "table", "table-column",
    "table-row", "tag", "target", "tasks", "text-frame", "text-wrap-bbox", "text-wrap-contour", "text-wrap-jump",
    "text-wrap-none", "thread-in", "thread-out", "toc", "tool-add-vertex", "tool-convert-vertex",
    "tool-delete-vertex", "tool-direct-selection", "tool-ellipse", "tool-frame-ellipse", "tool-frame-rect",
    "tool-hand", "tool-line", "tool-pen", "tool-polygon", "tool-rectangle", "tool-rotate", "tool-rounded-rect",
    "tool-selection", "tool-star", "tool-text", "tool-text-vertical", "tool-type", "tool-zoom", "transparency-grid",
    "trash", "undo", "unlink", "unlock", "warning", "zoom-100", "zoom-fit", "zoom-in", "zoom-out", "zoom-page",
    "zoom-spread",
};

/// The warnings written while a WarningCapture lives.
QStringList& capturedWarnings()
{
    // Qt takes a plain function as message handler, which can carry no state, so the list has to
    // be reachable without an object.
    static QStringList warnings;
    return warnings;
}

// Messages of other types are dropped while this handler is installed; nothing is passed on to the
// previous one.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarnings().append(message);
}

// Swaps the handler in for its own lifetime and puts the previous one back. The list is emptied at
// the start, so a capture sees only its own warnings. Copying is barred because each copy would
// restore the handler again when destroyed.
class WarningCapture
{
public:
    WarningCapture() : previous(qInstallMessageHandler(captureWarning)) { capturedWarnings().clear(); }
    ~WarningCapture() { qInstallMessageHandler(previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

private:
    QtMessageHandler previous;
};

/// The colour that covers most of the opaque pixels of `picture`, and how many there are.
QColor dominantInk(const QImage& picture, int* opaque = nullptr)
{
    // One known format without premultiplied alpha, whatever the pixmap was converted to.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> inks;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Partly covered edge pixels are left out: they say nothing about the ink at full
            // strength and would spread over many shades.
            if (qAlpha(pixel) == 255) {
                ++inks[pixel];
                ++count;
            }
        }
    }
    if (opaque)
        *opaque = count;
    // With no opaque pixel at all this stays 0, a transparent black, and the count is 0. Callers
    // that need to tell this from real black ink look at the count.
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = inks.cbegin(); it != inks.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgba(best);
}

// Compares in both directions: a file without a name in the list fails just as a name without a
// file does.
TEST(Icons, TheBundleHoldsExactlyTheNamedIcons)
{
    Theme::ensureResources();
    QStringList files = QDir(QStringLiteral(":/sv/icons")).entryList(QDir::Files, QDir::Name);
    // Takes off the four characters of ".svg".
    for (QString& file : files)
        file.chop(4);
    // Sorted again because the suffix affects the order: '-' comes before '.', so "chain-off.svg"
    // can precede "chain.svg", while "chain" precedes "chain-off". Both lists need the same order
    // to be compared.
    files.sort();
    QStringList expected = kIconNames;
    expected.sort();
    EXPECT_EQ(files, expected);
    // The comparison above would still hold if an icon vanished from the bundle and the list
    // together; the fixed count notices that.
    EXPECT_EQ(kIconNames.size(), 133);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/sv/app.svg")));
}

TEST(Icons, EveryDrawingKeepsTheConventions)
{
    const QStringList allowed = { QStringLiteral("none"), QStringLiteral("currentColor") };
    for (const QString& name : kIconNames) {
        SCOPED_TRACE(name.toStdString());
        QXmlStreamReader svg(Theme::iconSvg(name));
        ASSERT_TRUE(svg.readNextStartElement());
        ASSERT_EQ(svg.name(), QLatin1String("svg"));
        const QXmlStreamAttributes root = svg.attributes();
        EXPECT_EQ(root.value("width"), QLatin1String("20"));
        EXPECT_EQ(root.value("height"), QLatin1String("20"));
        EXPECT_EQ(root.value("viewBox"), QLatin1String("0 0 20 20"));
        EXPECT_EQ(root.value("fill"), QLatin1String("none"));
        EXPECT_EQ(root.value("stroke"), QLatin1String("currentColor"));
        EXPECT_EQ(root.value("stroke-width"), QLatin1String("1.5"));
        EXPECT_EQ(root.value("stroke-linecap"), QLatin1String("round"));
        EXPECT_EQ(root.value("stroke-linejoin"), QLatin1String("round"));
        // currentColor is the only colour: every painted part follows the look.
        do {
            for (const QXmlStreamAttribute& attribute : svg.attributes()) {
                const QStringView key = attribute.name();
                // Either attribute would be a second way to set a colour, past the check of fill
                // and stroke below.
                if (key == QLatin1String("style") || key == QLatin1String("color"))
                    ADD_FAILURE() << "attribute " << key.toString().toStdString();
                if (key == QLatin1String("fill") || key == QLatin1String("stroke") || key == QLatin1String("stop-color")) {
                    const QString value = attribute.value().toString();
                    // A reference to a gradient or pattern in the same drawing is allowed too; the
                    // stops of a gradient are held to the same rule through stop-color.
                    EXPECT_TRUE(allowed.contains(value) || value.startsWith(QLatin1String("url(#")))
                        << key.toString().toStdString() << "=" << value.toStdString();
                }
            }
            // Steps through every token, not just elements. Tokens other than start elements have
            // no attributes, so the loop above passes over them; the root is checked before the
            // first step.
            svg.readNext();
        } while (!svg.atEnd());
        // The reader also reports its end after a parse error, so without this check a broken
        // drawing would pass with only its first part examined.
        EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    }
}

TEST(Icons, EveryIconPaintsInTheColourItIsGiven)
{
    const QColor ink(0x20, 0xa0, 0x60);
    for (const QString& name : kIconNames) {
        int opaque = 0;
        const QColor found = dominantInk(Theme::iconPixmap(name, 40, 1.0, ink).toImage(), &opaque);
        // Guards the colour check: an icon with a few stray pixels, or none, has not really been
        // painted.
        EXPECT_GT(opaque, 20) << name.toStdString();
        EXPECT_EQ(found.rgb(), ink.rgb()) << name.toStdString();
    }
}

// Two icons, a pixmap and a direct paint ask for the same missing name and share a single warning,
// so the name has to be remembered across these ways in. The list is compared as a whole: any
// further warning fails the test too.
TEST(Icons, AnUnknownNameGivesNothingAndOneWarning)
{
    WarningCapture capture;
    EXPECT_TRUE(Theme::icon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(Theme::icon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(Theme::iconPixmap(QStringLiteral("no-such-icon"), 16, 1.0, Qt::red).isNull());
    QImage canvas(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined contents; the check for an untouched pixel needs a known start.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    Theme::paintIcon(&painter, QRectF(0, 0, 8, 8), QStringLiteral("no-such-icon"), Qt::red);
    painter.end();
    EXPECT_EQ(canvas.pixel(4, 4), 0u);
    EXPECT_EQ(capturedWarnings(), QStringList { QStringLiteral("Icons: no icon named 'no-such-icon'") });
}

TEST(Icons, PixmapsTakeTheirSizeFromSizeAndRatio)
{
    const QPixmap check = Theme::iconPixmap(QStringLiteral("check"), 16, 1.5, Qt::white);
    // 16 * 1.5 = 24 device pixels a side.
    EXPECT_EQ(check.size(), QSize(24, 24));
    EXPECT_DOUBLE_EQ(check.devicePixelRatio(), 1.5);
    // A size of 0 is raised to one pixel here, while the cached request below answers an empty
    // size with a null pixmap.
    EXPECT_EQ(Theme::iconPixmap(QStringLiteral("check"), 0, 2.0, Qt::white).size(), QSize(1, 1));
    EXPECT_TRUE(Theme::cachedIconPixmap(QStringLiteral("check"), QSize(0, 5), 1.0, Qt::white).isNull());

    const QIcon icon = Theme::icon(QStringLiteral("check"));
    // The same rule by way of QIcon: 16 at ratio 2 gives 32 pixels, with the ratio kept on the
    // pixmap.
    const QPixmap doubled = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_EQ(icon.name(), QStringLiteral("check"));
    EXPECT_EQ(ThemedIconEngine(QStringLiteral("check")).key(), QStringLiteral("qv-themed"));
}

// The two colours differ only in alpha. If the cache key left alpha out, the second request would
// return the solid pixmap and the count would grow by one instead of two.
TEST(Icons, AlphaActsThroughOpacityInItsOwnCacheEntry)
{
    QColor solid(0x10, 0x80, 0xf0);
    QColor faint = solid;
    faint.setAlpha(100);
    // Earlier tests may have left entries behind, so the growth is measured and not the count
    // itself.
    const int before = Theme::detail::iconPixmapCacheCount();
    const QImage full = Theme::iconPixmap(QStringLiteral("swatch"), 20, 1.0, solid).toImage();
    const QImage half = Theme::iconPixmap(QStringLiteral("swatch"), 20, 1.0, faint).toImage();
    EXPECT_EQ(Theme::detail::iconPixmapCacheCount(), before + 2);
    EXPECT_EQ(qAlpha(full.pixel(10, 10)), 255);
    // Opacity goes through rounding on its way to the pixel, hence the tolerance of 2.
    EXPECT_NEAR(qAlpha(half.pixel(10, 10)), 100, 2);
}

// Colours are looked up when a pixmap is requested, not when the icon is made: the one icon
// created here shows the new accent once the look has changed. Disabled wins over checked, so a
// checked icon that cannot be used does not take the accent.
TEST(Icons, ACheckedIconFollowsTheAccentOfTheLook)
{
    const QIcon icon = Theme::icon(QStringLiteral("swatch"));
    auto inkOf = [&icon](QIcon::Mode mode, QIcon::State state) {
        return dominantInk(icon.pixmap(QSize(20, 20), 1.0, mode, state).toImage());
    };
    EXPECT_EQ(inkOf(QIcon::Normal, QIcon::On), QColor(0x3a, 0x8f, 0xd6));
    EXPECT_EQ(inkOf(QIcon::Normal, QIcon::Off), Theme::color(ColorRole::Text));
    EXPECT_EQ(inkOf(QIcon::Active, QIcon::Off), Theme::color(ColorRole::TextBright));
    EXPECT_EQ(inkOf(QIcon::Disabled, QIcon::On), Theme::color(ColorRole::TextDisabled));
    EXPECT_EQ(inkOf(QIcon::Selected, QIcon::Off), Theme::color(ColorRole::Accent));
    LookScope light(true);
    EXPECT_EQ(inkOf(QIcon::Normal, QIcon::On), QColor(0x1f, 0x74, 0xc4));
}

TEST(Icons, ThePixmapCacheIsEmptiedPastItsBound)
{
    // Requests of one pixel each, in ever new colours, until the cache holds its 2001 entries.
    quint32 colour = 0x01000000;
    // Starts from whatever the cache holds already, so the number of requests does not matter,
    // only the count reached.
    while (Theme::detail::iconPixmapCacheCount() < 2001)
        Theme::cachedIconPixmap(QStringLiteral("plus"), QSize(1, 1), 1.0, QColor::fromRgba(colour++));
    EXPECT_EQ(Theme::detail::iconPixmapCacheCount(), 2001);
    // One more new colour at 2001 entries empties the whole cache before it is stored, which
    // leaves just this entry. Nothing is dropped one by one.
    Theme::cachedIconPixmap(QStringLiteral("plus"), QSize(1, 1), 1.0, QColor::fromRgba(colour++));
    EXPECT_EQ(Theme::detail::iconPixmapCacheCount(), 1);
}

TEST(Icons, TheApplicationIconComesInEverySize)
{
    const QList<QSize> sizes = Theme::appIcon().availableSizes();
    EXPECT_EQ(sizes.size(), 9);
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    const QPixmap about = Theme::appPixmap(64, 1.5);
    // 64 * 1.5 = 96 device pixels; the opaque pixel at the centre, 48, shows that something was
    // drawn at that size.
    EXPECT_EQ(about.size(), QSize(96, 96));
    EXPECT_DOUBLE_EQ(about.devicePixelRatio(), 1.5);
    EXPECT_EQ(qAlpha(about.toImage().pixel(48, 48)), 255);
}

} // namespace
} // namespace qv::ui
