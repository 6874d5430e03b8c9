#pragma once

// The 35 faces of the URW base fonts (Debian's fonts-urw-base35), which the system lists under
// three foundries: most OpenType faces under "UKWN", some under "URW " (with a trailing space), and
// a Type 1 copy of every face under "urw".

#include <QString>

#include <array>

namespace qv::test {

/// One face: its family and style as fontconfig names them, and the PostScript name of the
/// OpenType face, which is also the name of its file ("NimbusSans-Italic.otf").
struct UrwFace
{
    const char* family;
    const char* style;
    const char* postscriptName;
};

inline constexpr std::array<UrwFace, 35> kUrwBaseFaces { {
    { "C059", "Roman", "C059-Roman" },
    { "C059", "Bold", "C059-Bold" },
    { "C059", "Italic", "C059-Italic" },
    { "C059", "Bold Italic", "C059-BdIta" },
    { "D050000L", "Regular", "D050000L" },
    { "Nimbus Mono PS", "Regular", "NimbusMonoPS-Regular" },
    { "Nimbus Mono PS", "Bold", "NimbusMonoPS-Bold" },
    { "Nimbus Mono PS", "Italic", "NimbusMonoPS-Italic" },
    { "Nimbus Mono PS", "Bold Italic", "NimbusMonoPS-BoldItalic" },
    { "Nimbus Roman", "Regular", "NimbusRoman-Regular" },
    { "Nimbus Roman", "Bold", "NimbusRoman-Bold" },
    { "Nimbus Roman", "Italic", "NimbusRoman-Italic" },
    { "Nimbus Roman", "Bold Italic", "NimbusRoman-BoldItalic" },
    { "Nimbus Sans", "Regular", "NimbusSans-Regular" },
    { "Nimbus Sans", "Bold", "NimbusSans-Bold" },
    { "Nimbus Sans", "Italic", "NimbusSans-Italic" },
    { "Nimbus Sans", "Bold Italic", "NimbusSans-BoldItalic" },
    { "Nimbus Sans Narrow", "Regular", "NimbusSansNarrow-Regular" },
    { "Nimbus Sans Narrow", "Bold", "NimbusSansNarrow-Bold" },
    { "Nimbus Sans Narrow", "Oblique", "NimbusSansNarrow-Oblique" },
    { "Nimbus Sans Narrow", "Bold Oblique", "NimbusSansNarrow-BoldOblique" },
    { "P052", "Roman", "P052-Roman" },
    { "P052", "Bold", "P052-Bold" },
    { "P052", "Italic", "P052-Italic" },
    { "P052", "Bold Italic", "P052-BoldItalic" },
    { "Standard Symbols PS", "Regular", "StandardSymbolsPS" },
    { "URW Bookman", "Light", "URWBookman-Light" },
    { "URW Bookman", "Demi", "URWBookman-Demi" },
    { "URW Bookman", "Light Italic", "URWBookman-LightItalic" },
    { "URW Bookman", "Demi Italic", "URWBookman-DemiItalic" },
    { "URW Gothic", "Book", "URWGothic-Book" },
    { "URW Gothic", "Demi", "URWGothic-Demi" },
    { "URW Gothic", "Book Oblique", "URWGothic-BookOblique" },
    { "URW Gothic", "Demi Oblique", "URWGothic-DemiOblique" },
    { "Z003", "Medium Italic", "Z003-MediumItalic" },
} };

/// Where the OpenType file of a face lies.
inline QString urwFontFile(const UrwFace& face)
{
    return QStringLiteral("/usr/share/fonts/opentype/urw-base35/") + QString::fromLatin1(face.postscriptName)
        + QStringLiteral(".otf");
}

} // namespace qv::test
