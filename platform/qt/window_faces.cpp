#include "platform/qt/window_faces.h"

#include <QFont>
#include <QStringList>

namespace kestrum {

void substituteWindowFaces() {
    // WenQuanYi Micro Hei comes with the programs' packages; the others are the Chinese faces
    // other desktops bring.
    QFont::insertSubstitutions(
        QStringLiteral("微软雅黑"),
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")});
}

}  // namespace kestrum
