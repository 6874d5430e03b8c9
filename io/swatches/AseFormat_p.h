#pragma once

// The byte layout of swatch files, shared by their reader and writer.

#include "core/ColorValue.h"

#include <QtGlobal>

#include <array>

namespace qv::io::ase {

/// The first four bytes of every swatch file.
inline constexpr char kSignature[] = "ASEF";
/// Signature, major and minor version, block count.
inline constexpr int kHeaderSize = 12;
/// Where the major version and the block count stand in the header.
inline constexpr int kVersionOffset = 4;
inline constexpr int kBlockCountOffset = 8; ///< see kVersionOffset
/// The only major version there is.
inline constexpr quint16 kMajorVersion = 1;
/// Block type and body length.
inline constexpr int kBlockHeaderSize = 6;

/// Block types.
inline constexpr quint16 kGroupStart = 0xC001;
inline constexpr quint16 kGroupEnd = 0xC002; ///< see kGroupStart
inline constexpr quint16 kColorEntry = 0x0001; ///< see kGroupStart

/// One colour model of the format: its four bytes, the colour space and the number of floats.
struct ColorModel
{
    char code[5];
    qv::core::ColorSpace space;
    int components;
};

/// The models a file may use ("RGB " and "LAB " end in a space).
inline constexpr std::array<ColorModel, 4> kColorModels { {
    { "RGB ", qv::core::ColorSpace::rgb, 3 },
    { "CMYK", qv::core::ColorSpace::cmyk, 4 },
    { "LAB ", qv::core::ColorSpace::lab, 3 },
    { "Gray", qv::core::ColorSpace::gray, 1 },
} };

/// Files store Lab lightness as 0 to 1, documents as 0 to 100.
inline constexpr double kLabLightnessScale = 100;
/// The range of Lab a and b in documents.
inline constexpr double kLabAxisMin = -128;
inline constexpr double kLabAxisMax = 127; ///< see kLabAxisMin

} // namespace qv::io::ase
