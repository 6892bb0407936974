// Acting on a real modal window (a Qt message box or file picker) while it waits for the
// user: the test arms the action, then does what opens the window. UI thread only.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Runs act once, with the modal window, as soon as one is shown; act must close it.
void WhenModalShows(std::function<void(QWidget*)> act);
// Clicks the push button of the modal window whose text is text; false when it has none.
bool ClickModalButton(QWidget* modal, const std::wstring& text);
// Every push button text of the window, joined by "|".
std::wstring ButtonTexts(QWidget* modal);
