#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

namespace qv::text {

/// A face as text asks for it: a family name and a style name. Compared exactly as
/// given (case-sensitive, untrimmed), so it can key caches directly.
struct FaceKey
{
    QString family; ///< family name, e.g. "Liberation Sans"
    QString style;  ///< style name, e.g. "Bold Italic"; empty means the regular style

    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

/// Hash of both names, for QHash keys.
inline size_t qHash(const FaceKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.family, key.style);
}

/// The installed face that a request for a family and style is served by.
struct ResolvedFace
{
    QString family;             ///< installed family used, in the registry's spelling
    QString style;              ///< installed style used
    bool substituted = false;   ///< the family was not installed or the style did not match exactly
    bool familyMissing = false; ///< the family was not installed and another one was used

    /// The face to shape, measure and draw with.
    FaceKey face() const { return {family, style}; }

    friend bool operator==(const ResolvedFace&, const ResolvedFace&) = default;
};

/// Embedding permissions of a face, from its OS/2 table.
struct EmbeddingInfo
{
    bool hasOs2 = false; ///< the face has an OS/2 table long enough to hold fsType
    quint16 fsType = 0;  ///< the OS/2 fsType word (embedding licence bits); 0 without the table

    friend bool operator==(const EmbeddingInfo&, const EmbeddingInfo&) = default;
};

} // namespace qv::text
