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
    QString foundry;       ///< the maker fontconfig names, as it spells it; empty when it names none
    int width = 100;       ///< width on fontconfig's scale (100 normal, 75 condensed, 125 expanded)
    bool type1 = false;    ///< a PostScript Type 1 file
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

/// How a face slants, numbered as fontconfig numbers the three slants: the distance between two
/// numbers is how far apart fontconfig holds them when it matches (an italic request takes an
/// oblique face before an upright one).
enum class FaceSlant { upright = 0, italic = 100, oblique = 110 };

/// The width of a regular face on fontconfig's width scale.
inline constexpr int kNormalWidth = 100;

/// Weight, slant and width of a face, or those that a style name spells.
struct StyleTraits
{
    int weight = 400;                     ///< 100-900 scale; 950 for "extrablack"/"ultrablack"
    FaceSlant slant = FaceSlant::upright; ///< italic or oblique, as the face or the name says
    int width = kNormalWidth;             ///< fontconfig's scale: 75 condensed, 125 expanded

    /// True for an italic or an oblique face.
    bool slanted() const { return slant != FaceSlant::upright; }

    friend bool operator==(const StyleTraits&, const StyleTraits&) = default;
};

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
    /// Weight (100-900 scale), slant and width of a style of an installed family.
    virtual StyleTraits traits(const QString& family, const QString& style) const = 0;
    /// True for a style read from a PostScript Type 1 file: where another foundry installs the
    /// same family and style as TrueType or OpenType, that face is drawn (it carries the kerning,
    /// layout and embedding tables a Type 1 file lacks). The base says false.
    virtual bool isType1(const QString& family, const QString& style) const;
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

/// True for a style name that means the regular face: empty, "Regular", "Normal",
/// "Roman", "Book", "Plain" or "Standard" (any case, spaces around ignored).
bool isRegularStyleName(const QString& style);

/// Weight, slant and width from a style name's words ("Semi Bold" 600, "Extra-Light Italic"
/// 200 italic, "Condensed Oblique" 400 oblique at width 75); 400 upright of normal width when no
/// word says otherwise.
StyleTraits parseStyleName(const QString& style);

/// Face-name table of font files: every "family style" pair, the family alone for a
/// regular style, and every full name; the family names once more with the foundry in
/// brackets as the system spells the foundry ("C059 [urw] Roman", "Nimbus Sans [URW ] Italic"), as
/// a family installed by two foundries is listed. Files in the user's folders come before system
/// ones of the same name.
FontFileTable scanFontFiles(const QList<FontFileRecord>& records);

/// A family name without the foundry that the system adds in brackets when two foundries install
/// a family of one name ("C059 [urw]" is "C059"); any other name as it is.
QString familyWithoutFoundry(const QString& family);

/// The one place that knows the installed font families and styles: it lists them,
/// maps a requested family and style to the installed face used (resolveFace),
/// finds font files for packaging, and keeps per-face metrics. A family is every face installed
/// under its name, whatever the foundry: where the system lists it once per foundry ("Nimbus Sans
/// [UKWN]", "Nimbus Sans [URW ]"), its styles are those of all of them, and a foundry only tells
/// apart two faces of one name and style. Every answer is computed once and cached; safe to use
/// from any thread (one internal lock, never held while a face is measured).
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

    /// Starts loading what the registry reads of the system's fonts on a pool thread, once, where
    /// a GUI application can list them: a document being opened is laid out next, and the layout
    /// would otherwise wait for fontconfig's configuration and Qt's font list to be read.
    void loadAhead();
    /// Installed family names, sorted case-insensitively, each listed once by its own name: a
    /// family that two foundries install is listed once, without the foundry.
    QStringList families() const;
    /// True when a family of that name (any case, spaces around ignored) is installed. A family
    /// is found by its own name; a name with a foundry in brackets finds that foundry's.
    bool hasFamily(const QString& family) const;
    /// True when the installed family has the style exactly (from any of its foundries), or a
    /// regular request is met by a regular face; false for an unknown family.
    bool hasStyle(const QString& family, const QString& style) const;
    /// Style names of an installed family, those of all its foundries, each name once, lightest
    /// first and each weight's upright style before its slanted ones; empty for an unknown one.
    QStringList stylesOf(const QString& family) const;
    /// The installed face that serves a request: the installed family (or the fallback family)
    /// with its closest style, matched by weight, slant and width as fontconfig matches them, and
    /// what was substituted. The family is named as the system loads that face: with the foundry
    /// in brackets when the system lists the family once per foundry (a foundry named in the
    /// request is preferred among faces of the chosen style).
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
    /// Absolute path of the font file of a face (family and style as named by the system, the
    /// style not mapped), or empty when none is listed or it does not load as a font. A family
    /// named without its foundry finds the file of the foundry its style is drawn from first.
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
