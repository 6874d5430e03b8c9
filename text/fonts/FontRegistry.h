#pragma once

#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv::text {

/// One font file as the system's font configuration lists it.
struct FontFileRecord
{
    QStringList families;  ///< family names, the preferred one first
    QStringList styles;    ///< style names, paired with `families` by position
    QStringList fullNames; ///< full face names ("DejaVu Sans Bold")
    QString path;          ///< absolute path of the file
    int faceIndex = 0;     ///< face within a font collection; 0 for a single-face file
    bool user = false;     ///< the file lies in one of the user's own font folders
    QString foundry;       ///< the maker fontconfig names; empty when it names none
};

/// Where the font file of a face lies.
struct FontFileEntry
{
    QString path;      ///< absolute path; empty when not found
    int faceIndex = 0; ///< face within a font collection

    friend bool operator==(const FontFileEntry&, const FontFileEntry&) = default;
};

/// Face name (lower case, "liberation sans bold") -> the files that provide it,
/// the preferred one first.
using FontFileTable = QHash<QString, QList<FontFileEntry>>;

/// What the registry knows of the installed fonts. The system source reads Qt's
/// font database and fontconfig; tests give their own lists. Called only under the
/// registry's lock, except `measure`, which is called without it.
class FontSource
{
public:
    virtual ~FontSource() = default;
    /// Installed family names, in the source's order.
    virtual QStringList families() const = 0;
    /// True for a family the system keeps for itself (never listed).
    virtual bool isPrivateFamily(const QString& family) const = 0;
    /// True for a symbol face (its glyphs are not letters).
    virtual bool isSymbolFamily(const QString& family) const = 0;
    /// Style names of an installed family.
    virtual QStringList styles(const QString& family) const = 0;
    /// Weight of a style on the 100-900 scale (400 regular, 700 bold).
    virtual int weight(const QString& family, const QString& style) const = 0;
    /// True when the style is italic or oblique.
    virtual bool italic(const QString& family, const QString& style) const = 0;
    /// The installed font files.
    virtual QList<FontFileRecord> fontFiles() const = 0;
    /// The family the system's font configuration draws a request for `family` in (fontconfig's
    /// match: metric twins and aliases first); empty when it names none. The base gives none.
    virtual QString matchFamily(const QString& family) const;
    /// Measures a face; the system source calls faceMetrics.
    virtual FaceMetrics measure(const FaceKey& face) const;
};

/// The source over Qt's font database and fontconfig.
std::unique_ptr<FontSource> systemFontSource();

/// Weight and slant that a style name spells.
struct StyleTraits
{
    int weight = 400;    ///< 100-900 scale; 950 for "extrablack"/"ultrablack"
    bool italic = false; ///< the name says "italic" or "oblique"

    friend bool operator==(const StyleTraits&, const StyleTraits&) = default;
};

/// True for a style name that means the regular face: empty, "Regular", "Normal",
/// "Roman", "Book", "Plain" or "Standard" (any case, spaces around ignored).
bool isRegularStyleName(const QString& style);

/// Weight and slant from a style name's words ("Semi Bold" 600, "Extra-Light Italic"
/// 200 italic); 400 upright when no word says otherwise.
StyleTraits parseStyleName(const QString& style);

/// Face-name table of font files: every "family style" pair, the family alone for a
/// regular style, and every full name; the family names once more with the foundry in
/// brackets ("C059 [urw] Roman"), as a family installed by two foundries is listed. Files in the
/// user's folders come before system ones of the same name.
FontFileTable scanFontFiles(const QList<FontFileRecord>& records);

/// A family name without the foundry that the system adds in brackets when two foundries install
/// a family of one name ("C059 [urw]" is "C059"); any other name as it is.
QString familyWithoutFoundry(const QString& family);

/// The one place that knows the installed font families and styles: it lists them,
/// maps a requested family and style to the installed face used (resolveFace),
/// finds font files for packaging, and keeps per-face metrics. Every answer is
/// computed once and cached; safe to use from any thread (one internal lock, never
/// held while a face is measured).
class FontRegistry
{
public:
    /// The process-wide registry over the system's fonts, created on first use.
    static FontRegistry& instance();

    /// A registry over the given source (tests give their own lists).
    explicit FontRegistry(std::unique_ptr<FontSource> source);
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    /// Installed family names, sorted case-insensitively, each listed once by its own name: a
    /// family that two foundries install is listed once, without the foundry.
    QStringList families() const;
    /// True when a family of that name (any case, spaces around ignored) is installed. A family
    /// is found by its own name; a name with a foundry in brackets finds that foundry's.
    bool hasFamily(const QString& family) const;
    /// True when the installed family has the style exactly, or a regular request is
    /// met by a regular face; false for an unknown family.
    bool hasStyle(const QString& family, const QString& style) const;
    /// Style names of an installed family; empty for an unknown one.
    QStringList stylesOf(const QString& family) const;
    /// The installed face that serves a request: the installed family (or the
    /// fallback family) with its closest style, and what was substituted.
    ResolvedFace resolveFace(const QString& family, const QString& style) const;
    /// The face Qt is asked to load for a request: the installed family with its
    /// closest style, or the request unchanged when the family is not installed.
    FaceKey installedFace(const FaceKey& face) const;
    /// The installed family that unknown families resolve to: the first installed
    /// of "Arial", "Liberation Sans", "DejaVu Sans", else the first family that is not
    /// a symbol or math face; "Arial" when no font is installed.
    QString fallbackFamily() const;
    /// The installed family to name where `family` is wanted: the family itself (by the name
    /// families() lists it under) when installed, else the system's match for it when that is
    /// installed, else fallbackFamily().
    QString systemMatch(const QString& family) const;
    /// Absolute path of the font file of a face (family and style as named by the
    /// system, not mapped), or empty when none is listed or it does not load as a font.
    QString fontFile(const QString& family, const QString& style) const;
    /// As fontFile, with the face index within a collection.
    FontFileEntry fontFileEntry(const QString& family, const QString& style) const;
    /// The face's metrics, measured once per face for the whole process (the
    /// feature set comes along shared, not copied).
    FaceMetrics metrics(const FaceKey& face) const;
    /// True when the face lists the four-letter OpenType feature in GSUB or GPOS.
    bool hasFeature(const FaceKey& face, const QString& tag) const;
    /// Embedding permissions of the face.
    EmbeddingInfo embeddingInfo(const FaceKey& face) const;

private:
    struct Private;
    FaceMetrics faceRecord(const FaceKey& face) const;

    const std::unique_ptr<Private> d;
};

} // namespace qv::text
