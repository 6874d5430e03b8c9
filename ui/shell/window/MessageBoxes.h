#pragma once

// The message boxes of the shell's `ask`, built apart from running them so that the same box is
// shown, answered and photographed alike.

#include "ui/contracts/InteractionRequests.h"

#include <QMessageBox>

#include <memory>

class QWidget;

namespace qv::ui {

/// The index of the button Escape and closing stand for: the request's, or the last button's.
int escapeButtonIndex(const MessageRequest& request);
/// The box of `request` over `parent`: its object name, texts and icon, the buttons in order (the
/// escape button with the reject role when there are several, every other one with the action
/// role), the default and escape buttons set.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent);
/// The answer of a box made by `makeMessageBox`: the index of the clicked button, or the escape
/// index when the box was closed another way.
int messageBoxAnswer(const QMessageBox& box, const MessageRequest& request);

} // namespace qv::ui
