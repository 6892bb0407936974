// The faces the layouts and style sheets ask for (Windows faces such as SimSun and Segoe UI)
// are mapped to the installed CJK family, so that Qt does not fall back to a wide Latin
// serif. Call on the UI thread after QApplication exists and before any widget is made.
#pragma once

#include <QString>
#include <QStringList>

namespace uikit {

// The families tried in order for every mapped face.
QStringList CjkFamilies();
// The faces that are mapped.
QStringList MappedFaces();
void MapLayoutFonts();

}  // namespace uikit
