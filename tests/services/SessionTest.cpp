/*
 * Checks how a session opens, activates, autosaves and closes its documents, and how each document
 * keeps its modified flag, thumbnails and colour engine up to date. The session tests run on the
 * fixture's session, watch it through signals and its recovery folder, and check both the results
 * and the order of the signals. Background work such as autosaves and thumbnail renders has to be
 * waited for before its result is checked. The last test needs no session: it feeds profile
 * catalogs straight to the function that makes colour engines.
 */
#include "SessionFixture.h"

#include "ColorTestSupport.h"

#include "model/geometry/ObjectFactory.h"
#include "render/thumbnails/Thumbnails.h"
#include "services/EventWait.h"
#include "services/session/DocumentColor.h"
#include "services/session/RecoveryFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::test::SessionTest;

/// Records the session's document signals with the display names they carry, while it lives.
class DocumentSignals : public QObject
{
public:
    // The watcher is the context object of each connection, so the connections end with it and no
    // lambda can write to a dead log. Signals sent before its construction are not recorded, which
    // is why tests create it after their setup.
    explicit DocumentSignals(Session& session)
    {
        connect(&session, &Session::documentOpened, this,
            [this](OpenDocument* document) { log.add(QStringLiteral("opened ") + document->displayName()); });
        connect(&session, &Session::documentAboutToClose, this, [this](OpenDocument* document) {
            log.add(QStringLiteral("closing ") + document->displayName());
        });
        connect(&session, &Session::documentClosed, this, [this] { log.add(QStringLiteral("closed")); });
        connect(&session, &Session::activeDocumentChanged, this, [this](OpenDocument* document) {
            log.add(
                QStringLiteral("active ") + (document ? document->displayName() : QStringLiteral("none")));
        });
    }
    // Taking the log also empties it: successive checks in one test list just the signals since
    // the previous take.
    qv::test::SignalLog log;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns a pointer.
OpenDocument* titled(Session& session, const QString& title)
{
    NewDocumentSpec spec;
    spec.title = title;
    OpenDocument* document = nullptr;
    EXPECT_TRUE(session.newDocument(spec, &document).ok);
    return document;
}

TEST_F(SessionTest, AttachWritesTheLockAndCloseRemovesItWithTheCopy)
{
    OpenDocument* document = newDocument();
    ASSERT_TRUE(document);
    const QString id = document->recoveryId();
    ASSERT_TRUE(isRecoveryId(id));
    EXPECT_TRUE(isRecoveryIdInUse(id));
    // The lock is read back from disk as JSON, so this checks what another process would see. An
    // untitled document has an empty path.
    const QJsonObject lock = QJsonDocument::fromJson(qv::test::contentsOf(lockFilePath(id))).object();
    EXPECT_EQ(lock.value(QStringLiteral("name")).toString(), QStringLiteral("Untitled-1"));
    EXPECT_EQ(lock.value(QStringLiteral("path")).toString(), QString());
    EXPECT_EQ(lock.value(QStringLiteral("pid")).toInteger(), QCoreApplication::applicationPid());

    edit(document);
    session->autosave();
    // The copy is written in the background; listing the folder without this wait could find the
    // lock alone.
    ASSERT_TRUE(session->waitForAutosaves(qv::test::kSessionWaitMs));
    EXPECT_EQ(recoveryFiles(), QStringList({ id + QStringLiteral(".lock"), id + QStringLiteral(".qvlay") }));

    EXPECT_TRUE(session->closeDocument(document, {}).ok);
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_FALSE(isRecoveryIdInUse(id));
    EXPECT_TRUE(session->documents().isEmpty());
}

// The counter moves on even when a number becomes free: closing Untitled-1 is followed by
// Untitled-2. A titled document uses up no number, so the one after Report is Untitled-3. Spaces
// around a given title are dropped.
TEST_F(SessionTest, UntitledNamesCountUpAndAreNeverGivenTwice)
{
    OpenDocument* first = newDocument();
    EXPECT_EQ(first->displayName(), QStringLiteral("Untitled-1"));
    session->closeDocument(first, {});
    EXPECT_EQ(newDocument()->displayName(), QStringLiteral("Untitled-2"));
    EXPECT_EQ(titled(*session, QStringLiteral("  Report  "))->displayName(), QStringLiteral("Report"));
    EXPECT_EQ(newDocument()->displayName(), QStringLiteral("Untitled-3"));
}

TEST_F(SessionTest, ClosingTheActiveDocumentActivatesTheOneThatTakesItsPlace)
{
    OpenDocument* a = titled(*session, QStringLiteral("A"));
    OpenDocument* b = titled(*session, QStringLiteral("B"));
    OpenDocument* c = titled(*session, QStringLiteral("C"));
    EXPECT_EQ(session->activeDocument(), c);
    // Done before the watcher exists, so that "active B" stays out of the log.
    session->setActiveDocument(b);
    DocumentSignals watch(*session);
    qv::test::SignalLog& log = watch.log;

    // With A, B, C open, closing B moves C into its place and C becomes active. Closing C, then
    // the last, leaves nothing in its place, so A before it is activated. The new active document
    // is announced between "closing" and "closed".
    session->closeDocument(b, {});
    EXPECT_EQ(log.take(), QStringList({ "closing B", "active C", "closed" }));
    session->closeDocument(c, {});
    EXPECT_EQ(log.take(), QStringList({ "closing C", "active A", "closed" }));
    // Closing the last document leaves none active, yet no "active none" is sent; a listener has
    // to rely on "closed" here.
    session->closeDocument(a, {});
    EXPECT_EQ(log.take(), QStringList({ "closing A", "closed" }));
    EXPECT_EQ(session->activeDocument(), nullptr);
}

TEST_F(SessionTest, OnlyItsOwnDocumentsOrNoneBecomeActive)
{
    OpenDocument* mine = newDocument();
    Session other;
    OpenDocument* foreign = nullptr;
    ASSERT_TRUE(other.newDocument(NewDocumentSpec(), &foreign).ok);
    DocumentSignals watch(*session);
    qv::test::SignalLog& log = watch.log;
    // A document of another session is ignored without a signal, and the active one stays. Null
    // does clear the active document, but the second null changes nothing and so is not announced.
    session->setActiveDocument(foreign);
    EXPECT_EQ(session->activeDocument(), mine);
    session->setActiveDocument(nullptr);
    session->setActiveDocument(nullptr);
    EXPECT_EQ(log.take(), QStringList({ "active none" }));
    // The two sessions share the registry of ids, so neither offers the other's work.
    EXPECT_TRUE(session->recoverableDocuments().isEmpty());
    EXPECT_TRUE(other.recoverableDocuments().isEmpty());
}

TEST_F(SessionTest, DestructionClosesTheDocumentsLastToFirstWithTheirFiles)
{
    titled(*session, QStringLiteral("A"));
    titled(*session, QStringLiteral("B"));
    edit(titled(*session, QStringLiteral("C")));
    // Deliberately not waited for: destruction has to cope with an autosave that may still be
    // running and still leave the recovery folder empty.
    session->autosave();
    DocumentSignals watch(*session);
    qv::test::SignalLog& log = watch.log;
    // The watcher outlives the session here, so it hears the signals sent during destruction. The
    // pointer is null afterwards, which makes the fixture's own reset harmless.
    session.reset();
    EXPECT_EQ(log.take(),
        QStringList(
            { "closing C", "active B", "closed", "closing B", "active A", "closed", "closing A", "closed" }));
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(SessionTest, FindContextWalksTheOpenDocuments)
{
    OpenDocument* a = newDocument();
    OpenDocument* b = newDocument();
    const FindContext context = session->findContext();
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(context.documents, (QList<qv::model::Document*> { a->document(), b->document() }));
    EXPECT_EQ(context.active, b->document());
    EXPECT_EQ(context.selectionOf(a->document()), a->selection());
    context.activate(a->document());
    EXPECT_EQ(session->activeDocument(), a);
    qv::model::Document stranger;
    EXPECT_EQ(context.selectionOf(&stranger), nullptr);
    // Unlike setActiveDocument() with another session's document, activating an unknown document
    // through the context leaves none active.
    context.activate(&stranger);
    EXPECT_EQ(session->activeDocument(), nullptr);
    // Fetched while the document is still open, because `a` may not be used after the reset. From
    // then on the pointer serves as a bare address to look up, and the context has to answer null
    // without following it.
    qv::model::Document* const gone = a->document();
    session.reset();
    EXPECT_EQ(context.selectionOf(gone), nullptr);
    context.activate(nullptr);
}

// Two edits announce true once, and the first undo announces nothing because one edit remains. The
// second undo returns to the clean state and announces false, giving { true, false }.
TEST_F(SessionTest, ModifiedFollowsTheCleanStateAndIsAnnouncedOnChange)
{
    OpenDocument* document = newDocument();
    QList<bool> announced;
    QObject::connect(
        document, &OpenDocument::modifiedChanged, [&](bool modified) { announced.append(modified); });
    EXPECT_FALSE(document->isModified());
    edit(document);
    edit(document);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(document->undo());
    EXPECT_TRUE(document->undo());
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(announced, (QList<bool> { true, false }));
}

TEST_F(SessionTest, ThumbnailsFollowEditsThatLayOutNoText)
{
    OpenDocument* document = newDocument();
    qv::render::Thumbnails* thumbnails = document->thumbnails();
    ASSERT_TRUE(thumbnails);
    const qv::core::Id page = document->document()->data()->pages.constFirst().id;
    QSignalSpy ready(thumbnails, &qv::render::Thumbnails::thumbnailReady);
    thumbnails->thumbnail(page, QSize(40, 40));
    ASSERT_TRUE(ready.wait(20000));
    // Taken after the first render has finished, so that the count below can grow only through the
    // edit.
    const qint64 renders = thumbnails->statistics().rendersStarted;

    // A shape lays out no text, so no layout is published: the edit itself feeds the service.
    ASSERT_NE(document->document()->addObject(
                  qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 50, 50)), page, true),
        0u);
    thumbnails->thumbnail(page, QSize(40, 40));
    // Checked before events are processed again, so the render must have been started by the
    // request itself.
    EXPECT_EQ(thumbnails->statistics().rendersStarted, renders + 1) << "the page renders again at once";
    ASSERT_TRUE(ready.wait(20000));
}

TEST_F(SessionTest, ColourEnginesWaitForTheProfilesAndAreRebuiltOnlyWhenTheirSettingsChange)
{
    OpenDocument* plain = newDocument();
    OpenDocument* named = newDocument();
    qv::model::DocumentSettings settings = named->document()->data()->settings;
    settings.color.cmykProfile = QStringLiteral("Missing CMYK");
    named->document()->setDocumentSettings(settings);
    int plainBuilds = 0;
    int namedBuilds = 0;
    int ready = 0;
    QObject::connect(plain, &OpenDocument::colorEngineChanged, [&] { ++plainBuilds; });
    QObject::connect(named, &OpenDocument::colorEngineChanged, [&] { ++namedBuilds; });
    QObject::connect(session.get(), &Session::profileCatalogReady, [&] { ++ready; });

    session->profileCatalog();
    // The condition is never true, so events are processed for the full 50 ms. A second delivery
    // would raise the counts checked below above 1.
    waitProcessingEvents(50, [] { return false; }); // the scan's own delivery comes, and does nothing
    EXPECT_TRUE(session->isProfileCatalogReady());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(plainBuilds, 1);
    EXPECT_EQ(namedBuilds, 1);
    // The model's suggested CMYK profile is not installed on most computers: no warning for it.
    EXPECT_EQ(plain->colorWarnings(), QString());
    EXPECT_EQ(named->colorWarnings().count(QStringLiteral("is not installed")), 1);
    EXPECT_TRUE(named->colorWarnings().startsWith(
        QStringLiteral("The CMYK profile \"Missing CMYK\" is not installed")));

    settings = plain->document()->data()->settings;
    settings.title = QStringLiteral("Only the title");
    plain->document()->setDocumentSettings(settings);
    EXPECT_EQ(plainBuilds, 1);
    // The settings still hold the new title, so the intent is the one difference from the
    // document's current settings.
    settings.color.intent = qv::model::RenderingIntent::perceptual;
    plain->document()->setDocumentSettings(settings);
    EXPECT_EQ(plainBuilds, 2);
    EXPECT_EQ(plain->colorEngine().settings().intent, qv::model::RenderingIntent::perceptual);
}

TEST_F(SessionTest, AFilesColourEngineIsMadeAheadFromTheSettingsItHolds)
{
    qv::model::DocumentData data = qv::test::pagedDocumentData(1);
    data.settings.color.intent = qv::model::RenderingIntent::saturation;
    data.settings.color.blackPointCompensation = false;
    const QString path = filePath(QStringLiteral("saturated.qvlay"));
    ASSERT_TRUE(qv::model::saveDocumentFile(data, path));

    const DocumentOpenRead read = Session::readForOpening(path);
    ASSERT_TRUE(read.ok);
    ASSERT_TRUE(read.colorWarmUp.valid());
    // The engine is taken from the read before any session has opened it; the comparisons below
    // show that the opened document gets an equal one.
    const qv::color::ColorEngine ahead = read.colorWarmUp.get().engine;
    EXPECT_EQ(ahead.settings().intent, qv::model::RenderingIntent::saturation);
    EXPECT_FALSE(ahead.settings().blackPointCompensation);

    OpenDocument* document = nullptr;
    ASSERT_TRUE(session->openRead(read, &document).ok);
    const qv::color::ProfileCatalog catalog = session->profileCatalog();
    EXPECT_EQ(catalog.profiles.size(), read.colorWarmUp.get().catalog.profiles.size());
    EXPECT_EQ(document->colorEngine().settingsKey(), ahead.settingsKey());
    EXPECT_EQ(document->colorEngine().hasCmykProfile(), ahead.hasCmykProfile());
}

TEST(DocumentColor, NamedProfilesAreUsedWhereInstalledAndWarnedOfWhereNot)
{
    // The inner block closes the file, and so flushes it, before the folder is scanned.
    const QTemporaryDir folder;
    {
        QFile file(folder.filePath(QStringLiteral("test-cmyk.icc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qv::test::testCmykProfileBytes());
    }
    const qv::color::ProfileCatalog withCmyk = qv::color::ProfileCatalog::scan({ folder.path() });
    ASSERT_EQ(withCmyk.profilesOf(qv::color::Profile::Space::cmyk).size(), 1);
    const qv::color::ProfileCatalog empty;
    const QString suggested = qv::model::ColorSettings().cmykProfile;

    struct Case
    {
        const qv::color::ProfileCatalog* catalog;
        QString rgb;
        QString cmyk;
        // Whether the engine ends up with some CMYK profile, not whether the named one was found:
        // "Missing" with Test CMYK installed gives true.
        bool hasCmyk;
        QString warnings;
    };
    // Names match regardless of case, and an empty name or the model's suggested CMYK profile
    // gives no warning even when nothing matches. Other missing names are warned of, RGB first,
    // with the two sentences joined by a space.
    const Case cases[] = {
        { &withCmyk, QStringLiteral("sRGB IEC61966-2.1"), suggested, true, {} },
        { &withCmyk, QStringLiteral("SRGB iec61966-2.1"), QString(), true, {} },
        { &withCmyk, QString(), QStringLiteral("Test CMYK"), true, {} },
        { &withCmyk, QStringLiteral("Wide RGB"), QStringLiteral("Missing"), true,
            QStringLiteral("The RGB profile \"Wide RGB\" is not installed; sRGB is used. The CMYK profile "
                           "\"Missing\" is not installed; \"Test CMYK\" is used.") },
        { &empty, QString(), suggested, false, {} },
        { &empty, QString(), QStringLiteral("Missing"), false,
            QStringLiteral(
                "The CMYK profile \"Missing\" is not installed and this computer has no CMYK profile.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.rgb + u'|' + c.cmyk).toStdString());
        qv::model::ColorSettings settings;
        settings.rgbProfile = c.rgb;
        settings.cmykProfile = c.cmyk;
        // Starts non-empty to show that the text is replaced even when there is nothing to warn
        // of.
        QString warnings = QStringLiteral("stale");
        const qv::color::ColorEngine engine = makeColorEngine(*c.catalog, settings, &warnings);
        EXPECT_EQ(engine.hasCmykProfile(), c.hasCmyk);
        EXPECT_EQ(warnings, c.warnings);
        // Holds for each case, "Wide RGB" included, since a missing RGB profile falls back to
        // sRGB.
        EXPECT_EQ(engine.settings().rgb.description(), qv::color::Profile::sRGB().description());
    }
}

} // namespace
