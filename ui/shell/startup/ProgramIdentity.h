#pragma once

// Who the desktop program is to Qt and to the desktop it runs on.

namespace qv::ui {

/// Sets the organisation "Quorvane", its web domain, the application "Sellevon" with its version,
/// and the desktop file name: the reverse-DNS application id under which the desktop entry, the
/// icon and the MIME types are installed, so that the desktop matches the window to its entry.
/// Runs before the application object exists.
void setProgramIdentity();

} // namespace qv::ui
