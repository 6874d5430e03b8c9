#pragma once

// Every question about fonts that is not the composer's own: the installed families and styles,
// the style to use when a family is swapped, the fonts a document uses with the faces shown in
// their place, the recent fonts, and one font replaced by another throughout a document.

#include "core/Id.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv::model {
class Document;
class DocumentData;
}

namespace qv::text {
class FontRegistry;
}

namespace qv::services {

class Preferences;

/// A face by its names. An empty `style` means any style where a face is matched, and the
/// current style kept (or matched) where a face is the target of a replacement.
struct FontFace
{
    QString family;
    QString style;
};

/// One font a document uses, spelled as the document first spells it.
struct DocumentFont
{
    QString family; ///< as the first place met spells it
    QString style; ///< as the first place met spells it
    bool missing = false; ///< text in it is shown with a substitute face
    bool familyMissing = false; ///< the family itself is not installed (implies `missing`)
    QString substituteFamily; ///< the family shown in its place; only when `missing`
    QString substituteStyle; ///< the style shown in its place; only when `missing`
    bool embeddable = true; ///< the face in use may be embedded in output files
    int characters = 0; ///< story characters set in it, paragraph separators excluded
    QList<qv::core::Id> stories; ///< the stories whose text uses it, ascending, each once
    bool inStyles = false; ///< a paragraph or character style sets it
};

/// True when the installed face that text in `family` and `style` is shown with may be embedded
/// in a PDF or a package: the rule that the font list, preflight and the packager share.
bool faceEmbeddable(const qv::text::FontRegistry& registry, const QString& family, const QString& style);

/// The program's font list. One per program run; every operation runs on the GUI thread.
class FontListService : public QObject
{
    Q_OBJECT

public:
    /// Keeps the recent fonts in `preferences` (may be null, not owned) and passes on their
    /// change signal. Fonts come from `registry` (null: the system's registry).
    explicit FontListService(Preferences* preferences, QObject* parent = nullptr,
        const qv::text::FontRegistry* registry = nullptr);

    /// The installed family names.
    QStringList families() const;
    /// The style names of an installed family; empty for one that is not installed.
    QStringList stylesOf(const QString& family) const;
    /// The installed style of `family` to use for `style`: the same style in the registry's
    /// spelling, the style the registry resolves to, else "Regular" or the family's first style;
    /// `style` itself for a family that is not installed.
    QString matchStyle(const QString& family, const QString& style) const;

    /// The family to name where `family` is wanted as a default: `family` itself when it is
    /// installed (or no font is), else the installed family the system draws it in, as the font
    /// lists name it.
    QString installedDefault(const QString& family) const;
    /// The default family as it is used: the preferred family of new documents' base paragraph
    /// style ("Arial" without preferences) through installedDefault. New documents name it, and
    /// the option forms show it for a style that sets no family.
    QString defaultFamily() const;

    /// The fonts `data` uses in its stories and styles, by lower-case family, then style; fonts
    /// come from `registry` (null: the system's registry). Safe on any thread.
    static QList<DocumentFont> fontsInDocument(
        const qv::model::DocumentData& data, const qv::text::FontRegistry* registry = nullptr);
    /// The records of `fontsInDocument` shown with a substitute face, in the same order.
    static QList<DocumentFont> missingFonts(
        const qv::model::DocumentData& data, const qv::text::FontRegistry* registry = nullptr);

    /// Makes `family` the most recent font.
    void addRecentFont(const QString& family);
    /// The recent families that are installed, most recent first; the others stay stored.
    QStringList recentFonts() const;

    /// Puts `to` in place of every use of `from` in `document`'s text, and with `includeStyles`
    /// in its paragraph and character styles first, as one undo step "Replace Font". The number
    /// of style write-backs and text ranges changed; 0 when refused or nothing matched.
    int replaceFont(
        qv::model::Document* document, const FontFace& from, const FontFace& to, bool includeStyles);

Q_SIGNALS:
    /// The installed fonts changed (for listeners; nothing here emits it).
    void fontsChanged();
    /// The recent fonts changed.
    void recentFontsChanged();

private:
    Preferences* m_preferences = nullptr;
    const qv::text::FontRegistry* m_registry = nullptr;
};

} // namespace qv::services
