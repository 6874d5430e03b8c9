/*
 * Holds the table that drives the typed preferences: a setting's name, fallback and change group
 * sit together in one constant, so `Preferences` needs just one line for a getter or setter. The
 * type argument of `Key` picks how the stored value is decoded and encoded, the fallback stands in
 * for a missing or unreadable entry, and the group picks the second signal sent after a write.
 * `kTypedKeys` ties the same constants together for lookup by name. The lists and workspaces have
 * plain names instead, because they are read and written by their own methods.
 */
#pragma once

// The typed keys of Preferences: name, default and change group of each, as data.

#include "core/Units.h"
#include "model/DocumentSettings.h"

#include <QColor>
#include <QString>

#include <tuple>

namespace qv::services::prefs {

/// Which group signal a key's change emits after `changed`.
enum class Group {
    // Covers the "increments/" keys as well as the "units/" ones, so a changed kerning step also
    // ends in `unitsChanged`.
    units,
    guidesAndGrid,
    type,
    composition,
    display,
    spelling,
    autosave,
    color,
    theme,
    recentFiles,
    recentFonts,
    workspaces,
};

/// One typed key: its settings name, the value a missing or unreadable entry reads as, its group.
template<typename T> struct Key
{
    // Looked up as Latin-1 text. The part before the slash is the group in the settings store, so
    // renaming it leaves values already saved under the old name unread.
    const char* name;
    // Also fixes which `decodeStored` overload reads the entry, since the overloads differ in the
    // type of this argument.
    T fallback;
    Group group;
};

using core::Unit;
using model::DisplayQuality;

// A key added here must also be added to `kTypedKeys` below. Its getter would work without that,
// but `Preferences::defaultValue` would answer an invalid value for its name.
inline const Key<QString> theme { "appearance/theme", QStringLiteral("dark"), Group::theme };
inline const Key<bool> blackOverprints { "color/blackOverprints", true, Group::color };
inline const Key<bool> hjViolations { "composition/hjViolations", false, Group::composition };
inline const Key<bool> keepViolations { "composition/keepViolations", false, Group::composition };
inline const Key<bool> overset { "composition/overset", true, Group::composition };
inline const Key<bool> substitutedFonts { "composition/substitutedFonts", true, Group::composition };
inline const Key<bool> dynamicSpelling { "dictionary/dynamic", false, Group::spelling };
inline const Key<QString> dictionaryLanguage { "dictionary/language", QStringLiteral("en-US"),
    Group::spelling };
inline const Key<bool> antialiasing { "display/antialiasing", true, Group::display };
inline const Key<DisplayQuality> displayPerformance { "display/performance", DisplayQuality::typical,
    Group::display };
inline const Key<bool> preserveObjectLevel { "display/preserveObjectLevel", true, Group::display };
inline const Key<int> autosaveMinutes { "files/autosaveMinutes", 2, Group::autosave };
// Shares its group with the list itself: a new limit emits `recentFilesChanged` although the
// stored list keeps its length until the next file is added.
inline const Key<int> recentLimit { "files/recentLimit", 20, Group::recentFiles };
inline const Key<QColor> baselineGrid { "grid/baseline", QColor(79, 153, 255), Group::guidesAndGrid };
inline const Key<QColor> documentGrid { "grid/document", QColor(153, 153, 153), Group::guidesAndGrid };
inline const Key<QColor> bleedGuide { "guides/bleed", QColor(255, 51, 51), Group::guidesAndGrid };
inline const Key<QColor> columnGuide { "guides/column", QColor(153, 51, 255), Group::guidesAndGrid };
inline const Key<bool> guidesInBack { "guides/inBack", false, Group::guidesAndGrid };
inline const Key<QColor> marginGuide { "guides/margin", QColor(255, 79, 255), Group::guidesAndGrid };
inline const Key<QColor> rulerGuide { "guides/ruler", QColor(79, 255, 255), Group::guidesAndGrid };
inline const Key<QColor> slugGuide { "guides/slug", QColor(79, 153, 255), Group::guidesAndGrid };
inline const Key<QColor> smartGuide { "guides/smart", QColor(79, 255, 79), Group::guidesAndGrid };
// The type argument is spelled out, so the literal 4 becomes 4.0 and the entry is read as a
// floating-point number.
inline const Key<double> snapDistance { "guides/snapDistance", 4, Group::guidesAndGrid };
inline const Key<double> baselineShiftIncrement { "increments/baselineShift", 2, Group::units };
inline const Key<double> cursorKeyIncrement { "increments/cursorKey", 1, Group::units };
inline const Key<int> kerningIncrement { "increments/kerning", 20, Group::units };
inline const Key<double> sizeLeadingIncrement { "increments/sizeLeading", 2, Group::units };
inline const Key<QString> defaultFamily { "type/defaultFamily", QStringLiteral("Arial"), Group::type };
inline const Key<double> defaultSize { "type/defaultSize", 12, Group::type };
inline const Key<QString> defaultStyle { "type/defaultStyle", QStringLiteral("Regular"), Group::type };
inline const Key<bool> hiddenCharacters { "type/hiddenCharacters", false, Group::type };
inline const Key<bool> smartQuotes { "type/smartQuotes", true, Group::type };
// Stored by name, here "mm", and not by number; the names are in `kUnitNames` in Preferences.cpp.
inline const Key<Unit> horizontalUnits { "units/horizontal", Unit::mm, Group::units };
inline const Key<Unit> strokeUnits { "units/stroke", Unit::pt, Group::units };
inline const Key<Unit> textSizeUnits { "units/textSize", Unit::pt, Group::units };
inline const Key<Unit> verticalUnits { "units/vertical", Unit::mm, Group::units };

/// Every typed key, for what is asked of a key by its name.
inline const auto kTypedKeys = std::tie(theme, blackOverprints, hjViolations, keepViolations, overset, substitutedFonts, dynamicSpelling, dictionaryLanguage, antialiasing, displayPerformance, preserveObjectLevel, autosaveMinutes, recentLimit, baselineGrid, documentGrid, bleedGuide, columnGuide, guidesInBack, marginGuide, rulerGuide, slugGuide, smartGuide, snapDistance, baselineShiftIncrement, cursorKeyIncrement, kerningIncrement, sizeLeadingIncrement, defaultFamily, defaultSize, defaultStyle, hiddenCharacters, smartQuotes, horizontalUnits, strokeUnits, textSizeUnits, verticalUnits);

/// The list and workspace keys.
inline constexpr char recentFiles[] = "files/recent";
// Not a typed key, so it has no fallback here: a missing entry reads as an empty list.
inline constexpr char recentFonts[] = "type/recentFonts";
// Has no trailing slash: `workspaceKey` adds one, and `workspaceNames` opens the group by this
// bare name.
inline constexpr char workspaceGroup[] = "workspaces";
// Lies in the group "workspace", not "workspaces". Inside the latter it would be listed as a saved
// workspace and its key decoded as hexadecimal.
inline constexpr char currentWorkspace[] = "workspace/current";

/// Most recent fonts kept.
inline constexpr int kRecentFontsKept = 10;

} // namespace qv::services::prefs
