// The document dialogs as they show on screen: the page preview of a facing spread with bleed, and
// one picture of each dialog.

#include "DialogsFixture.h"

#include "ProfileCatalogWait.h"
#include "Screenshot.h"

#include "ui/dialogs/base/AboutDialog.h"
#include "ui/dialogs/base/RecoveryDialog.h"
#include "ui/dialogs/base/ReportDialog.h"
#include "ui/dialogs/document/DocumentSetupDialog.h"
#include "ui/dialogs/document/FootnoteOptionsDialog.h"
#include "ui/dialogs/document/MarginsColumnsDialog.h"
#include "ui/dialogs/document/NumberingSectionDialog.h"
#include "ui/dialogs/document/NewDocumentDialog.h"
#include "ui/dialogs/document/NewDocumentPresets.h"
#include "ui/dialogs/document/PagePreviewWidget.h"
#include "ui/dialogs/styles/HyphenationExceptionsDialog.h"
#include "ui/dialogs/styles/LoadStyles.h"
#include "ui/dialogs/styles/ObjectOptionsDialogs.h"
#include "ui/dialogs/styles/StyleDialogs.h"
#include "ui/dialogs/tables/CellOptionsDialog.h"
#include "ui/dialogs/tables/InsertTableDialog.h"
#include "ui/dialogs/tables/TableOptionsDialog.h"
#include "ui/dialogs/text/TocDialog.h"
#include "DocumentBuilder.h"
#include "model/Styles.h"
#include "model/geometry/ObjectFactory.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using qv::services::NewDocumentSpec;
using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

/// The size the preview is shot at: a little larger than it asks for, as the dialog gives it.
constexpr QSize kPreviewShotSize(320, 260);

/// A facing spread of Letter pages with 9 pt bleed, inside margins of 36 pt and outside margins of
/// 54 pt, and two columns.
NewDocumentSpec facingSpreadWithBleed()
{
    // The facing pages and the page count are left as the spec's constructor gives them; tests
    // that need more pages set `pages` on the returned copy.
    NewDocumentSpec spec(NewDocumentSpec::kLetterPreset);
    spec.margins = { 36, 48, 36, 54 };
    spec.bleed = { 9, 9, 9, 9 };
    spec.columns = 2;
    spec.gutter = 12;
    return spec;
}

// Adds a shared step to the dialog fixture that shows, grabs and compares a window. A test brings
// its preferences, document and dialog into their final state before calling it, because the
// comparison takes whatever is on screen at that moment.
class ScreenshotDialogs : public qv::test::DialogTest
{
protected:
    /// Shows `window` and compares it with the committed picture `name`.
    static void shoot(QWidget* window, const QString& name)
    {
        // An ASSERT returns from shoot() only, so when a window fails to show, the calling test
        // still goes on with its next lines.
        ASSERT_TRUE(showForScreenshot(window));
        const QImage picture = grabWindow(window);
        // The corner pixel is compared with the theme's window colour by itself, so a wrong theme
        // gives a failure of its own beside that of the picture.
        EXPECT_TRUE(qv::ui::test::pixelIs(picture, QPoint(2, 2), qv::ui::Theme::color(qv::ui::ColorRole::Window)));
        EXPECT_TRUE(matchesPicture(picture, name));
    }
};

TEST_F(ScreenshotDialogs, PagePreviewOfAFacingSpreadWithBleed)
{
    QV_SCREENSHOT_TEST_ONLY();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Without layout margins the preview reaches the window's edges. That is why the pixel at (2,
    // 2) is expected in the canvas colour here, and why this test does not go through shoot(),
    // which expects the window colour there.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new qv::ui::PagePreviewWidget(&window);
    preview->setSpec(facingSpreadWithBleed());
    layout->addWidget(preview);
    window.setFixedSize(kPreviewShotSize);
    ASSERT_TRUE(showForScreenshot(&window));
    const QImage picture = grabWindow(&window);
    EXPECT_TRUE(qv::ui::test::pixelIs(picture, QPoint(2, 2), qv::ui::Theme::color(qv::ui::ColorRole::Canvas)));
    // The spine: the right edge of the left page and the left edge of the right page meet there.
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("dialogs-page-preview")));
}

TEST_F(ScreenshotDialogs, NewDocument)
{
    QV_SCREENSHOT_TEST_ONLY();
    prefs()->setHorizontalUnits(qv::core::Unit::mm);
    prefs()->setVerticalUnits(qv::core::Unit::mm);
    NewDocumentSpec magazine = facingSpreadWithBleed();
    magazine.pages = 24;
    // The preset has to be in the preferences before it can be applied. It is stored as "Magazine"
    // and asked for as "user:Magazine".
    qv::ui::saveUserPresets(prefs(), { { QStringLiteral("Magazine"), magazine } });
    qv::ui::NewDocumentDialog dialog(prefs(), qv::core::Unit::mm, qv::core::Unit::mm, shell->mainWindow.get());
    dialog.applyPreset(QStringLiteral("user:Magazine"));
    shoot(&dialog, QStringLiteral("dialogs-new-document"));
}

TEST_F(ScreenshotDialogs, DocumentSetup)
{
    QV_SCREENSHOT_TEST_ONLY();
    prefs()->setHorizontalUnits(qv::core::Unit::mm);
    prefs()->setVerticalUnits(qv::core::Unit::mm);
    // The dialog is given only the context, so the spec reaches it through the document created
    // here, which must exist before the dialog is built.
    newDocument(facingSpreadWithBleed());
    qv::ui::DocumentSetupDialog dialog(context());
    shoot(&dialog, QStringLiteral("dialogs-document-setup"));
}

TEST_F(ScreenshotDialogs, MarginsAndColumns)
{
    QV_SCREENSHOT_TEST_ONLY();
    NewDocumentSpec spec = facingSpreadWithBleed();
    spec.pages = 4;
    qv::services::OpenDocument* open = newDocument(spec);
    // Index 1 is the second of the four pages. The dialog is not told which page to use, so the
    // active page is set before it is built.
    open->selection()->setActivePage(open->document()->data()->pages.at(1).id);
    qv::ui::MarginsColumnsDialog dialog(context());
    shoot(&dialog, QStringLiteral("dialogs-margins-columns"));
}

/// The window again after a change shown on it: repainted and flushed to the screen first.
QImage grabAgain(QWidget* window)
{
    // repaint() paints at once, processEvents() handles what the change has posted, and sync()
    // waits for the window system to catch up. A grab before that could still catch the old state
    // of the window.
    window->repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    return grabWindow(window);
}

/// A new document with a 3 x 3 table in a text frame of its first page; the table's id.
qv::core::Id documentWithTable(qv::model::Document& document)
{
    // The document needs at least one page, since constFirst() must not be called on an empty
    // list.
    const qv::core::Id page = document.data()->pages.constFirst().id;
    const qv::core::Id frame = document.addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 400, 300)), page, true);
    // The table goes into the frame's story, which is looked up through the frame's id, so the
    // frame has to be in the document first.
    return document.insertNewTable(document.data()->object(frame)->story, 0, 3, 3, 300);
}

TEST_F(ScreenshotDialogs, TableOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    // The swatch chips show colours converted through the installed profiles.
    ASSERT_TRUE(qv::ui::test::waitForProfileCatalog(*session()));
    const qv::core::Id table = documentWithTable(*activeDocument());
    qv::ui::TableOptionsDialog dialog(context(), table);
    shoot(&dialog, QStringLiteral("dialogs-table-options"));
    // The dialog is still on screen, so only the tab changes and grabAgain() takes the second
    // picture, without the corner pixel check of shoot(). The tab widget is found by its object
    // name, which must match the one the dialog sets.
    dialog.findChild<QTabWidget*>(QStringLiteral("tableTabs"))->setCurrentIndex(1);
    EXPECT_TRUE(matchesPicture(grabAgain(&dialog), QStringLiteral("dialogs-table-options-fills")));
}

TEST_F(ScreenshotDialogs, CellOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    // The swatch chips show colours converted through the installed profiles.
    ASSERT_TRUE(qv::ui::test::waitForProfileCatalog(*session()));
    const qv::core::Id table = documentWithTable(*activeDocument());
    qv::ui::CellOptionsDialog dialog(context(), { table, 0, 0, 1, 2 });
    // Index 1 is chosen before the dialog is first shown, so the strokes picture comes first. The
    // text tab, index 0, is then grabbed from the same window.
    dialog.findChild<QTabWidget*>(QStringLiteral("cellTabs"))->setCurrentIndex(1);
    shoot(&dialog, QStringLiteral("dialogs-cell-options-strokes"));
    dialog.findChild<QTabWidget*>(QStringLiteral("cellTabs"))->setCurrentIndex(0);
    EXPECT_TRUE(matchesPicture(grabAgain(&dialog), QStringLiteral("dialogs-cell-options-text")));
}

TEST_F(ScreenshotDialogs, InsertTableWithHeaderAndFooterRows)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::ui::InsertTableDialog dialog(shell->mainWindow.get());
    // The counts differ, 1 and 2, so header and footer fields that changed places would change the
    // picture.
    dialog.findChild<QSpinBox*>(QStringLiteral("insertTableHeaderRows"))->setValue(1);
    dialog.findChild<QSpinBox*>(QStringLiteral("insertTableFooterRows"))->setValue(2);
    shoot(&dialog, QStringLiteral("dialogs-insert-table"));
}

TEST_F(ScreenshotDialogs, TableOfContents)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    // All three styles go into the document, but only Chapter and Section are added to the
    // contents below. Subsection stays a document style that the contents do not use.
    for (const char* name : { "Chapter", "Section", "Subsection" }) {
        qv::model::ParagraphStyle style;
        style.name = QLatin1String(name);
        activeDocument()->addParagraphStyle(style);
    }
    qv::ui::TocDialog dialog(context(), qv::core::kNoId, qv::core::kNoId);
    dialog.addStyle(QStringLiteral("Chapter"), 0);
    dialog.addStyle(QStringLiteral("Section"), 0);
    shoot(&dialog, QStringLiteral("dialogs-table-of-contents"));
}

TEST_F(ScreenshotDialogs, FootnoteOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    qv::ui::FootnoteOptionsDialog dialog(context());
    shoot(&dialog, QStringLiteral("dialogs-footnote-options"));
}

TEST_F(ScreenshotDialogs, NumberingAndSection)
{
    QV_SCREENSHOT_TEST_ONLY();
    NewDocumentSpec spec;
    spec.pages = 4;
    qv::services::OpenDocument* open = newDocument(spec);
    // The section starts at index 2, the third of four pages, and the same page is made active
    // because the dialog gets no page of its own. Without the section the picture would show other
    // options, so the ASSERT ends the test if it cannot be set.
    qv::model::Section section;
    section.style = qv::core::NumberStyle::lowerRoman;
    section.prefix = QStringLiteral("A-");
    ASSERT_TRUE(open->document()->setSectionOptions(open->document()->data()->pages.at(2).id, section));
    open->selection()->setActivePage(open->document()->data()->pages.at(2).id);
    qv::ui::NumberingSectionDialog dialog(context());
    shoot(&dialog, QStringLiteral("dialogs-numbering-section"));
}

TEST_F(ScreenshotDialogs, About)
{
    QV_SCREENSHOT_TEST_ONLY();
    const QString version = QCoreApplication::applicationVersion();
    // The version belongs to the whole process, so it is put back as soon as the dialog is built.
    // The picture is taken after that and can show 1.0.0 only if the dialog takes the version in
    // its constructor; reading it later would bring the real version into the picture.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    qv::ui::AboutDialog dialog(shell->mainWindow.get());
    QCoreApplication::setApplicationVersion(version);
    shoot(&dialog, QStringLiteral("dialogs-about"));
}

TEST_F(ScreenshotDialogs, Recovery)
{
    QV_SCREENSHOT_TEST_ONLY();
    // A fixed time keeps the picture the same from run to run. The second entry lies 600 seconds
    // later, at 10:40.
    const QDateTime when(QDate(2025, 3, 4), QTime(10, 30));
    qv::ui::RecoveryDialog dialog({ { QStringLiteral("0f0e0d0c-0b0a-0908-0706-050403020100"),
                                        QStringLiteral("/home/studio/Jobs/Spring Catalogue.qvlay"),
                                        QStringLiteral("Spring Catalogue"), QStringLiteral("/tmp/a.qvlay"), when },
                                      { QStringLiteral("1f0e0d0c-0b0a-0908-0706-050403020100"), QString(),
                                          QStringLiteral("Untitled-2"), QStringLiteral("/tmp/b.qvlay"), when.addSecs(600) } },
        shell->mainWindow.get());
    shoot(&dialog, QStringLiteral("dialogs-recovery"));
}

TEST_F(ScreenshotDialogs, Report)
{
    QV_SCREENSHOT_TEST_ONLY();
    const QList<qv::ui::ReportDialog::Row> rows {
        { QStringLiteral("Spring Catalogue"), QStringLiteral("A text frame's columns were raised from 0 to 1.") },
        { QStringLiteral("Spring Catalogue"), QStringLiteral("The swatch \"Pantone 186\" was defined twice; the second was renamed.") },
        { QStringLiteral("Spring Catalogue"), QStringLiteral("An image link without a path was removed.") },
    };
    // The 3 in this message is plain text and not counted from the rows, so the message and the
    // list have to be changed together.
    qv::ui::ReportDialog dialog(QStringLiteral("Open"),
        QStringLiteral("3 things in this document were adjusted while opening it."), rows, shell->mainWindow.get());
    shoot(&dialog, QStringLiteral("dialogs-report"));
}

TEST_F(ScreenshotDialogs, ParagraphStyleOptions)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    DocumentBuilder builder(*activeDocument());
    // Only "Body Text" gets these properties, and its id is the one the dialog opens on; "Heading
    // 1" is there as a second style.
    qv::model::ParaProps para;
    para.spaceBefore = 6;
    const qv::core::Id body = builder.addParagraphStyle(QStringLiteral("Body Text"), para);
    builder.addParagraphStyle(QStringLiteral("Heading 1"));
    qv::ui::ParagraphStyleDialog dialog(context(), body);
    shoot(&dialog, QStringLiteral("dialogs-paragraph-style-general"));
    // The category is chosen by its place in the list, so a category inserted above row 3 would
    // put another page into this picture. The dialog is already visible when shoot() runs for the
    // second time.
    dialog.findChild<QListWidget*>(QStringLiteral("styleCategories"))->setCurrentRow(3);
    shoot(&dialog, QStringLiteral("dialogs-paragraph-style-indents"));
}

TEST_F(ScreenshotDialogs, ObjectStyleStroke)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    qv::ui::ObjectStyleDialog dialog(context(), 0);
    // The row is set before the dialog is shown, so its single picture is of the stroke page and
    // not of the page it starts on.
    dialog.findChild<QListWidget*>(QStringLiteral("styleCategories"))->setCurrentRow(2);
    shoot(&dialog, QStringLiteral("dialogs-object-style-stroke"));
}

TEST_F(ScreenshotDialogs, SmallObjectAndTextDialogs)
{
    QV_SCREENSHOT_TEST_ONLY();
    newDocument();
    DocumentBuilder builder(*activeDocument());
    const qv::core::Id rect = builder.addRect(QRectF(0, 0, 50, 50));
    const qv::core::Id path = builder.addRect(QRectF(0, 60, 200, 20));
    // An id other than 0 tells that the rectangle now carries a text path, which the type-on-path
    // dialog below is opened for.
    ASSERT_NE(activeDocument()->setTextPath(path), qv::core::Id(0));
    ASSERT_TRUE(activeDocument()->addHyphenationException(QStringLiteral("data~base")));
    ASSERT_TRUE(activeDocument()->addHyphenationException(QStringLiteral("key~board")));
    {
        // Each of these blocks ends its dialog's life before the next is built, so no earlier
        // dialog is still on screen when the next picture is taken.
        qv::ui::CornerOptionsDialog dialog(context(), { rect });
        shoot(&dialog, QStringLiteral("dialogs-corner-options"));
    }
    {
        qv::ui::TypeOnPathOptionsDialog dialog(context(), path);
        shoot(&dialog, QStringLiteral("dialogs-type-on-path"));
    }
    {
        qv::ui::HyphenationExceptionsDialog dialog(context());
        // Two words are already in the document, written with "~" at their breaks; this third one
        // goes in through the dialog and is written with hyphens.
        dialog.addWord(QStringLiteral("hy-phen-ation"));
        shoot(&dialog, QStringLiteral("dialogs-hyphenation-exceptions"));
    }
    // This dialog takes a document's data directly and not the context; here the active document's
    // own data is handed over under the name "House Styles".
    qv::ui::LoadStylesDialog dialog(*activeDocument()->data(), QStringLiteral("House Styles"),
        QStringLiteral("paragraph"), shell->mainWindow.get());
    shoot(&dialog, QStringLiteral("dialogs-load-styles"));
}

} // namespace
