#pragma once

// Deterministic filler prose for the import benchmarks.

#include <QByteArray>

#include <iterator>

namespace qv::bench {

/// Prose of `words` words from a small word list; the same seed gives the same text.
inline QByteArray prose(int seed, int words)
{
    static const char* const kWords[] = { "layout", "the", "page", "of", "a", "story", "frame", "type", "and",
        "column", "baseline", "grid", "swatch", "ink", "with", "margin", "spread", "master", "bleed", "proof" };
    QByteArray text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += ' ';
        text += kWords[(seed * 7 + i * 13) % std::size(kWords)];
    }
    return text;
}

} // namespace qv::bench
