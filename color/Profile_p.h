#pragma once

// Little CMS helpers shared by the colour classes and their tests.

#include <QByteArray>
#include <QString>

#include <lcms2.h>

#include <memory>

namespace qv::color::detail {

/// Closes a Little CMS profile handle.
struct ProfileCloser
{
    void operator()(void* handle) const { cmsCloseProfile(handle); }
};

/// An open Little CMS profile, closed when it goes.
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

/// Opens ICC bytes; null for empty or unreadable bytes.
ProfileHandle openProfile(const QByteArray& bytes);

/// The description of an open profile, trimmed; empty when it has none.
QString profileDescription(cmsHPROFILE handle);

/// Serialises a profile as version 2.1 with a fixed creation date and a cleared profile ID,
/// so the same profile gives the same bytes in every run; empty on failure.
QByteArray profileBytes(cmsHPROFILE handle);

/// Writes an English description tag.
bool setProfileDescription(cmsHPROFILE handle, const char* text);

} // namespace qv::color::detail
