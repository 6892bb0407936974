// What the user types into an editable combo box is what the program gets. Qt's editable
// combo box completes typed text inline from its items (ignoring case), adds the text as an
// item on Enter and lets its edit take dropped folders as text; the Windows box the programs
// were drawn for does none of that. UI thread only.
#pragma once

class QWidget;

namespace uikit {

// For every editable combo box under root: no completion, nothing inserted or picked on
// Enter, and folders dropped on the edit go to the window's own drop handling (the text is
// left alone). The drop-down list of items is unchanged.
void KeepTypedTextInComboBoxes(QWidget* root);

}  // namespace uikit
