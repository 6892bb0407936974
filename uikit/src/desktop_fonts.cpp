#include "desktop_fonts.h"

#include <QFont>

namespace uikit {

QStringList CjkFamilies() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei")};
}

QStringList MappedFaces() {
    return {QStringLiteral("SimSun"),   QStringLiteral("宋体"),     QStringLiteral("NSimSun"),
            QStringLiteral("Segoe UI"), QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")};
}

void MapLayoutFonts() {
    // A substitute is used only when the face itself is missing, so a desktop that has the
    // Windows fonts keeps them.
    for (const QString& face : MappedFaces()) QFont::insertSubstitutions(face, CjkFamilies());
}

}  // namespace uikit
