// The panels' free helpers: texts, page references, dialogs and choosers through the hooks, the
// calls into the desktop, the UI state's properties and the key rule of typing widgets.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// A document of five pages labelled i, ii, 1, 2, 3: a roman section, then arabic from page 3.
std::unique_ptr<qv::model::Document> romanAndArabicPages()
{
    // Gives page indexes 0 and 1 the labels i and ii, and indexes 2 to 4 the labels 1 to 3, so
    // that a typed number can mean either a label or a position. The snapshot is taken once before
    // both edits and serves only to look up page ids, which must stay the same when sections
    // change.
    qv::model::NewDocumentOptions options;
    options.pages = 5;
    auto document = std::make_unique<qv::model::Document>(options);
    const auto data = document->data();
    qv::model::Section roman;
    roman.style = qv::core::NumberStyle::lowerRoman;
    roman.startAt = 1;
    EXPECT_TRUE(document->setSectionOptions(data->pages.at(0).id, roman));
    qv::model::Section arabic;
    // Restarts the count, so the third page is labelled 1 and not 3. The style stays at its
    // default, and the labels 1, 2, 3 depend on that default being arabic.
    arabic.startAt = 1;
    EXPECT_TRUE(document->setSectionOptions(data->pages.at(2).id, arabic));
    return document;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE needs a void function and leaves only this helper, so a test goes on after a
    // failed open. The QFile closes at the end of the scope, which puts the bytes on disk before
    // the caller looks at the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using PanelHelpersTest = PanelsTest;

} // namespace

TEST(PanelTexts, ByteSizesAndPlurals)
{
    // Units are powers of 1024: 512 / 1024 gives 0.5 KB and 20480 / 1024 gives 20 KB. The number
    // of decimals depends on the value and the unit: 5 MB has one, 200 MB none, 3 GB two. A
    // negative size gives an empty text. The cast to qint64 comes before the shift because 3 << 30
    // does not fit a 32-bit int.
    const struct
    {
        qint64 bytes;
        const char* text;
    } sizes[] = { { 512, "0.5 KB" }, { 20480, "20 KB" }, { 5 << 20, "5.0 MB" }, { 200 << 20, "200 MB" },
        { qint64(3) << 30, "3.00 GB" }, { -1, "" } };
    for (const auto& size : sizes)
        EXPECT_EQ(formatByteSize(size.bytes), QString::fromLatin1(size.text)) << size.bytes;
    EXPECT_EQ(pluralText(1, QStringLiteral("%1 link"), QStringLiteral("%1 links")), QStringLiteral("1 link"));
    // Zero takes the plural form; of the counts tried here only 1 takes the first text.
    EXPECT_EQ(pluralText(0, QStringLiteral("%1 link"), QStringLiteral("%1 links")), QStringLiteral("0 links"));
    EXPECT_EQ(pluralText(2, QStringLiteral("one"), QStringLiteral("%1 of them")), QStringLiteral("2 of them"));
}

TEST(PanelTexts, ObjectNamesAndIcons)
{
    qv::model::Document document;
    DocumentBuilder builder(document);
    // The name of a text frame is its text made into one line: the leading tab goes, the line
    // break becomes a space, and the rest is cut after 31 characters, here at the first "far"
    // without its comma.
    const Id frame = builder.addTextFrame(QStringLiteral("\tOnce upon\na time, in a land far, far away there lived"));
    const Id empty = builder.addTextFrame(QString());
    qv::model::PageObject embedded = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(0, 0, 9, 9));
    embedded.image.link.embedded = true;
    const Id picture = builder.addObject(embedded);
    // The copy keeps embedded = true, so the expected name shows that a link path gives the name
    // even when that flag is set. Only the file name is used: the folder goes, the space stays.
    // The picture above has no path and falls back to its kind.
    qv::model::PageObject linked = embedded;
    linked.image.link.relativePath = QStringLiteral("Links/photo one.jpg");
    const Id photo = builder.addObject(linked);
    qv::model::PageObject ellipse = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 9, 9));
    ellipse.shape = qv::model::ShapeKind::ellipse;
    const Id oval = builder.addObject(ellipse);
    const auto data = document.data();

    EXPECT_EQ(objectDisplayName(*data, *data->object(frame)), QStringLiteral("<Once upon a time, in a land far>"));
    EXPECT_EQ(objectDisplayName(*data, *data->object(empty)), QStringLiteral("<Text Frame>"));
    EXPECT_EQ(objectDisplayName(*data, *data->object(picture)), QStringLiteral("<Graphic Frame>"));
    EXPECT_EQ(objectDisplayName(*data, *data->object(photo)), QStringLiteral("<photo one.jpg>"));
    EXPECT_EQ(objectDisplayName(*data, *data->object(oval)), QStringLiteral("<Ellipse>"));
    // A changed copy is enough, as the object is passed in by itself. A name of its own comes
    // before the name of the shape and is shown without angle brackets.
    qv::model::PageObject named = *data->object(oval);
    named.name = QStringLiteral("Sun");
    EXPECT_EQ(objectDisplayName(*data, named), QStringLiteral("Sun"));
    EXPECT_EQ(objectIcon(*data->object(oval)), QStringLiteral("tool-ellipse"));
    EXPECT_EQ(objectIcon(*data->object(frame)), QStringLiteral("text-frame"));
}

TEST(PanelSelection, PageReferencesAndRanges)
{
    const auto document = romanAndArabicPages();
    const auto data = document->data();
    // The references below are worked out from these labels, so a wrong label ends the test here.
    ASSERT_EQ(data->pageLabelAt(1), QStringLiteral("ii"));
    EXPECT_EQ(pageIndexFromText(*data, QStringLiteral("1")), 2); // the label wins over the position
    // A plus sign asks for the position, counted from 1: "+1" is the first page, index 0, though
    // its label is i.
    EXPECT_EQ(pageIndexFromText(*data, QStringLiteral("+1")), 0);
    // Spaces around the reference and the case of the letters do not matter.
    EXPECT_EQ(pageIndexFromText(*data, QStringLiteral(" II ")), 1);
    // The document has five pages, so position 6 gives -1 and is not moved to the last page.
    EXPECT_EQ(pageIndexFromText(*data, QStringLiteral("+6")), -1);

    // Both ends of a range are page references: "ii-2" runs from index 1 to the page labelled 2,
    // index 3. In "1-3, +1, 2" the parts give 2 to 4, then 0, then 3 again, and the result is
    // sorted with the repeated page kept once. One unknown page empties the whole result, so "1,
    // 9" does not return page 1.
    const struct
    {
        const char* text;
        QList<int> pages;
        const char* error;
    } cases[] = {
        { "ii-2", { 1, 2, 3 }, "" },
        { "3-1", { 2, 3, 4 }, "" }, // backwards
        { "1-3, +1, 2", { 0, 2, 3, 4 }, "" },
        { "", {}, "Type the pages, for example 1-4, 7." },
        { ",,", {}, "Type the pages, for example 1-4, 7." },
        { " , ", {}, "Type the pages, for example 1-4, 7." },
        { "1, 9", {}, "There is no page \"9\"." },
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so a message from an earlier row cannot stand in for one
        // that this row should have set.
        QString error;
        EXPECT_EQ(parsePageRange(*data, QString::fromLatin1(c.text), &error), c.pages) << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.text;
    }

    qv::model::NewDocumentOptions ten;
    ten.pages = 10;
    const qv::model::DocumentData plain(ten);
    QString error;
    // Without sections the labels equal the positions, so 1-4 gives indexes 0 to 3, 7 gives 6, and
    // the 2 is already covered.
    EXPECT_EQ(parsePageRange(plain, QStringLiteral("1-4, 7, 2"), &error), (QList<int> { 0, 1, 2, 3, 6 }));
    EXPECT_TRUE(parsePageRange(plain, QStringLiteral("1-99"), &error).isEmpty());
    // When an end of a range is unknown, the message quotes the whole part as typed, not only the
    // 99.
    EXPECT_EQ(error, QStringLiteral("There is no page \"1-99\"."));
    // The error pointer is optional; a caller that needs no message passes null.
    EXPECT_TRUE(parsePageRange(plain, QStringLiteral("x"), nullptr).isEmpty());
}

TEST(PanelSelection, LeavesOfASelectionAndStateProperties)
{
    qv::model::Document document;
    DocumentBuilder builder(document);
    const Id a = builder.addRect(QRectF(0, 0, 10, 10));
    const Id b = builder.addRect(QRectF(20, 0, 10, 10));
    const Id group = document.groupObjects({ a, b });
    qv::model::Selection selection;
    selection.setDocument(&document);
    // The selection names b twice, once through its group and once directly. The leaves must hold
    // it once, and the group itself must not appear among them.
    selection.setObjects({ group, b });
    EXPECT_EQ(selectedLeafObjects(&selection, *document.data()), (QList<Id> { a, b }));
    EXPECT_EQ(selectedObjects(nullptr, *document.data()), QList<Id>());

    UiState state;
    int events = 0;
    // Counts property changes as they are delivered. Returning false lets each event go on to the
    // state, so counting does not change how the state behaves.
    struct Counter : QObject
    {
        int* count;
        explicit Counter(int* c) : count(c) { }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::DynamicPropertyChange)
                ++*count;
            return false;
        }
    } counter(&events);
    state.installEventFilter(&counter);
    setStrokeFocus(&state, true);
    setStrokeFocus(&state, true);
    EXPECT_TRUE(strokeHasFocus(&state));
    EXPECT_EQ(events, 1); // the same value is never set again
    // A null state is a valid argument: it reads as no focus, and its properties as invalid
    // variants.
    EXPECT_FALSE(strokeHasFocus(nullptr));
    EXPECT_FALSE(stateProperty(nullptr, "qv.strokeFocus").isValid());
}

TEST_F(PanelHelpersTest, DialogsAndChoosersGoThroughTheHooks)
{
    QStringList seen;
    // Stands in for exec(), so no dialog opens: it gets the finished dialog, fills in the text
    // field if there is one, and returns the result code. The code is 1 for an accepted text
    // input; for the message dialog it is the button's index plus one, so 2 means "Drop".
    panelUiHooks().execDialog = [&](QDialog* dialog) {
        seen.append(dialog->objectName());
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("textInput")))
            edit->setText(QStringLiteral("Typed"));
        return dialog->objectName() == QLatin1String("messageDialog") ? 2 : 1;
    };
    // The variable is both the starting text and the place for the answer.
    QString text = QStringLiteral("Old");
    EXPECT_TRUE(textInputDialog(nullptr, QStringLiteral("Name"), QStringLiteral("Name:"), text));
    EXPECT_EQ(text, QStringLiteral("Typed"));
    EXPECT_EQ(messageDialog(nullptr, QStringLiteral("T"), QStringLiteral("Text"),
                  { QStringLiteral("Keep"), QStringLiteral("Drop") }, QStringLiteral("Details")),
        1);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("textInputDialog"), QStringLiteral("messageDialog") }));

    // The same hook now answers 0, a dismissed dialog, for both kinds. It looks for the button and
    // the details box while the dialog is alive, and button names count from 0.
    panelUiHooks().execDialog = [](QDialog* dialog) {
        if (dialog->objectName() == QLatin1String("messageDialog")) {
            EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("messageButton0")));
            EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("messageDetails")));
        }
        return 0;
    };
    // Result code 0 less one gives -1, which no button index can be, so callers can tell a
    // dismissal from the first button.
    EXPECT_EQ(messageDialog(nullptr, QStringLiteral("T"), QStringLiteral("Text"), { QStringLiteral("OK") },
                  QStringLiteral("More")),
        -1);
    text = QStringLiteral("Kept");
    // A cancelled input returns false and must leave the caller's text as it was.
    EXPECT_FALSE(textInputDialog(nullptr, QStringLiteral("Name"), QStringLiteral("Name:"), text));
    EXPECT_EQ(text, QStringLiteral("Kept"));

    QStringList modes;
    // The answer is built from the start folder, which shows that each chooser passes its folder
    // on. An empty list means a cancelled chooser and comes back as an empty path, as the save
    // call shows.
    panelUiHooks().fileDialog = [&](const QString& mode, const QString&, const QString& where) {
        modes.append(mode);
        return mode == QLatin1String("save") ? QStringList() : QStringList { where + QStringLiteral("/x") };
    };
    EXPECT_EQ(chooseFolder(nullptr, QStringLiteral("Folder"), QStringLiteral("/tmp")), QStringLiteral("/tmp/x"));
    EXPECT_EQ(chooseOpenFile(nullptr, QStringLiteral("Open"), QStringLiteral("/a"), QString()), QStringLiteral("/a/x"));
    EXPECT_EQ(chooseSaveFile(nullptr, QStringLiteral("Save"), QStringLiteral("/b"), QString()), QString());
    EXPECT_EQ(modes, (QStringList { QStringLiteral("folder"), QStringLiteral("open"), QStringLiteral("save") }));
}

TEST_F(PanelHelpersTest, OpensOnlyImagesAndRevealsThroughTheFileManager)
{
    const QTemporaryDir dir;
    // The length is given because the data holds zero bytes; without it the array would end at the
    // first of them.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    writeFile(picture, png);
    // Each refused file fails in one respect only: this one has the picture's bytes under another
    // suffix, the next has the picture suffix over script text, and the last has both right but
    // may be executed.
    const QString launcher = dir.filePath(QStringLiteral("picture.desktop"));
    writeFile(launcher, png);
    const QString script = dir.filePath(QStringLiteral("script.png"));
    writeFile(script, "#!/bin/sh\necho hi\n");
    const QString executable = dir.filePath(QStringLiteral("runnable.png"));
    writeFile(executable, png);
    // Adds the execute bit to the permissions already there, so the file stays readable and is
    // refused for that bit alone.
    QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner);

    QStringList opened;
    panelUiHooks().openFile = [&](const QString& path) { opened.append(path); };
    // A folder and a path that does not exist are refused as well. The hook must not have been
    // called for any of the five, so the check of the return value alone would not be enough.
    for (const QString& refused : { launcher, script, executable, dir.path(), dir.filePath(QStringLiteral("gone.png")) })
        EXPECT_FALSE(openFileExternally(refused)) << refused.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(openFileExternally(picture));
    EXPECT_EQ(opened, QStringList { picture });

    QStringList revealed;
    panelUiHooks().revealFile = [&](const QString& path) { revealed.append(path); };
    revealFile(picture);
    EXPECT_EQ(revealed, QStringList { picture });
}

TEST_F(PanelHelpersTest, ChromeAndTypingWidgetsBeforeWindowShortcuts)
{
    QAction action(QStringLiteral("Add"));
    QWidget button;
    bindActionToolTip(&button, &action, QStringLiteral("Add Page"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add Page"));
    // The shortcut is set after the binding, so the tooltip has to follow later changes of the
    // action and not only its state at the time of the call.
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // The expected text uses the native form too, since the names of the modifier keys differ
    // between platforms.
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add Page (%1)").arg(action.shortcut().toString(QKeySequence::NativeText)));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Add Page"));
    EXPECT_EQ(emDashText(), QString(QChar(0x2014)));
    // Made without a parent, so the test owns the separator and has to delete it.
    const std::unique_ptr<QFrame> separator(makePanelSeparator(nullptr));
    EXPECT_EQ(separator->height(), 1);

    // A window shortcut "V" and a type-ahead list: typing in the list reaches the list.
    QMainWindow window;
    auto* list = new QListWidget;
    list->addItems({ QStringLiteral("Alpha"), QStringLiteral("Violet") });
    window.setCentralWidget(list);
    // Without this claim the window's V shortcut would take the key before the list could search
    // with it.
    claimPrintableKeys(list);
    QAction tool(QStringLiteral("Selection Tool"), &window);
    tool.setShortcut(QKeySequence(Qt::Key_V));
    // An action's shortcut works only once the action belongs to a widget; being a child of the
    // window does not do that.
    window.addAction(&tool);
    QSignalSpy triggered(&tool, &QAction::triggered);
    ASSERT_TRUE(showAndSettle(&window));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_V);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Violet"));
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier); // chords stay the window's
    // With the focus off the list the same key belongs to the window again. The count of 1 comes
    // from this press alone, since Ctrl+V does not match the plain V.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_V);
    EXPECT_EQ(triggered.count(), 1);
}
