// Qt's own texts (message-box buttons, file and folder pickers) in Simplified Chinese, the
// language of both programs, whatever the desktop's language is. UI thread, after
// QApplication exists.
#pragma once

namespace uikit {

// Installs Qt's "qtbase_zh_CN" catalogue from Qt's translations folder. False when it is not
// installed there; the texts then stay Qt's English.
bool LoadQtChineseTexts();

}  // namespace uikit
