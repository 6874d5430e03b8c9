/*
 * Checks two things the start-up code reads: the stored theme preference, and the launch token
 * found in environment variables. The token is followed both ways, from a variable into a
 * command-line option and from an argument list back to the bare token.
 */
#include "ShellEnvironment.h"

#include "services/settings/Preferences.h"
#include "ui/shell/startup/ActivationToken.h"
#include "ui/shell/startup/StartUp.h"

#include <gtest/gtest.h>

namespace {

using qv::test::ScopedVariable;

TEST(StartUp, OnlyTheExactWordLightGivesTheLightLook)
{
    qv::services::Preferences preferences;
    // Kept because the loop overwrites the stored theme; the last line of the test writes it back.
    const QString stored = preferences.theme();
    for (const auto& [value, light] : { std::pair { "light", true }, std::pair { "Light", false },
             std::pair { "dark", false }, std::pair { "", false } }) {
        preferences.setValue(QStringLiteral("appearance/theme"), QLatin1String(value));
        // storedLookIsLight() is not handed this object, so the value is written out before it is
        // asked.
        preferences.sync();
        EXPECT_EQ(qv::ui::storedLookIsLight(), light) << value;
    }
    preferences.remove(QStringLiteral("appearance/theme"));
    EXPECT_FALSE(qv::ui::storedLookIsLight());
    preferences.setTheme(stored);
}

TEST(StartUp, TheLaunchTokenTravelsAsAnOptionNobodyOpens)
{
    const ScopedVariable wayland("XDG_ACTIVATION_TOKEN", "wl-token_1");
    const ScopedVariable x11("DESKTOP_STARTUP_ID", "host;1;0;app_TIME4242");
    EXPECT_EQ(qv::ui::activationTokenArgument(), QStringLiteral("--activation-token=wl-token_1"));
    // While both variables were set the first one won; with it cleared the second is used.
    wayland.set({});
    const QString option = qv::ui::activationTokenArgument();
    EXPECT_EQ(option, QStringLiteral("--activation-token=host;1;0;app_TIME4242"));
    EXPECT_EQ(qv::ui::activationTokenIn({ QStringLiteral("/prog"), QStringLiteral("/a.qvlay"), option }),
        QStringLiteral("host;1;0;app_TIME4242"));

    // Only plain tokens pass: no spaces or control characters, nothing endless; the program path
    // is never one.
    for (const QByteArray& odd : { QByteArray("two words"), QByteArray("tab\there"), QByteArray(600, 'x') }) {
        // The other variable is still cleared, so this value decides the result.
        x11.set(odd);
        EXPECT_TRUE(qv::ui::activationTokenArgument().isEmpty()) << odd.left(20).constData();
        EXPECT_TRUE(qv::ui::activationTokenIn(
            { QStringLiteral("/prog"), QStringLiteral("--activation-token=") + QString::fromLatin1(odd) })
                .isEmpty());
    }
    // The option is in the program path's place, so it is skipped despite its form.
    EXPECT_TRUE(qv::ui::activationTokenIn({ QStringLiteral("--activation-token=t") }).isEmpty());
}

} // namespace
