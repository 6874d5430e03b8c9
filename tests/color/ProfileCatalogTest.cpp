/*
 * Builds small ICC profiles in memory, writes them below a temporary folder and checks what a
 * catalog scanned from there lists, finds and picks as the default CMYK profile. The fixture's
 * tests share one order: put() writes the files, ProfileCatalog::scan() reads the folders, and the
 * queries run on the finished catalog, so the files must be in place before the scan. The last two
 * tests do without the fixture, since one changes environment variables of the process and the
 * other reads profiles installed on the machine.
 */
#include "ColorTestSupport.h"

#include "color/ProfileCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::color {
namespace {

using namespace Qt::StringLiterals;

/// ICC device class signatures as they stand in the header.
constexpr const char* kDisplayClass = "mntr";
constexpr const char* kInputClass = "scnr";
constexpr const char* kLinkClass = "link";
// The signature takes four bytes of the header, 12 to 15.
constexpr int kDeviceClassOffset = 12;

// Two calls with the same description must give the same bytes: the scan test relies on that for
// its duplicate.
QByteArray srgbDescribed(const char* description)
{
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    detail::setProfileDescription(h, description);
    const QByteArray bytes = detail::profileBytes(h);
    cmsCloseProfile(h);
    return bytes;
}

QByteArray withDeviceClass(QByteArray bytes, const char* signature)
{
    // Four bytes replace four, so the profile keeps its length and its tag offsets stay valid. The
    // tags themselves are untouched; only the class the header states changes.
    bytes.replace(kDeviceClassOffset, 4, signature, 4);
    return bytes;
}

class ProfileCatalogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Creates the folder as well as naming it, so a path that has to be absent must come from
    // dir.filePath() instead.
    QString folder(const QString& name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void put(const QString& folderName, const QString& fileName, const QByteArray& bytes)
    {
        const QString path = QDir(folder(folderName)).filePath(fileName);
        // The file name may itself hold folders, as "sub/deep/z.icc" does, so the parent is
        // created too.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Puts description and file name into one string, so that a single list comparison checks both
    // and the order of the entries.
    static QStringList names(const QList<ProfileCatalog::Entry>& entries)
    {
        QStringList out;
        for (const auto& e : entries)
            out.append(e.description + u'|' + e.fileName);
        return out;
    }
};

TEST_F(ProfileCatalogTest, ScanListsSortsAndDropsDuplicates)
{
    put("a", "b.icc", srgbDescribed("abc"));
    put("a", "A.ICM", srgbDescribed("ABD"));
    put("a", "copy.icc", srgbDescribed("abc"));    // same bytes as b.icc, listed after it
    put("a", "sub/deep/z.icc", srgbDescribed("Deep"));
    put("a", "junk.icc", QByteArray(300, 'j'));    // not a profile
    put("a", "notes.txt", srgbDescribed("Text"));  // not a profile name
    put("b", "same.icc", srgbDescribed("Same"));
    put("c", "same.icc", withDeviceClass(srgbDescribed("Same"), kInputClass));

    // An empty folder name and a folder that does not exist must be passed over without losing the
    // profiles of the folders after them.
    const ProfileCatalog catalog = ProfileCatalog::scan(
        {folder("a"), QString(), dir.filePath("missing"), folder("b"), folder("c")});
    // The order ignores case: "abc" comes before "ABD" because c precedes d, while a comparison by
    // character code would put the capital A first. The two "Same" profiles both stay, as their
    // device class bytes differ.
    EXPECT_EQ(names(catalog.profiles),
        (QStringList{u"abc|b.icc"_s, u"ABD|A.ICM"_s, u"Deep|z.icc"_s, u"Same|same.icc"_s, u"Same|same.icc"_s}));
    // Stops the test here on a wrong count, since the lines below index up to entry 4.
    ASSERT_EQ(catalog.profiles.size(), 5);
    // Equal descriptions keep folder order.
    EXPECT_TRUE(catalog.profiles[3].path.startsWith(folder("b")));
    EXPECT_EQ(catalog.profiles[4].deviceClass, Profile::DeviceClass::input);
    const ProfileCatalog::Entry& abc = catalog.profiles[0];
    EXPECT_EQ(abc.path, QDir(folder("a")).filePath("b.icc"));
    EXPECT_EQ(abc.colorSpace, Profile::Space::rgb);
    EXPECT_EQ(abc.deviceClass, Profile::DeviceClass::display);
    EXPECT_DOUBLE_EQ(abc.version, 2.1);

    EXPECT_TRUE(ProfileCatalog::scan({dir.filePath("missing")}).profiles.isEmpty());
}

// A name is compared with the descriptions as a whole first, and then its last path part with the
// file names, both without regard to case. "/elsewhere/Web Press" therefore finds nothing: its
// last part is a description but no file name. The path ending in "RSWOP.icm" finds that file,
// although the bare name gives other.icc, whose description it matches.
TEST_F(ProfileCatalogTest, FindByDescriptionThenFileName)
{
    put("f", "RSWOP.icm", test::testCmykProfileBytes("Web Press"));
    put("f", "other.icc", srgbDescribed("rswop.icm"));
    put("f", "plain.icc", srgbDescribed("Plain RGB"));
    const ProfileCatalog catalog = ProfileCatalog::scan({folder("f")});
    struct Case
    {
        QString name;
        QString expectedFile; // empty: no entry
    };
    const Case cases[] = {
        {u"plain rgb"_s, u"plain.icc"_s},
        {u"RSWOP.ICM"_s, u"other.icc"_s},                    // a description match comes first
        {u"/elsewhere/Web Press"_s, QString()},
        {u"/elsewhere/plain.ICC"_s, u"plain.icc"_s},         // the file name part of a path
        {u"C:\\Windows\\System32\\spool\\drivers\\color\\RSWOP.icm"_s, u"RSWOP.icm"_s}, // written elsewhere
        {u"D:/mixed\\plain.icc"_s, u"plain.icc"_s},
        {u"web press"_s, u"RSWOP.icm"_s},
        {u"nothing.icc"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto entry = catalog.find(c.name);
        EXPECT_EQ(entry.has_value(), !c.expectedFile.isEmpty());
        if (entry) {
            EXPECT_EQ(entry->fileName, c.expectedFile);
        }
    }
    QString error;
    // The entry comes from the catalog, and load() turns it into a full profile; on success the
    // error text stays empty.
    const Profile loaded = catalog.load(*catalog.find(u"web press"_s), &error);
    EXPECT_EQ(loaded.description(), u"Web Press");
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(ProfileCatalogTest, ProfilesOfFiltersSpaceAndClass)
{
    put("p", "cmyk.icc", test::testCmykProfileBytes("Press"));
    // A device link with CMYK as its colour space, which must not show up among the CMYK profiles
    // below: a link holds a fixed conversion and does not describe a device.
    put("p", "link.icc", withDeviceClass(test::testCmykProfileBytes("Link"), kLinkClass));
    put("p", "rgb.icc", srgbDescribed("Screen"));
    const ProfileCatalog catalog = ProfileCatalog::scan({folder("p")});
    EXPECT_EQ(names(catalog.profilesOf(Profile::Space::cmyk)), QStringList{u"Press|cmyk.icc"_s});
    EXPECT_EQ(names(catalog.profilesOf(Profile::Space::rgb)), QStringList{u"Screen|rgb.icc"_s});
    EXPECT_TRUE(catalog.profilesOf(Profile::Space::gray).isEmpty());
}

// The choice goes by file name, then output class, then display class. The descriptions are picked
// to sort against that order: "Z Press" wins by its file name though it sorts last, and "B Output"
// wins by its class though "A Display" sorts before it.
TEST_F(ProfileCatalogTest, DefaultCmykProfileFallsThroughItsChoices)
{
    const QByteArray output = test::testCmykProfileBytes("B Output");
    const QByteArray display = withDeviceClass(test::testCmykProfileBytes("A Display"), kDisplayClass);
    const QByteArray preferred = withDeviceClass(test::testCmykProfileBytes("Z Press"), kDisplayClass);
    struct File
    {
        const char* name;
        QByteArray bytes;
    };
    struct Case
    {
        const char* label;
        QList<File> files;
        const char* expected; // description of the profile returned; empty for none
        QString report;
    };
    // %1 takes the description and %2 the file name of the profile used instead.
    const QString notInstalled = u"U.S. Web Coated (SWOP) v2 is not installed; using %1 (%2)."_s;
    const Case cases[] = {
        {"preferred by file name", {{"a.icc", display}, {"rswop.ICM", preferred}, {"b.icc", output}},
            "Z Press", u"Using Z Press (rswop.ICM)."_s},
        {"output before display", {{"a.icc", display}, {"b.icc", output}}, "B Output",
            notInstalled.arg(u"B Output", u"b.icc")},
        {"only display class", {{"a.icc", display}, {"rgb.icc", srgbDescribed("RGB")}}, "A Display",
            notInstalled.arg(u"A Display", u"a.icc")},
        {"none", {{"rgb.icc", srgbDescribed("RGB")}}, "",
            u"No CMYK profile is installed on this computer. CMYK values are converted with simple "
            "formulas until a CMYK profile is chosen."_s},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a folder of its own, "0", "1" and so on, because the temporary folder
        // lasts for the whole test and files of an earlier case would be scanned again.
        const QString name = QString::number(round++);
        for (const File& f : c.files)
            put(name, QString::fromLatin1(f.name), f.bytes);
        const ProfileCatalog catalog = ProfileCatalog::scan({folder(name)});
        QString report;
        const Profile chosen = catalog.defaultCmykProfile(&report);
        EXPECT_EQ(chosen.description(), QString::fromLatin1(c.expected));
        EXPECT_EQ(report, c.report);
        // The report is optional, and leaving it out must not change the choice.
        EXPECT_EQ(catalog.defaultCmykProfile().description(), QString::fromLatin1(c.expected));
    }
}

TEST_F(ProfileCatalogTest, DefaultCmykSkipsACandidateThatNoLongerLoads)
{
    put("g", "a.icc", test::testCmykProfileBytes("A Press"));
    put("g", "b.icc", test::testCmykProfileBytes("B Press").append(char(0)));
    const ProfileCatalog catalog = ProfileCatalog::scan({folder("g")});
    ASSERT_EQ(catalog.profiles.size(), 2);
    // Removed after the scan, so the catalog still lists it. "A Press" sorts first and would be
    // chosen, but its file can no longer be read and the next candidate has to take its place.
    QFile::remove(catalog.profiles[0].path);
    QString report;
    EXPECT_EQ(catalog.defaultCmykProfile(&report).description(), u"B Press");
    EXPECT_TRUE(report.contains(u"using B Press (b.icc)."));
}

// Without the XDG variables the defaults of the XDG base directory specification apply; with them,
// the data home comes first and the data directories follow in their order. The folder
// ".color/icc" in the home directory stays last either way.
TEST(ProfileCatalogFolders, SystemFoldersFollowXdg)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray oldDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("HOME", "/home/u");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(ProfileCatalog::systemFolders(),
        (QStringList{u"/home/u/.local/share/color/icc"_s, u"/usr/local/share/color/icc"_s,
            u"/usr/share/color/icc"_s, u"/home/u/.color/icc"_s}));
    qputenv("XDG_DATA_HOME", "/data/home");
    // The double colon leaves an empty element between the two directories, which must add no
    // folder to the list.
    qputenv("XDG_DATA_DIRS", "/opt/share::/usr/share");
    EXPECT_EQ(ProfileCatalog::systemFolders(),
        (QStringList{u"/data/home/color/icc"_s, u"/opt/share/color/icc"_s, u"/usr/share/color/icc"_s,
            u"/home/u/.color/icc"_s}));
    // A null value means the variable was not set, which differs from set but empty, so it is
    // unset again. The checks above use EXPECT, which lets a failing test still reach the
    // restoring calls; otherwise later tests in the process would see the changed environment.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("HOME", oldHome);
    restore("XDG_DATA_HOME", oldDataHome);
    restore("XDG_DATA_DIRS", oldDataDirs);
}

TEST(ProfileCatalogFolders, PackagedProfilesWhenInstalled)
{
    const QString root = u"/usr/share/color/icc"_s;
    if (!QFileInfo::exists(root + u"/ghostscript/default_cmyk.icc"))
        GTEST_SKIP() << "Ghostscript's packaged profiles are not installed";
    const ProfileCatalog catalog = ProfileCatalog::scan({root});
    // Found in a subfolder, and usable as the default CMYK choice.
    QString report;
    const Profile cmyk = catalog.defaultCmykProfile(&report);
    // The lines below ask for details of a real profile, so a null one ends the test.
    ASSERT_FALSE(cmyk.isNull());
    EXPECT_EQ(cmyk.colorSpace(), Profile::Space::cmyk);
    EXPECT_TRUE(cmyk.path().contains(u"/ghostscript/"));
    // The name after "using" is left open, as it depends on the profiles installed.
    EXPECT_TRUE(report.startsWith(u"U.S. Web Coated (SWOP) v2 is not installed; using ")) << report.toStdString();
    EXPECT_FALSE(catalog.profilesOf(Profile::Space::rgb).isEmpty());
}

} // namespace
} // namespace qv::color
