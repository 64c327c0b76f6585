#include "platform/qt/window_faces.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QString>
#include <QStringList>

#include <mutex>
#include <tuple>
#include <vector>

#include "platform/qt/qt_text.h"

namespace kestrum {
namespace {

// Asks as Qt asks for a font engine: the pattern's own rules and defaults, then the match
// with the rules for the font found.
bool askFontconfigWhetherHinted(const QString& face, int pixelSize, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return true;
    QStringList families{face};
    families += QFont::substitutes(face);
    for (const QString& family : families) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    }
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool hinting = FcTrue;
    if (match != nullptr) {
        FcPatternGetBool(match, FC_HINTING, 0, &hinting);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return hinting != FcFalse;
}

struct HintingAnswer {
    QString face;
    int pixelSize;
    bool bold;
    bool hinted;
};

}  // namespace

void substituteWindowFaces() {
    // WenQuanYi Micro Hei comes with the programs' packages; the others are the Chinese faces
    // other desktops bring.
    QFont::insertSubstitutions(
        QStringLiteral("微软雅黑"),
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")});
}

bool hintedByConfiguration(const QString& face, int pixelSize, bool bold) {
    // A window has a few sizes; each question costs fontconfig a pass over all its rules.
    static std::mutex mutex;
    static std::vector<HintingAnswer> answers;
    std::lock_guard lock(mutex);
    for (const HintingAnswer& answer : answers) {
        if (std::tie(answer.face, answer.pixelSize, answer.bold) == std::tie(face, pixelSize, bold))
            return answer.hinted;
    }
    const bool hinted = askFontconfigWhetherHinted(face, pixelSize, bold);
    answers.push_back({face, pixelSize, bold, hinted});
    return hinted;
}

QFont windowFont(const std::string& face, int pixelSize, bool bold) {
    QFont font(utf8ToQString(face));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (!hintedByConfiguration(font.family(), pixelSize, bold))
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace kestrum
