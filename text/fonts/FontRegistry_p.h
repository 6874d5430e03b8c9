#pragma once

#include "text/fonts/FontRegistry.h"

#include <QMutex>

#include <atomic>
#include <future>

namespace qv::text {

/// True when the program has a QGuiApplication, without which Qt can load no font.
bool fontsAvailable();

/// An installed style chosen for a request, and whether it meets it exactly.
struct StyleMatch
{
    QString style;
    bool exact = false;
    qsizetype index = -1; ///< position of the style in its family's list; -1 when it has none
};

/// An installed family: every face installed under its name, whatever the foundry.
struct FamilyFaces
{
    QStringList members;          ///< the source's names of the family, one a foundry, in its order
    bool stylesRead = false;      ///< the three lists below were filled
    QStringList styles;           ///< the styles of all members, each name once (the first spelling)
    QList<StyleTraits> traits;    ///< each style's weight, slant and width, by position
    QList<QStringList> providers; ///< the members that have each style, the one drawn first
    /// The styles as a style list shows them: lightest first, each weight's upright style before
    /// its slanted ones, in the order above among equals. Matching keeps to the order above, so
    /// that of equally near styles the first listed by the source wins.
    QStringList listed;
};

/// Registry state; every member below `mutex` is guarded by it.
struct FontRegistry::Private
{
    explicit Private(std::unique_ptr<FontSource> fontSource) : source(std::move(fontSource)) {}

    /// Fills the family list, the name index and the fallback, once.
    void load();
    /// Installed family of a name (trimmed, any case, with or without a foundry), as listed; or
    /// empty.
    QString canonicalFamily(const QString& family) const;
    /// The faces of an installed family, their styles read from the source on first use.
    const FamilyFaces& facesOf(const QString& family);
    /// The installed style that best meets a request.
    StyleMatch matchStyle(const QString& family, const QString& style);
    /// The name the source loads a matched style of an installed family under: the member that a
    /// request with a foundry names when it has the style, else the style's first provider.
    QString memberFor(const QString& family, const StyleMatch& match, const QString& request);
    /// Fills the font file table, once.
    void loadFontFiles();

    const std::unique_ptr<FontSource> source;
    mutable QMutex mutex;
    std::atomic<bool> loadingAhead { false }; ///< loadAhead has started the load
    std::future<void> loadedAhead; ///< ready once the load loadAhead started is done
    bool loaded = false;
    QStringList families;                      ///< listed names, sorted case-insensitively
    QHash<QString, QString> familyIndex;       ///< lower-case name, with or without foundry -> listed name
    QHash<QString, FamilyFaces> familyFaces;   ///< listed name -> its members and faces
    QString fallback;                          ///< installed fallback family; empty when none
    QHash<FaceKey, ResolvedFace> resolved;     ///< resolveFace answers by request
    QHash<FaceKey, FaceMetrics> metricsCache;  ///< measured faces
    bool fontFilesLoaded = false;
    FontFileTable fontFiles;
};

} // namespace qv::text
