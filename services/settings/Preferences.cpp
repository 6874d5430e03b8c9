/*
 * Reads and writes the preferences directly in one `QSettings` store, keeping no copies of the
 * values. A typed getter goes through `read`, which decodes the entry or falls back to the key's
 * default; a typed setter goes through `write`, which compares, encodes, stores and then calls
 * `announce`. The recent lists and workspaces do their own storing but share `announce`, while
 * plain access by name emits `changed` alone. In all of these the store is updated before a signal
 * goes out, so a slot that calls a getter sees the new value.
 */
#include "services/settings/Preferences.h"

#include "services/settings/AppPaths.h"
#include "services/settings/PreferenceKeys_p.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::services {

namespace {

/// The stored names of the units, in the order of qv::core::Unit.
constexpr std::array<QStringView, 6> kUnitNames { u"pt", u"pica", u"in", u"mm", u"cm", u"px" };
/// The stored names of the display qualities, in the order of qv::model::DisplayQuality.
constexpr std::array<QStringView, 3> kQualityNames { u"fast", u"typical", u"high" };

/// The index of `text` in `names` (exact, case-sensitive, untrimmed); -1 when absent.
template<std::size_t N> int indexOfName(const std::array<QStringView, N>& names, const QString& text)
{
    // The position found is later cast to the enumeration, so the table order matters: "mm" gives
    // 3, and "MM" gives -1.
    const auto found = std::find(names.begin(), names.end(), QStringView(text));
    return found == names.end() ? -1 : int(found - names.begin());
}

// ---- Stored forms: what a setter writes and what a getter accepts ----

bool decodeStored(const QVariant& stored, bool fallback)
{
    // Works on text, so a real bool and the words or digits from a settings file take the same
    // path: " TRUE " reads as true, while "yes" matches neither test and gives the fallback.
    const QString text = stored.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

// Text that is not a whole number, such as "2.5" or "abc", gives the fallback. The range is not
// checked here: "-5" comes back as -5.
int decodeStored(const QVariant& stored, int fallback)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok ? value : fallback;
}

double decodeStored(const QVariant& stored, double fallback)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // "nan" and "inf" convert too, but no length or step can be one.
    return ok && std::isfinite(value) ? value : fallback;
}

// Converts a copy, because `convert` changes the variant in place. An empty string is a valid
// value and is kept; a list of several strings does not convert and gives the fallback.
QString decodeStored(const QVariant& stored, const QString& fallback)
{
    QVariant text = stored;
    return text.convert(QMetaType::fromType<QString>()) ? text.toString() : fallback;
}

// Accepts what `QColor::fromString` knows, such as "#4f99ff" or "red". An empty or unknown text
// makes an invalid colour and so gives the fallback.
QColor decodeStored(const QVariant& stored, const QColor& fallback)
{
    const QColor color = QColor::fromString(stored.toString());
    return color.isValid() ? color : fallback;
}

// The cast is valid because the index comes from `kUnitNames`, which must keep the order of the
// enumeration. Reordering just one of them would turn saved units into others.
core::Unit decodeStored(const QVariant& stored, core::Unit fallback)
{
    const int index = indexOfName(kUnitNames, stored.toString());
    return index < 0 ? fallback : core::Unit(index);
}

model::DisplayQuality decodeStored(const QVariant& stored, model::DisplayQuality fallback)
{
    const int index = indexOfName(kQualityNames, stored.toString());
    return index < 0 ? fallback : model::DisplayQuality(index);
}

// The general form stores bool, int, double and QString as they are. A type that needs a text form
// gets a specialisation below, which must stand before `write`, where it is used, and needs a
// matching `decodeStored`.
template<typename T> QVariant encodeStored(const T& value)
{
    return QVariant::fromValue(value);
}

// Writes "#rrggbb", so the alpha is dropped and the colour reads back opaque: QColor(79, 153, 255)
// becomes "#4f99ff".
template<> QVariant encodeStored(const QColor& value)
{
    return value.name();
}

// `at` checks the index, so a value beyond the table throws `std::out_of_range` instead of reading
// past the end. A new unit therefore needs its name added to `kUnitNames`.
template<> QVariant encodeStored(const core::Unit& value)
{
    return kUnitNames.at(std::size_t(value)).toString();
}

// Follows the same rule as the units: a new quality needs a name in `kQualityNames`, at the same
// position as in the enumeration.
template<> QVariant encodeStored(const model::DisplayQuality& value)
{
    return kQualityNames.at(std::size_t(value)).toString();
}

/// `path` made absolute against the current folder and cleaned, as the recent list keeps paths.
QString recentFileForm(const QString& path)
{
    // Works on the text of the path and does not resolve symbolic links. With "/home/u" as the
    // current folder, "docs/../a.txt" becomes "/home/u/a.txt".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

/// The key under which `key` is kept. Qt's INI files write a group named "general" in any case as
/// "%General", which reads back as "General": such a key is kept under "General", so that it reads
/// back at the next start as it was written.
QString storedKey(const QString& key)
{
    // The whole group name must match: "GENERAL/x" becomes "General/x", while "generals/x" and a
    // bare "general" without a slash stay as they are.
    const qsizetype slash = key.indexOf(u'/');
    if (slash > 0 && QStringView(key).left(slash).compare(u"general", Qt::CaseInsensitive) == 0)
        return QStringLiteral("General") + key.mid(slash);
    return key;
}

} // namespace

// The place of the store is settled here for the life of the object; a later change of the
// environment variable does not move it.
Preferences::Preferences(QObject* parent)
    : QObject(parent)
    , m_settings(AppPaths::settings())
{ }

// Defined here because the header only declares `QSettings`, and `std::unique_ptr` needs the
// complete type to delete it.
Preferences::~Preferences() = default;

// Goes through all the typed keys and compares the name exactly, without the mapping of
// `storedKey`. "files/autosaveMinutes" gives the int 2; a name that matches nothing, such as
// "files/recent", leaves the result invalid.
QVariant Preferences::defaultValue(const QString& key)
{
    QVariant found;
    std::apply(
        [&key, &found](const auto&... typed) {
            ((key == QLatin1String(typed.name) ? void(found = QVariant::fromValue(typed.fallback)) : void()), ...);
        },
        prefs::kTypedKeys);
    return found;
}

// Falls back in two cases: the entry is missing, which is seen here, or it is present but
// unreadable, which `decodeStored` sees. The type of the fallback selects the overload.
template<typename T> T Preferences::read(const prefs::Key<T>& key) const
{
    const QVariant stored = m_settings->value(QLatin1String(key.name));
    return stored.isValid() ? decodeStored(stored, key.fallback) : key.fallback;
}

template<typename T> void Preferences::write(const prefs::Key<T>& key, const T& value)
{
    // A value equal to what the getter answers (the default for a missing key) writes nothing.
    if (read(key) == value)
        return;
    // Stored before it is announced, because directly connected slots run inside `announce` and
    // may call the getter. Going back to the default stores it as a value; the entry is not
    // removed.
    m_settings->setValue(QLatin1String(key.name), encodeStored(value));
    announce(QLatin1String(key.name), key.group);
}

// Expects the store to be up to date already. The switch has no default branch, so a compiler that
// warns about unhandled enumerators can point out a new group without a signal.
void Preferences::announce(const QString& key, prefs::Group group)
{
    // A directly connected slot may change another preference here; that change's signals then go
    // out before the group signal of this one.
    Q_EMIT changed(key);
    switch (group) {
    case prefs::Group::units:
        Q_EMIT unitsChanged();
        break;
    case prefs::Group::guidesAndGrid:
        Q_EMIT guidesAndGridChanged();
        break;
    case prefs::Group::type:
        Q_EMIT typeChanged();
        break;
    case prefs::Group::composition:
        Q_EMIT compositionChanged();
        break;
    case prefs::Group::display:
        Q_EMIT displayChanged();
        break;
    case prefs::Group::spelling:
        Q_EMIT spellingChanged();
        break;
    case prefs::Group::autosave:
        Q_EMIT autosaveChanged();
        break;
    case prefs::Group::color:
        Q_EMIT colorChanged();
        break;
    case prefs::Group::theme:
        Q_EMIT themeChanged();
        break;
    case prefs::Group::recentFiles:
        Q_EMIT recentFilesChanged();
        break;
    case prefs::Group::recentFonts:
        Q_EMIT recentFontsChanged();
        break;
    case prefs::Group::workspaces:
        Q_EMIT workspacesChanged();
        break;
    }
}

// ---- Plain access ----

QVariant Preferences::value(const QString& key, const QVariant& defaultValue) const
{
    // Uses the same mapping as `setValue` and `remove`, so a key in a "general" group is found
    // however the caller writes the group's case.
    return m_settings->value(storedKey(key), defaultValue);
}

// Emits no group signal, even for the name of a typed key; code that listens to a group signal
// needs the typed setter.
void Preferences::setValue(const QString& key, const QVariant& value)
{
    const QString stored = storedKey(key);
    // The check with `contains` keeps a missing key apart from one that holds an invalid value,
    // since both read back as an invalid variant.
    if (m_settings->contains(stored) && m_settings->value(stored) == value)
        return;
    m_settings->setValue(stored, value);
    // Carries the key as the caller wrote it, not the stored form, so listeners can compare it
    // with the name they use.
    Q_EMIT changed(key);
}

// A group name that holds no value of its own is not contained in the store, so passing one
// returns early and its keys stay.
void Preferences::remove(const QString& key)
{
    const QString stored = storedKey(key);
    if (!m_settings->contains(stored))
        return;
    m_settings->remove(stored);
    Q_EMIT changed(key);
}

// Emits nothing, even when values changed by another process come in; the getters simply answer
// the new ones from then on.
bool Preferences::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString Preferences::storeLocation() const
{
    return m_settings->fileName();
}

// ---- Typed keys ----

// One line a key: the getters and setters are a table over the keys of PreferenceKeys_p.h.
// clang-format off
QString Preferences::theme() const { return read(prefs::theme); }
// The setters pass their values on unchecked, here and below. Limits are applied where a value is
// used, if at all.
void Preferences::setTheme(const QString& theme) { write(prefs::theme, theme); }
bool Preferences::blackOverprints() const { return read(prefs::blackOverprints); }
void Preferences::setBlackOverprints(bool on) { write(prefs::blackOverprints, on); }
bool Preferences::highlightHjViolations() const { return read(prefs::hjViolations); }
void Preferences::setHighlightHjViolations(bool on) { write(prefs::hjViolations, on); }
bool Preferences::highlightKeepViolations() const { return read(prefs::keepViolations); }
void Preferences::setHighlightKeepViolations(bool on) { write(prefs::keepViolations, on); }
bool Preferences::highlightOverset() const { return read(prefs::overset); }
void Preferences::setHighlightOverset(bool on) { write(prefs::overset, on); }
bool Preferences::highlightSubstitutedFonts() const { return read(prefs::substitutedFonts); }
void Preferences::setHighlightSubstitutedFonts(bool on) { write(prefs::substitutedFonts, on); }
bool Preferences::dynamicSpelling() const { return read(prefs::dynamicSpelling); }
void Preferences::setDynamicSpelling(bool on) { write(prefs::dynamicSpelling, on); }
QString Preferences::dictionaryLanguage() const { return read(prefs::dictionaryLanguage); }
void Preferences::setDictionaryLanguage(const QString& language) { write(prefs::dictionaryLanguage, language); }
bool Preferences::antialiasing() const { return read(prefs::antialiasing); }
void Preferences::setAntialiasing(bool on) { write(prefs::antialiasing, on); }
model::DisplayQuality Preferences::displayPerformance() const { return read(prefs::displayPerformance); }
void Preferences::setDisplayPerformance(model::DisplayQuality quality) { write(prefs::displayPerformance, quality); }
bool Preferences::preserveObjectLevel() const { return read(prefs::preserveObjectLevel); }
void Preferences::setPreserveObjectLevel(bool on) { write(prefs::preserveObjectLevel, on); }
// Returns the stored number as it is, so a negative one from the file reaches the caller.
int Preferences::autosaveMinutes() const { return read(prefs::autosaveMinutes); }
void Preferences::setAutosaveMinutes(int minutes) { write(prefs::autosaveMinutes, minutes); }
// Returns the raw limit, which may be 0 or less; `addRecentFile` raises it to 1 for its own use.
int Preferences::recentFilesLimit() const { return read(prefs::recentLimit); }
void Preferences::setRecentFilesLimit(int limit) { write(prefs::recentLimit, limit); }
QColor Preferences::baselineGridColor() const { return read(prefs::baselineGrid); }
void Preferences::setBaselineGridColor(const QColor& color) { write(prefs::baselineGrid, color); }
QColor Preferences::documentGridColor() const { return read(prefs::documentGrid); }
void Preferences::setDocumentGridColor(const QColor& color) { write(prefs::documentGrid, color); }
QColor Preferences::bleedGuideColor() const { return read(prefs::bleedGuide); }
void Preferences::setBleedGuideColor(const QColor& color) { write(prefs::bleedGuide, color); }
QColor Preferences::columnGuideColor() const { return read(prefs::columnGuide); }
void Preferences::setColumnGuideColor(const QColor& color) { write(prefs::columnGuide, color); }
bool Preferences::guidesInBack() const { return read(prefs::guidesInBack); }
void Preferences::setGuidesInBack(bool on) { write(prefs::guidesInBack, on); }
QColor Preferences::marginGuideColor() const { return read(prefs::marginGuide); }
void Preferences::setMarginGuideColor(const QColor& color) { write(prefs::marginGuide, color); }
QColor Preferences::rulerGuideColor() const { return read(prefs::rulerGuide); }
void Preferences::setRulerGuideColor(const QColor& color) { write(prefs::rulerGuide, color); }
QColor Preferences::slugGuideColor() const { return read(prefs::slugGuide); }
void Preferences::setSlugGuideColor(const QColor& color) { write(prefs::slugGuide, color); }
QColor Preferences::smartGuideColor() const { return read(prefs::smartGuide); }
void Preferences::setSmartGuideColor(const QColor& color) { write(prefs::smartGuide, color); }
double Preferences::snapDistance() const { return read(prefs::snapDistance); }
void Preferences::setSnapDistance(double distance) { write(prefs::snapDistance, distance); }
// Fractions survive in the steps held as double, such as 0.5; the kerning step below is an int,
// and the text "0.5" there would read as its default.
double Preferences::baselineShiftIncrement() const { return read(prefs::baselineShiftIncrement); }
void Preferences::setBaselineShiftIncrement(double step) { write(prefs::baselineShiftIncrement, step); }
double Preferences::cursorKeyIncrement() const { return read(prefs::cursorKeyIncrement); }
void Preferences::setCursorKeyIncrement(double step) { write(prefs::cursorKeyIncrement, step); }
int Preferences::kerningIncrement() const { return read(prefs::kerningIncrement); }
void Preferences::setKerningIncrement(int step) { write(prefs::kerningIncrement, step); }
double Preferences::sizeLeadingIncrement() const { return read(prefs::sizeLeadingIncrement); }
void Preferences::setSizeLeadingIncrement(double step) { write(prefs::sizeLeadingIncrement, step); }
QString Preferences::defaultFontFamily() const { return read(prefs::defaultFamily); }
void Preferences::setDefaultFontFamily(const QString& family) { write(prefs::defaultFamily, family); }
double Preferences::defaultFontSize() const { return read(prefs::defaultSize); }
void Preferences::setDefaultFontSize(double size) { write(prefs::defaultSize, size); }
QString Preferences::defaultFontStyle() const { return read(prefs::defaultStyle); }
void Preferences::setDefaultFontStyle(const QString& style) { write(prefs::defaultStyle, style); }
bool Preferences::showHiddenCharacters() const { return read(prefs::hiddenCharacters); }
void Preferences::setShowHiddenCharacters(bool on) { write(prefs::hiddenCharacters, on); }
bool Preferences::smartQuotes() const { return read(prefs::smartQuotes); }
void Preferences::setSmartQuotes(bool on) { write(prefs::smartQuotes, on); }
// The four units are separate entries, so changing the horizontal one leaves the vertical one
// alone; all four end in `unitsChanged`.
core::Unit Preferences::horizontalUnits() const { return read(prefs::horizontalUnits); }
void Preferences::setHorizontalUnits(core::Unit unit) { write(prefs::horizontalUnits, unit); }
core::Unit Preferences::strokeUnits() const { return read(prefs::strokeUnits); }
void Preferences::setStrokeUnits(core::Unit unit) { write(prefs::strokeUnits, unit); }
core::Unit Preferences::textSizeUnits() const { return read(prefs::textSizeUnits); }
void Preferences::setTextSizeUnits(core::Unit unit) { write(prefs::textSizeUnits, unit); }
core::Unit Preferences::verticalUnits() const { return read(prefs::verticalUnits); }
void Preferences::setVerticalUnits(core::Unit unit) { write(prefs::verticalUnits, unit); }
// clang-format on

// ---- Recent files and fonts ----

QStringList Preferences::storedList(const char* key) const
{
    // A missing key gives an empty list, and a single plain string gives a list of one entry.
    return m_settings->value(QLatin1String(key)).toStringList();
}

// Writes and announces without comparing; callers that want silence for an unchanged list must
// check first, as `removeRecentFile` does.
void Preferences::storeRecentFiles(const QStringList& files)
{
    m_settings->setValue(QLatin1String(prefs::recentFiles), files);
    announce(QLatin1String(prefs::recentFiles), prefs::Group::recentFiles);
}

// Filters the answer and leaves the store alone, so a file on a drive that is not mounted shows up
// again once the drive is back, unless `addRecentFile` has dropped it in between.
QStringList Preferences::recentFiles() const
{
    QStringList files;
    QSet<QString> seen;
    for (const QString& file : storedList(prefs::recentFiles)) {
        // Paths compare exactly: two spellings that differ in case are two files here.
        if (file.isEmpty() || seen.contains(file) || !QFileInfo::exists(file))
            continue;
        seen.insert(file);
        files.append(file);
    }
    return files;
}

void Preferences::addRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // Brought to the stored form before comparing; otherwise a relative and an absolute path to
    // one file would make two entries.
    const QString added = recentFileForm(path);
    QStringList files;
    for (const QString& file : storedList(prefs::recentFiles)) {
        // Only the older entries are tested for existence. The added path goes in even when no
        // such file exists, though `recentFiles` then leaves it out.
        if (file != added && QFileInfo::exists(file))
            files.append(file);
    }
    files.prepend(added);
    // With a limit of 3 and a, b, c stored, adding d gives d, a, b, c and then drops c. A limit of
    // 0 counts as 1, so the file just added survives.
    const int limit = std::max(1, recentFilesLimit());
    while (files.size() > limit)
        files.removeLast();
    storeRecentFiles(files);
}

void Preferences::removeRecentFile(const QString& path)
{
    QStringList files = storedList(prefs::recentFiles);
    // `removeAll` returns how many entries went, so an unknown path neither writes nor signals.
    // Entries of missing files stay here.
    if (files.removeAll(recentFileForm(path)) > 0)
        storeRecentFiles(files);
}

void Preferences::clearRecentFiles()
{
    // Looks at the stored list, not at `recentFiles()`, so a list made up of missing files is
    // still cleared.
    if (storedList(prefs::recentFiles).isEmpty())
        return;
    m_settings->remove(QLatin1String(prefs::recentFiles));
    announce(QLatin1String(prefs::recentFiles), prefs::Group::recentFiles);
}

QStringList Preferences::recentFonts() const
{
    return storedList(prefs::recentFonts);
}

void Preferences::addRecentFont(const QString& family)
{
    if (family.isEmpty())
        return;
    QStringList fonts = recentFonts();
    // Avoids a write and a signal when the same font is picked again. The empty test comes first
    // because `constFirst` must not be called on an empty list.
    if (!fonts.isEmpty() && fonts.constFirst() == family)
        return;
    // Removed before it is put first, so a family used again moves up instead of appearing twice.
    // An eleventh family pushes out the oldest.
    fonts.removeAll(family);
    fonts.prepend(family);
    while (fonts.size() > prefs::kRecentFontsKept)
        fonts.removeLast();
    m_settings->setValue(QLatin1String(prefs::recentFonts), fonts);
    announce(QLatin1String(prefs::recentFonts), prefs::Group::recentFonts);
}

// ---- Workspaces ----

QString Preferences::workspaceKey(const QString& name)
{
    // The hexadecimal form keeps a slash in the name from opening a subgroup, and keeps names that
    // differ in case apart even where the store ignores case. "A/b" becomes "workspaces/412f62".
    return QLatin1String(prefs::workspaceGroup) + u'/' + QString::fromLatin1(name.toUtf8().toHex());
}

QStringList Preferences::workspaceNames() const
{
    // The group prefixes every access to the store until `endGroup`, so the two calls must stay
    // paired with no return between them. `childKeys` then gives the keys without the
    // "workspaces/" part.
    m_settings->beginGroup(QLatin1String(prefs::workspaceGroup));
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    QStringList names;
    for (const QString& key : keys)
        names.append(QString::fromUtf8(QByteArray::fromHex(key.toLatin1())));
    // Names that differ only in case count as equal here, so their order among themselves is not
    // fixed.
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Undoes the Base64 text that `saveWorkspace` writes. A missing workspace and one saved with an
// empty state both give an empty array.
QByteArray Preferences::workspaceState(const QString& name) const
{
    return QByteArray::fromBase64(m_settings->value(workspaceKey(name)).toString().toLatin1());
}

void Preferences::saveWorkspace(const QString& name, const QByteArray& state)
{
    if (name.isEmpty())
        return;
    const QString key = workspaceKey(name);
    // Without `contains`, a new workspace with an empty state would look already saved, because a
    // missing one reads as empty too.
    if (m_settings->contains(key) && workspaceState(name) == state)
        return;
    m_settings->setValue(key, QString::fromLatin1(state.toBase64()));
    announce(key, prefs::Group::workspaces);
}

void Preferences::removeWorkspace(const QString& name)
{
    const QString key = workspaceKey(name);
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    // Done before the announcement, so slots never see the removed workspace as the current one.
    // The reset has no `changed` signal of its own; listeners learn of it through
    // `workspacesChanged`.
    if (currentWorkspace() == name)
        m_settings->remove(QLatin1String(prefs::currentWorkspace));
    announce(key, prefs::Group::workspaces);
}

QString Preferences::currentWorkspace() const
{
    return m_settings->value(QLatin1String(prefs::currentWorkspace)).toString();
}

// Does not check that such a workspace is saved. An empty name replaces the current one and then
// reads back as none.
void Preferences::setCurrentWorkspace(const QString& name)
{
    if (name == currentWorkspace())
        return;
    m_settings->setValue(QLatin1String(prefs::currentWorkspace), name);
    announce(QLatin1String(prefs::currentWorkspace), prefs::Group::workspaces);
}

} // namespace qv::services
