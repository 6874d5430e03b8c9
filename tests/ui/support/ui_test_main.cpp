// Shared main of the desktop tests: a QApplication on the offscreen platform (the screenshot
// tests run the same program on xcb under Xvfb), hermetic settings, pinned fonts, the dark look.

#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// Environment that would make the look depend on the machine running the tests.
constexpr const char* kMachineVariables[] = { "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION" };

/// A temporary folder whose name holds a space, brackets and both quotes: everything below it
/// (the theme's style images above all) must cope with such a TMPDIR.
const QString kAwkwardTempName = QStringLiteral("ui tmp [1] (\"q\") 'a'");

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : kMachineVariables)
        qunsetenv(name);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("FONTCONFIG_FILE", QV_UI_FONTCONFIG_FILE);

    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(kAwkwardTempName))
        return EXIT_FAILURE;
    const QString awkwardTemp = root.path() + QLatin1Char('/') + kAwkwardTempName;
    qputenv("TMPDIR", QFile::encodeName(awkwardTemp));
    const QString settings = awkwardTemp + QStringLiteral("/settings");
    if (!QDir().mkpath(settings))
        return EXIT_FAILURE;
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings));

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qv::ui::Theme::apply(&app, false);
    return RUN_ALL_TESTS();
}
