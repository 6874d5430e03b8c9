#pragma once

// The keyboard focus where no window manager hands it on (an X server of its own, as a virtual
// screen is): a window that had the focus and is hidden gives it back to the window it belongs to.

namespace qv::ui {

/// Makes the windows of the running application hand the focus back: when a window that holds
/// the focus is hidden by the program (a dialog closing), the window of its parent takes the
/// focus, unless another window has taken it meanwhile. Where a window manager gives the focus
/// back itself, this asks for what it does. Installed once per application; a later call does
/// nothing. GUI thread.
void handFocusBackOnHide();

} // namespace qv::ui
