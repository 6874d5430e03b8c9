#pragma once

#include "text/fonts/FontRegistry.h"

#include <QMutex>

namespace qv::text {

/// True when the program has a QGuiApplication, without which Qt can load no font.
bool fontsAvailable();

/// An installed style chosen for a request, and whether it meets it exactly.
struct StyleMatch
{
    QString style;
    bool exact = false;
};

/// Registry state; every member below `mutex` is guarded by it.
struct FontRegistry::Private
{
    explicit Private(std::unique_ptr<FontSource> fontSource) : source(std::move(fontSource)) {}

    /// Fills the family list, the name index and the fallback, once.
    void load();
    /// Installed family of a name (trimmed, any case), or empty.
    QString canonicalFamily(const QString& family) const;
    /// Style list of an installed family, read from the source on first use.
    const QStringList& stylesFor(const QString& family);
    /// The installed style that best meets a request.
    StyleMatch matchStyle(const QString& family, const QString& style);
    /// Fills the font file table, once.
    void loadFontFiles();

    const std::unique_ptr<FontSource> source;
    mutable QMutex mutex;
    bool loaded = false;
    QStringList families;                      ///< sorted case-insensitively
    QHash<QString, QString> familyIndex;       ///< lower-case name -> installed name
    QHash<QString, QStringList> styleLists;    ///< installed family -> its styles
    QString fallback;                          ///< installed fallback family; empty when none
    QHash<FaceKey, ResolvedFace> resolved;     ///< resolveFace answers by request
    QHash<FaceKey, FaceMetrics> metricsCache;  ///< measured faces
    bool fontFilesLoaded = false;
    FontFileTable fontFiles;
};

} // namespace qv::text
