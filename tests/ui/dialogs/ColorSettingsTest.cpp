// Color Settings on a real document through its opener and the run-dialog hook, over profile
// folders of the test's own: the lists, the warning line, what OK writes, and the dialog opening
// while the installed profiles are still being scanned.

#include "DialogsFixture.h"

#include "ColorTestSupport.h"
#include "Screenshot.h"

#include "ui/dialogs/document/ColorSettingsDialog.h"
#include "ui/dialogs/registry/DialogRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <lcms2.h>

namespace {

using qv::test::DialogTest;

/// An sRGB profile described as `description`.
QByteArray rgbProfileBytes(const char* description)
{
    // Only the description differs between the profiles made here; the color data is that of
    // lcms2's built-in sRGB.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    // The tag holds its own copy once written, so the text can be freed before the profile is
    // saved.
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only reports the size; the second fills a buffer of
    // exactly that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

/// The profile folders the session scans: the data home of the settings folder and, in place of
/// the system's, an empty folder of the test's own.
class ColorSettingsTest : public DialogTest
{
protected:
    // The initializers read the variable before the body replaces it. The flag is needed beside
    // the value because qgetenv returns an empty array both for an unset variable and for an empty
    // one.
    ColorSettingsTest()
        : m_savedDataDirs(qgetenv("XDG_DATA_DIRS"))
        , m_hadDataDirs(qEnvironmentVariableIsSet("XDG_DATA_DIRS"))
    {
        // The tests compare whole lists, so a profile installed on the machine would make them
        // fail.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_systemData.path()));
        qv::ui::registerDocumentDialogs(*shell, context());
    }
    ~ColorSettingsTest() override
    {
        // The members of this class are destroyed before the base destructor runs. Without this
        // reset the Session would outlive the temporary folder it was pointed at, and would still
        // be there while the variable changes back.
        shell.reset();
        if (m_hadDataDirs)
            qputenv("XDG_DATA_DIRS", m_savedDataDirs);
        else
            qunsetenv("XDG_DATA_DIRS");
    }
    // Call it before the catalogue is scanned, so before documentWith(). A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void install(const QString& fileName, const QByteArray& bytes)
    {
        const QDir icc(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/color/icc"));
        ASSERT_TRUE(icc.mkpath(QStringLiteral(".")));
        QFile file(icc.filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope, which leaves a complete
        // profile on disk for the scan.
        file.write(bytes);
    }
    /// A new document storing `color`, the catalogue scanned.
    qv::model::Document* documentWith(const qv::model::ColorSettings& color)
    {
        qv::model::Document* document = newDocument()->document();
        // The settings are copied and written back whole, so everything but the color part keeps
        // its value.
        qv::model::DocumentSettings settings = document->data()->settings;
        settings.color = color;
        EXPECT_TRUE(document->setDocumentSettings(settings));
        // Called for its effect alone: a dialog opened after this has its lists from the start.
        session()->profileCatalog();
        return document;
    }
    static QStringList items(QDialog* dialog, const char* name)
    {
        const auto* combo = dialog->findChild<QComboBox*>(QLatin1String(name));
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
    static QString warning(QDialog* dialog)
    {
        // A dialog run through the hook is never shown, so isVisible() would be false for every
        // child. isHidden() tells whether the label itself was hidden.
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("colorWarning"));
        return label->isHidden() ? QString() : label->text();
    }

private:
    QTemporaryDir m_systemData;
    QByteArray m_savedDataDirs;
    bool m_hadDataDirs = false;
};

const char* const kMissingCmykLine = "The CMYK profile \"Missing CMYK\" is not installed on this computer: another one "
                                     "is used until it is, or until you choose one from the list.";

TEST_F(ColorSettingsTest, AMissingProfileIsListedAndWarnedOfUntilAnInstalledOneIsChosen)
{
    install(QStringLiteral("cmyk.icc"), qv::test::testCmykProfileBytes());
    install(QStringLiteral("srgb-copy.icc"), rgbProfileBytes("SRGB iec61966-2.1"));
    install(QStringLiteral("wide.icc"), rgbProfileBytes("Wide Test RGB"));
    qv::model::ColorSettings stored;
    stored.cmykProfile = QStringLiteral("Missing CMYK");
    qv::model::Document* document = documentWith(stored);
    // Read after the setup, so that only steps recorded by the dialog can make a difference.
    const QStringList undo = document->undoLabels();

    runDialog(QStringLiteral("colorSettings"), [&](QDialog* dialog) {
        EXPECT_EQ(items(dialog, "colorRgbProfile"),
            QStringList({ QStringLiteral("sRGB IEC61966-2.1"), QStringLiteral("Wide Test RGB") }))
            << "a description differing in letter case only is listed once";
        EXPECT_EQ(items(dialog, "colorCmykProfile"),
            QStringList({ QStringLiteral("Test CMYK"), QStringLiteral("Missing CMYK (not installed)") }));
        auto* cmyk = dialog->findChild<QComboBox*>(QStringLiteral("colorCmykProfile"));
        // The stored profile stays the current entry although it is not installed; the installed
        // one at index 0 is not chosen in its place.
        EXPECT_EQ(cmyk->currentIndex(), 1);
        EXPECT_EQ(warning(dialog), QLatin1String(kMissingCmykLine));
        cmyk->setCurrentIndex(0);
        EXPECT_EQ(warning(dialog), QString());
        // Going back to the stored entry leaves the dialog with the settings it opened with, which
        // the check for an unchanged undo list after OK relies on.
        cmyk->setCurrentIndex(1);
        EXPECT_EQ(warning(dialog), QLatin1String(kMissingCmykLine));
    });
    EXPECT_EQ(document->undoLabels(), undo) << "an untouched OK writes nothing";

    runDialog(QStringLiteral("colorSettings"), [&](QDialog* dialog) {
        // Index 0 is the perceptual intent, and index 1 of the RGB list is "Wide Test RGB". The
        // CMYK list is left alone on its missing entry.
        dialog->findChild<QComboBox*>(QStringLiteral("colorIntent"))->setCurrentIndex(0);
        dialog->findChild<QComboBox*>(QStringLiteral("colorRgbProfile"))->setCurrentIndex(1);
    });
    // Starting from the stored settings makes the comparison cover the untouched fields too. The
    // CMYK name must come back as "Missing CMYK", without the "(not installed)" that the list
    // adds.
    qv::model::ColorSettings expected = stored;
    expected.intent = qv::model::RenderingIntent::perceptual;
    expected.rgbProfile = QStringLiteral("Wide Test RGB");
    EXPECT_EQ(document->data()->settings.color, expected) << "the missing CMYK name is kept";
    // Two changed fields make one undo step.
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Color Settings") });
}

TEST_F(ColorSettingsTest, WithoutAnyCmykProfileThatIsWhatTheWarningSays)
{
    // The CMYK name keeps its default, which no installed profile matches, so it is the list's
    // only entry.
    qv::model::ColorSettings stored;
    stored.rgbProfile = QStringLiteral("Wide RGB");
    documentWith(stored);
    runDialog(QStringLiteral("colorSettings"), [&](QDialog* dialog) {
        EXPECT_EQ(items(dialog, "colorCmykProfile"),
            QStringList { QStringLiteral("U.S. Web Coated (SWOP) v2 (not installed)") });
        // Both profiles are missing, so the label holds two lines, CMYK first. With no CMYK
        // profile at all the first line does not promise another one in its place.
        EXPECT_EQ(warning(dialog),
            QStringLiteral("No CMYK profile is installed on this computer: CMYK colors are shown approximately, and "
                           "files that need a CMYK output profile (PDF/X) cannot be exported.\n"
                           "The RGB profile \"Wide RGB\" is not installed on this computer: sRGB is used instead."));
    }, true);
}

TEST_F(ColorSettingsTest, TheDialogOpensWhileProfilesAreScannedAndFillsItsListsWhenTheyArrive)
{
    install(QStringLiteral("cmyk.icc"), qv::test::testCmykProfileBytes());
    // documentWith() would finish the scan here, and the state under test would be gone.
    qv::model::Document* document = newDocument()->document();
    if (session()->isProfileCatalogReady())
        GTEST_SKIP() << "the profiles were scanned before the dialog could open";
    const QStringList undo = document->undoLabels();
    // Built directly rather than through runDialog(), because it has to stay open while the test
    // waits for the scan.
    qv::ui::ColorSettingsDialog dialog(context());
    auto* cmyk = dialog.findChild<QComboBox*>(QStringLiteral("colorCmykProfile"));
    EXPECT_FALSE(dialog.hasProfileLists());
    EXPECT_FALSE(cmyk->isEnabled());
    EXPECT_EQ(dialog.settings(), document->data()->settings.color) << "the stored profiles stand meanwhile";

    QSignalSpy ready(session(), &qv::services::Session::profileCatalogReady);
    // wait() runs the event loop, which lets the result reach the open dialog, and gives up after
    // its default timeout.
    ASSERT_TRUE(ready.wait());
    EXPECT_TRUE(dialog.hasProfileLists());
    EXPECT_TRUE(cmyk->isEnabled());
    EXPECT_EQ(items(&dialog, "colorCmykProfile"),
        QStringList({ QStringLiteral("Test CMYK"), QStringLiteral("U.S. Web Coated (SWOP) v2 (not installed)") }));
    qv::test::pressOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Filling the lists late must not count as an edit, even though the stored CMYK profile turns
    // out not to be installed.
    EXPECT_EQ(document->undoLabels(), undo);
}

/// Color Settings as it shows on screen, over the test's own profiles, with a missing CMYK profile.
using ScreenshotColorSettings = ColorSettingsTest;

TEST_F(ScreenshotColorSettings, AMissingCmykProfile)
{
    QV_SCREENSHOT_TEST_ONLY();
    // Both profiles have to be in place before documentWith() scans the folders.
    install(QStringLiteral("cmyk.icc"), qv::test::testCmykProfileBytes());
    install(QStringLiteral("wide.icc"), rgbProfileBytes("Wide Test RGB"));
    qv::model::ColorSettings stored;
    stored.cmykProfile = QStringLiteral("Missing CMYK");
    documentWith(stored);
    qv::ui::ColorSettingsDialog dialog(context());
    ASSERT_TRUE(qv::ui::test::showForScreenshot(&dialog));
    EXPECT_TRUE(
        qv::ui::test::matchesPicture(qv::ui::test::grabWindow(&dialog), QStringLiteral("dialogs-color-settings")));
}

} // namespace
