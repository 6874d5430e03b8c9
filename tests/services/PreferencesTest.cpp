/*
 * Runs the typed preferences, the plain keys, the recent lists and the workspaces against a real
 * settings.ini in a scratch folder. Each test drives a Preferences object, then checks what its
 * getters return, which signals it sent and in what order, and in several cases what reached the
 * file. The fixture feeds the signals into one log that a test empties with take(), so a check
 * covers what happened since the last take(). A table of key cases drives the tests of the typed
 * keys, so one loop can handle booleans, numbers, texts, colours and enumerations alike.
 */
#include "ServicesFixture.h"

#include "services/settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qv::services;
using qv::core::Unit;
using qv::model::DisplayQuality;

/// A Preferences object on a fresh settings folder, its signals written to a log as
/// "changed:KEY" and the group signal's name.
class PreferencesTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so prefs and log are ready when the connections
    // are made. Nothing is logged from the construction of prefs itself.
    PreferencesTest() { record(); }

    void record()
    {
        Preferences* p = &prefs;
        // The "changed:" prefix keeps a key's line apart from a group's line, so the log shows
        // both signals of one change and their order.
        QObject::connect(
            p, &Preferences::changed, [this](const QString& key) { log.add(u"changed:" + key); });
        // Member function pointers of one signature let a single loop connect the argument-free
        // signals. A group signal added to Preferences has to be listed here, or the log stays
        // silent about it.
        const std::pair<void (Preferences::*)(), const char*> groups[] = {
            { &Preferences::unitsChanged, "unitsChanged" },
            { &Preferences::guidesAndGridChanged, "guidesAndGridChanged" },
            { &Preferences::typeChanged, "typeChanged" },
            { &Preferences::compositionChanged, "compositionChanged" },
            { &Preferences::displayChanged, "displayChanged" },
            { &Preferences::spellingChanged, "spellingChanged" },
            { &Preferences::autosaveChanged, "autosaveChanged" },
            { &Preferences::colorChanged, "colorChanged" },
            { &Preferences::themeChanged, "themeChanged" },
            { &Preferences::recentFilesChanged, "recentFilesChanged" },
            { &Preferences::recentFontsChanged, "recentFontsChanged" },
            { &Preferences::workspacesChanged, "workspacesChanged" },
        };
        for (const auto& [signal, name] : groups) {
            // The lambda runs long after this loop has ended, so it takes its own copy of the name
            // rather than referring to the loop's bindings.
            const QString line = QLatin1String(name);
            QObject::connect(p, signal, [this, line] { log.add(line); });
        }
    }

    /// What the store holds under `key`, read past the Preferences object.
    QVariant stored(const QString& key)
    {
        // QSettings may hold writes back, so they are flushed before a second reader opens the
        // file. A key without an entry comes back as an invalid QVariant, which is how the tests
        // tell "not written" from "written with the default".
        prefs.sync();
        return QSettings(folder.path() + u"/settings.ini", QSettings::IniFormat).value(key);
    }

    /// An empty file at `name` in the scratch folder; its path.
    QString touch(const QString& name)
    {
        const QString path = folder.scratch(name);
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement. The recent files tests need real files because recentFiles() leaves out
        // paths that don't exist.
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    // Must stay declared before prefs: members are built in this order, and the folder decides
    // where a Preferences object finds its settings. Destruction runs the other way, so prefs is
    // gone before its folder.
    qv::test::SettingsFolder folder;
    Preferences prefs;
    // take() hands over the lines gathered so far and empties the log; a second take() with no
    // change between gives an empty list.
    qv::test::SignalLog log;
};

/// One typed key: its name, group signal, default and another value, reached through its getter
/// and setter; values as variants (enumerations as their numbers).
struct KeyCase
{
    const char* key;
    const char* group;
    // The getter and setter are wrapped as std::function over QVariant so that keys of different
    // types fit in one list.
    std::function<QVariant(const Preferences&)> get;
    std::function<void(Preferences&, const QVariant&)> set;
    QVariant fallback;
    // Has to differ from the default, because setting it must count as a change that is stored and
    // announced.
    QVariant other;
};

// Turns an enumeration into its int, so Unit::mm compares as a plain number and no comparison
// depends on how QVariant treats the enumeration's own type.
template<typename T> QVariant asVariant(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return QVariant::fromValue(value);
}

// T is deduced from the getter and from both values, and they must agree: a key that returns
// double needs 4.0, not 4, and a text needs a QString, not a bare literal. Arg is separate because
// a setter may take its value by reference while the getter returns it by value.
template<typename T, typename Arg>
KeyCase keyCase(const char* key, const char* group, T (Preferences::*get)() const,
    void (Preferences::*set)(Arg), const T& fallback, const T& other)
{
    return { key, group, [get](const Preferences& p) { return asVariant((p.*get)()); },
        [set](Preferences& p, const QVariant& v) {
            // Reverses asVariant(): an enumeration travels as its number and is cast back here,
            // while other types are taken out of the variant directly.
            if constexpr (std::is_enum_v<T>)
                (p.*set)(T(v.toInt()));
            else
                (p.*set)(v.value<T>());
        },
        asVariant(fallback), asVariant(other) };
}

/// Every typed key of the preferences.
QList<KeyCase> keyCases()
{
    using P = Preferences;
    // One second value serves the colour keys, since it equals none of their defaults.
    const QColor red(200, 0, 0);
    return {
        keyCase("appearance/theme", "themeChanged", &P::theme, &P::setTheme, QStringLiteral("dark"),
            QStringLiteral("light")),
        keyCase("color/blackOverprints", "colorChanged", &P::blackOverprints, &P::setBlackOverprints, true,
            false),
        keyCase("composition/hjViolations", "compositionChanged", &P::highlightHjViolations,
            &P::setHighlightHjViolations, false, true),
        keyCase("composition/keepViolations", "compositionChanged", &P::highlightKeepViolations,
            &P::setHighlightKeepViolations, false, true),
        keyCase("composition/overset", "compositionChanged", &P::highlightOverset, &P::setHighlightOverset,
            true, false),
        keyCase("composition/substitutedFonts", "compositionChanged", &P::highlightSubstitutedFonts,
            &P::setHighlightSubstitutedFonts, true, false),
        keyCase("dictionary/dynamic", "spellingChanged", &P::dynamicSpelling, &P::setDynamicSpelling, false,
            true),
        keyCase("dictionary/language", "spellingChanged", &P::dictionaryLanguage, &P::setDictionaryLanguage,
            QStringLiteral("en-US"), QStringLiteral("en-GB")),
        keyCase("display/antialiasing", "displayChanged", &P::antialiasing, &P::setAntialiasing, true, false),
        keyCase("display/performance", "displayChanged", &P::displayPerformance, &P::setDisplayPerformance,
            DisplayQuality::typical, DisplayQuality::high),
        keyCase("display/preserveObjectLevel", "displayChanged", &P::preserveObjectLevel,
            &P::setPreserveObjectLevel, true, false),
        keyCase(
            "files/autosaveMinutes", "autosaveChanged", &P::autosaveMinutes, &P::setAutosaveMinutes, 2, 0),
        keyCase(
            "files/recentLimit", "recentFilesChanged", &P::recentFilesLimit, &P::setRecentFilesLimit, 20, 5),
        keyCase("grid/baseline", "guidesAndGridChanged", &P::baselineGridColor, &P::setBaselineGridColor,
            QColor(79, 153, 255), red),
        keyCase("grid/document", "guidesAndGridChanged", &P::documentGridColor, &P::setDocumentGridColor,
            QColor(153, 153, 153), red),
        keyCase("guides/bleed", "guidesAndGridChanged", &P::bleedGuideColor, &P::setBleedGuideColor,
            QColor(255, 51, 51), red),
        keyCase("guides/column", "guidesAndGridChanged", &P::columnGuideColor, &P::setColumnGuideColor,
            QColor(153, 51, 255), red),
        keyCase("guides/inBack", "guidesAndGridChanged", &P::guidesInBack, &P::setGuidesInBack, false, true),
        keyCase("guides/margin", "guidesAndGridChanged", &P::marginGuideColor, &P::setMarginGuideColor,
            QColor(255, 79, 255), red),
        keyCase("guides/ruler", "guidesAndGridChanged", &P::rulerGuideColor, &P::setRulerGuideColor,
            QColor(79, 255, 255), red),
        keyCase("guides/slug", "guidesAndGridChanged", &P::slugGuideColor, &P::setSlugGuideColor,
            QColor(79, 153, 255), red),
        keyCase("guides/smart", "guidesAndGridChanged", &P::smartGuideColor, &P::setSmartGuideColor,
            QColor(79, 255, 79), red),
        keyCase(
            "guides/snapDistance", "guidesAndGridChanged", &P::snapDistance, &P::setSnapDistance, 4.0, 6.5),
        keyCase("increments/baselineShift", "unitsChanged", &P::baselineShiftIncrement,
            &P::setBaselineShiftIncrement, 2.0, 0.5),
        keyCase("increments/cursorKey", "unitsChanged", &P::cursorKeyIncrement, &P::setCursorKeyIncrement,
            1.0, 0.25),
        keyCase("increments/kerning", "unitsChanged", &P::kerningIncrement, &P::setKerningIncrement, 20, 10),
        keyCase("increments/sizeLeading", "unitsChanged", &P::sizeLeadingIncrement,
            &P::setSizeLeadingIncrement, 2.0, 1.0),
        keyCase("type/defaultFamily", "typeChanged", &P::defaultFontFamily, &P::setDefaultFontFamily,
            QStringLiteral("Arial"), QStringLiteral("DejaVu Serif")),
        keyCase("type/defaultSize", "typeChanged", &P::defaultFontSize, &P::setDefaultFontSize, 12.0, 10.5),
        keyCase("type/defaultStyle", "typeChanged", &P::defaultFontStyle, &P::setDefaultFontStyle,
            QStringLiteral("Regular"), QStringLiteral("Bold")),
        keyCase("type/hiddenCharacters", "typeChanged", &P::showHiddenCharacters, &P::setShowHiddenCharacters,
            false, true),
        keyCase("type/smartQuotes", "typeChanged", &P::smartQuotes, &P::setSmartQuotes, true, false),
        keyCase("units/horizontal", "unitsChanged", &P::horizontalUnits, &P::setHorizontalUnits, Unit::mm,
            Unit::pica),
        keyCase("units/stroke", "unitsChanged", &P::strokeUnits, &P::setStrokeUnits, Unit::pt, Unit::mm),
        keyCase(
            "units/textSize", "unitsChanged", &P::textSizeUnits, &P::setTextSizeUnits, Unit::pt, Unit::px),
        keyCase(
            "units/vertical", "unitsChanged", &P::verticalUnits, &P::setVerticalUnits, Unit::mm, Unit::in),
    };
}

// The key must be in the list, as the search result is dereferenced without a check. The reference
// points into `cases`, so the list has to outlive it.
const KeyCase& keyCaseNamed(const QList<KeyCase>& cases, const char* key)
{
    // Compares the characters; == on two const char* would compare addresses.
    return *std::find_if(
        cases.begin(), cases.end(), [&](const KeyCase& c) { return qstrcmp(c.key, key) == 0; });
}

// Takes each key through the same steps on one shared object: read the default, set the default,
// set another value, set that value again. Only the third step may write or announce anything.
// Every key is left at its other value, so the keys must not influence one another.
TEST_F(PreferencesTest, EachKeyReadsItsDefaultWritesNothingAtItAndAnnouncesItsGroup)
{
    const QList<KeyCase> cases = keyCases();
    // A key added to or dropped from the table needs this number changed with it.
    ASSERT_EQ(cases.size(), 36);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        EXPECT_EQ(c.get(prefs), c.fallback);
        // The default asked for by name is the one a missing entry reads as.
        const QVariant builtIn = Preferences::defaultValue(key);
        // defaultValue() may hold the enumeration itself while the table holds its number, so such
        // a value is converted before the comparison.
        const bool enumeration = builtIn.metaType().flags().testFlag(QMetaType::IsEnumeration);
        EXPECT_EQ(enumeration ? QVariant(builtIn.toInt()) : builtIn, c.fallback);
        c.set(prefs, c.fallback);
        EXPECT_FALSE(stored(key).isValid()) << "a setter at the default writes nothing";
        EXPECT_EQ(log.take(), QStringList());
        c.set(prefs, c.other);
        EXPECT_EQ(c.get(prefs), c.other);
        EXPECT_TRUE(stored(key).isValid());
        // The key's own signal comes first, then the group's, each once.
        EXPECT_EQ(log.take(), QStringList({ u"changed:" + key, QLatin1String(c.group) }));
        c.set(prefs, c.other);
        EXPECT_EQ(log.take(), QStringList());
    }
    EXPECT_FALSE(Preferences::defaultValue(QStringLiteral("files/recent")).isValid()) << "a list has no typed default";
}

// Writes raw text through the untyped setValue() and reads it through the typed getter, as if the
// file had been edited by hand.
TEST_F(PreferencesTest, StoredTextsReadByTheirTypeAndUnreadableOnesAsTheDefault)
{
    const QList<KeyCase> cases = keyCases();
    struct Case
    {
        const char* key;
        QString text;
        // An enumeration is given as its number, to match what the case's getter returns.
        QVariant expected;
    };
    const Case stored[] = {
        { "type/hiddenCharacters", QStringLiteral("TRUE "), true },
        { "type/hiddenCharacters", QStringLiteral("1"), true },
        { "type/hiddenCharacters", QStringLiteral("yes"), false },
        { "type/smartQuotes", QStringLiteral("yes"), true },
        { "type/smartQuotes", QStringLiteral(" False"), false },
        { "type/smartQuotes", QStringLiteral("0"), false },
        { "units/horizontal", QStringLiteral("Pt"), int(Unit::mm) },
        { "units/horizontal", QStringLiteral(" pt"), int(Unit::mm) },
        { "units/horizontal", QStringLiteral("pica"), int(Unit::pica) },
        { "units/horizontal", QStringLiteral("px"), int(Unit::px) },
        { "guides/bleed", QStringLiteral("#12345"), QColor(255, 51, 51) },
        { "guides/bleed", QStringLiteral("red"), QColor(255, 0, 0) },
        { "guides/bleed", QStringLiteral("#0a141e"), QColor(10, 20, 30) },
        { "display/performance", QStringLiteral("High"), int(DisplayQuality::typical) },
        { "display/performance", QStringLiteral("fast"), int(DisplayQuality::fast) },
        { "files/autosaveMinutes", QStringLiteral("5"), 5 },
        { "files/autosaveMinutes", QStringLiteral("five"), 2 },
        { "guides/snapDistance", QStringLiteral("2.5"), 2.5 },
        { "guides/snapDistance", QStringLiteral("far"), 4.0 },
        { "guides/snapDistance", QStringLiteral("nan"), 4.0 },
        { "guides/snapDistance", QStringLiteral("inf"), 4.0 },
        { "appearance/theme", QString(), QString() },
    };
    for (const Case& c : stored) {
        SCOPED_TRACE(QStringLiteral("%1 = \"%2\"").arg(QLatin1String(c.key), c.text).toStdString());
        // Each row overwrites the one before it for the same key, so the order of the rows doesn't
        // matter.
        prefs.setValue(QLatin1String(c.key), c.text);
        EXPECT_EQ(keyCaseNamed(cases, c.key).get(prefs), c.expected);
    }
}

TEST_F(PreferencesTest, AColourIsStoredByItsNameWithoutAlpha)
{
    prefs.setBaselineGridColor(QColor(10, 20, 30, 128));
    // 10, 20 and 30 are 0a, 14 and 1e in hexadecimal. The alpha of 128 isn't written, so the
    // colour reads back opaque.
    EXPECT_EQ(stored(QStringLiteral("grid/baseline")).toString(), QStringLiteral("#0a141e"));
    EXPECT_EQ(prefs.baselineGridColor(), QColor(10, 20, 30));
}

TEST_F(PreferencesTest, PlainValuesAreWrittenAndRemovedOnlyWhenThatChangesThem)
{
    const QString key = QStringLiteral("export/folder");
    // The fallback is returned but not stored, so the remove() that follows finds nothing to
    // remove and stays silent.
    EXPECT_EQ(prefs.value(key, 7), QVariant(7));
    prefs.remove(key);
    prefs.setValue(key, QStringLiteral("/out"));
    prefs.setValue(key, QStringLiteral("/out"));
    EXPECT_EQ(prefs.value(key), QVariant(QStringLiteral("/out")));
    prefs.remove(key);
    prefs.remove(key);
    // Five calls that could write leave two lines: the first setValue() and the first remove()
    // after it. A plain key like this one has no group signal.
    EXPECT_EQ(log.take(), QStringList({ u"changed:" + key, u"changed:" + key }));
    EXPECT_FALSE(prefs.value(key).isValid());
}

TEST_F(PreferencesTest, AKeyOfTheGroupGeneralReadsBackAtTheNextStart)
{
    // The settings file names a group "general" in any case "%General", read back as "General".
    prefs.setValue(QStringLiteral("general/undoLevels"), 42);
    // The file is copied below, so the value must be on disk by now.
    ASSERT_TRUE(prefs.sync());
    // QSettings objects in one process share their data for the same file. A copy under another
    // path makes the new object parse the key from the file's text.
    const QString next = folder.scratch(QStringLiteral("next-start"));
    ASSERT_TRUE(QDir().mkpath(next));
    ASSERT_TRUE(QFile::copy(QDir(folder.path()).filePath(QStringLiteral("settings.ini")),
        QDir(next).filePath(QStringLiteral("settings.ini"))));
    // Points the next Preferences object at the copy, so this must come before it is constructed.
    qv::test::SettingsFolder::setVariable(next.toUtf8());
    EXPECT_EQ(Preferences().value(QStringLiteral("general/undoLevels")).toInt(), 42);
}

TEST_F(PreferencesTest, RecentFilesAreKeptExactlyOnceNewestFirstWithinTheLimit)
{
    const QString upper = touch(QStringLiteral("A.qvlay"));
    // Needs a file system that tells case apart; otherwise both names would mean a single file.
    const QString lower = touch(QStringLiteral("a.qvlay"));
    const QString other = touch(QStringLiteral("other.qvlay"));
    const QString gone = folder.scratch(QStringLiteral("gone.qvlay"));
    prefs.setValue(QStringLiteral("files/recent"), QStringList { gone, upper, other });
    // Drops the line that the direct setValue() logged, so the check below sees just the two
    // additions.
    log.take();

    // A spelling that differs only in case is another file here; a path through ".." is the same one.
    prefs.addRecentFile(lower);
    prefs.addRecentFile(folder.scratch(QStringLiteral("x/../other.qvlay")));
    // `gone` is still in the stored list but isn't returned. `other` was last and moves to the
    // front, ahead of `lower`, instead of appearing twice.
    EXPECT_EQ(prefs.recentFiles(), QStringList({ other, lower, upper }));
    EXPECT_EQ(log.take(),
        QStringList({ QStringLiteral("changed:files/recent"), QStringLiteral("recentFilesChanged"),
            QStringLiteral("changed:files/recent"), QStringLiteral("recentFilesChanged") }));

    // Even with a limit of 0, the file added last is kept.
    prefs.setRecentFilesLimit(0);
    prefs.addRecentFile(upper);
    EXPECT_EQ(prefs.recentFiles(), QStringList({ upper }));

    // Removing keeps missing files and announces only a shorter list.
    prefs.setValue(QStringLiteral("files/recent"), QStringList { gone, upper });
    log.take();
    prefs.removeRecentFile(other);
    EXPECT_EQ(log.take(), QStringList());
    prefs.removeRecentFile(upper);
    // Shows that removal works on the stored list, not on the filtered one that recentFiles()
    // returns; otherwise `gone` would have been lost too.
    EXPECT_EQ(stored(QStringLiteral("files/recent")).toStringList(), QStringList({ gone }));
    prefs.clearRecentFiles();
    prefs.clearRecentFiles();
    // The first pair comes from removing `upper`, the second from the first clear. Clearing an
    // empty list announces nothing.
    EXPECT_EQ(log.take(),
        QStringList({ QStringLiteral("changed:files/recent"), QStringLiteral("recentFilesChanged"),
            QStringLiteral("changed:files/recent"), QStringLiteral("recentFilesChanged") }));
    EXPECT_TRUE(prefs.recentFiles().isEmpty());
}

TEST_F(PreferencesTest, ReadingRecentFilesDropsEmptyMissingAndRepeatedEntriesButLeavesTheStore)
{
    const QString kept = touch(QStringLiteral("kept.qvlay"));
    const QStringList list { QString(), folder.scratch(QStringLiteral("deleted.qvlay")), kept, kept };
    prefs.setValue(QStringLiteral("files/recent"), list);
    EXPECT_EQ(prefs.recentFiles(), QStringList({ kept }));
    // The filter applies to the returned list alone: all four entries, the repeated one included,
    // are still stored.
    EXPECT_EQ(stored(QStringLiteral("files/recent")).toStringList(), list);
}

TEST_F(PreferencesTest, RecentFontsMoveToTheFrontAndTheEleventhPushesOutTheOldest)
{
    // Adds Font 0 to Font 10, one more than the list holds, so Font 0 drops out and Font 10 is in
    // front.
    for (int i = 0; i < 11; ++i)
        prefs.addRecentFont(QStringLiteral("Font %1").arg(i));
    QStringList fonts = prefs.recentFonts();
    ASSERT_EQ(fonts.size(), 10);
    EXPECT_EQ(fonts.first(), QStringLiteral("Font 10"));
    EXPECT_FALSE(fonts.contains(QStringLiteral("Font 0")));
    log.take();
    // This font is already first, so the list doesn't change and no signal is sent.
    prefs.addRecentFont(QStringLiteral("Font 10"));
    EXPECT_EQ(log.take(), QStringList());
    prefs.addRecentFont(QStringLiteral("Font 5"));
    EXPECT_EQ(log.take(),
        QStringList({ QStringLiteral("changed:type/recentFonts"), QStringLiteral("recentFontsChanged") }));
    fonts = prefs.recentFonts();
    EXPECT_EQ(fonts.size(), 10);
    EXPECT_EQ(fonts.mid(0, 2), QStringList({ QStringLiteral("Font 5"), QStringLiteral("Font 10") }));
    // The font is moved, not copied: its old place is gone, and the list still has ten entries.
    EXPECT_EQ(fonts.count(QStringLiteral("Font 5")), 1);
}

TEST_F(PreferencesTest, WorkspacesAreStoredUnderTheirNamesInHexadecimal)
{
    // The letters M, a, i, n are 4d, 61, 69, 6e. In this form a slash in a name can't open a
    // subgroup in the settings, and names that differ in case get different keys.
    EXPECT_EQ(Preferences::workspaceKey(QStringLiteral("Main")), QStringLiteral("workspaces/4d61696e"));
    const QString accented = QStringLiteral("Mise en page \u00e9t\u00e9");
    // The length is given because the leading zero byte would otherwise end the text at once: two
    // control bytes, five letters and ff make 8. The state must survive as binary data.
    const QByteArray state("\x00\x01state\xff", 8);
    prefs.saveWorkspace(accented, state);
    prefs.saveWorkspace(QStringLiteral("main"), "m");
    prefs.saveWorkspace(QStringLiteral("Zeta"), "z");
    prefs.saveWorkspace(QString(), "nothing");
    // The names are sorted without regard to case: by character code, "Mise" would come before
    // "main". The state saved under an empty name isn't listed.
    EXPECT_EQ(
        prefs.workspaceNames(), QStringList({ QStringLiteral("main"), accented, QStringLiteral("Zeta") }));
    EXPECT_EQ(prefs.workspaceState(accented), state);
    // States are stored as Base64 text; the single byte "m" becomes "bQ==".
    EXPECT_EQ(stored(Preferences::workspaceKey(QStringLiteral("main"))).toString(), QStringLiteral("bQ=="));
    log.take();
    prefs.saveWorkspace(accented, state);
    EXPECT_EQ(log.take(), QStringList());

    prefs.setCurrentWorkspace(accented);
    prefs.setCurrentWorkspace(accented);
    EXPECT_EQ(log.take(),
        QStringList({ QStringLiteral("changed:workspace/current"), QStringLiteral("workspacesChanged") }));
    prefs.removeWorkspace(accented);
    // Removing the current workspace also leaves currentWorkspace() empty, yet no
    // "changed:workspace/current" is logged. A listener that follows the current workspace has to
    // react to workspacesChanged.
    EXPECT_EQ(log.take(),
        QStringList(
            { u"changed:" + Preferences::workspaceKey(accented), QStringLiteral("workspacesChanged") }));
    EXPECT_TRUE(prefs.currentWorkspace().isEmpty());
    EXPECT_TRUE(prefs.workspaceState(accented).isEmpty());
    prefs.removeWorkspace(accented);
    EXPECT_EQ(log.take(), QStringList());
}

} // namespace
