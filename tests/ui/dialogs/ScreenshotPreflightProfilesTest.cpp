// The Preflight Profiles dialog as it shows on screen: a user profile open for editing, and a
// built-in profile shown locked.

#include "DialogsFixture.h"

#include "Screenshot.h"

#include "services/preflight/PreflightService.h"
#include "ui/dialogs/settings/PreflightProfilesDialog.h"

#include <QListWidget>

namespace {

// Saves two user profiles in the fixture constructor and then sends each test through shootOn,
// which opens the dialog, picks a profile row by its visible name and compares a grab of the
// window with a stored picture. The saving has to come before the dialog is built, so that its
// list can hold the new profiles. The second test picks a profile the fixture did not save, and it
// shows the locked state.
class ScreenshotPreflightProfiles : public qv::test::DialogTest
{
protected:
    ScreenshotPreflightProfiles()
    {
        // Starting from a copy gives the fields not set below the values of the strict profile.
        // Clearing builtIn makes the copy a user profile.
        qv::services::PreflightProfile press = qv::services::strictPreflightProfile();
        press.name = QStringLiteral("Magazine press");
        press.description = QStringLiteral("Coated stock, 300 ppi, no RGB.");
        press.builtIn = false;
        press.minColorPpi = 300;
        press.maxSpotColors = 2;
        press.rules[qv::services::kTransparencyRule].on = false;
        EXPECT_TRUE(qv::services::PreflightService::saveProfile(press).ok);
        qv::services::PreflightProfile web = qv::services::basicPreflightProfile();
        web.name = QStringLiteral("Screen PDF");
        web.builtIn = false;
        EXPECT_TRUE(qv::services::PreflightService::saveProfile(web).ok);
    }
    void shootOn(const QString& profile, const QString& picture)
    {
        qv::ui::PreflightProfilesDialog dialog(context());
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("preflightProfileList"));
        // The name must match the whole row text. Without a match value(0) is null, and the list
        // is left with no current row.
        list->setCurrentItem(list->findItems(profile, Qt::MatchExactly).value(0));
        ASSERT_TRUE(qv::ui::test::showForScreenshot(&dialog));
        EXPECT_TRUE(qv::ui::test::matchesPicture(qv::ui::test::grabWindow(&dialog), picture));
    }
};

TEST_F(ScreenshotPreflightProfiles, UserProfile)
{
    QV_SCREENSHOT_TEST_ONLY();
    shootOn(QStringLiteral("Magazine press"), QStringLiteral("dialogs-preflight-profiles"));
}

TEST_F(ScreenshotPreflightProfiles, BuiltInProfile)
{
    QV_SCREENSHOT_TEST_ONLY();
    shootOn(QStringLiteral("Print (strict)"), QStringLiteral("dialogs-preflight-profile-built-in"));
}

} // namespace
