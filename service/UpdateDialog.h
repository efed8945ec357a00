#pragma once
// The update prompt: a modal question with Yes and No in the user's language, and the extras
// that the reply's "info" object asks for. Window thread only.
#include <QString>
#include <functional>

class QDialog;
class QObject;

namespace ornifex {

// Object names of the prompt and its parts, for tests and style sheets.
inline constexpr char kUpdatePromptName[] = "UpdatePrompt";
inline constexpr char kUpdateDividerName[] = "UpdateDivider";
inline constexpr char kUpdateHoldName[] = "UpdateHold";
inline constexpr char kUpdateNoteName[] = "UpdateNote";

// Frame and title bar that the prompt's placement rules count in its outer height: those of a
// standard dialog at 96 dots per inch, so the extras sit below the buttons whatever the window
// manager draws.
inline constexpr int kPromptNominalFrame = 39;

// Shows the prompt modally; true when it was closed with Yes. dialogOffset (pixels at 96 dots per
// inch) shrinks the band that the extras add. holdTicked, when given, tells whether the hold
// check box was ticked, whatever the answer: the caller then sends the hold command.
bool UpdateDialog(const QString& reply, int dialogOffset = 0, bool* holdTicked = nullptr);

// The link label's click: opens the label's hint (its tooltip); the prompt stays open.
void OpenURL(QObject* sender);

// Called with the prompt once it runs modally, in place of a person; it must close the prompt.
// For tests; an empty function restores the person.
using UpdatePromptSeam = std::function<void(QDialog& prompt)>;
void SetUpdatePromptSeam(UpdatePromptSeam seam);

}  // namespace ornifex
