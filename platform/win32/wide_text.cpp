#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace kestrum::win32 {
namespace {

constexpr UINT kGbkCodePage = 936;
// Runs of good characters go to the system a window at a time, so that a long text costs
// a few calls and a broken character costs calls only within its window.
constexpr size_t kWindowBytes = 4096;

// Appends the UTF-16 form of bytes that must all be characters of the code page; false
// (and nothing appended) when the system refuses any of them.
bool appendStrict(UINT codePage, std::string_view bytes, std::wstring& out) {
    if (bytes.empty())
        return true;
    const int inLength = static_cast<int>(bytes.size());
    const int needed =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), inLength, nullptr, 0);
    if (needed <= 0)
        return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(needed));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), inLength, out.data() + at,
                        needed);
    return true;
}

// Converts a run of whole characters: all at once, or, when the system refuses the run,
// character by character with "?" for each refused one.
template <typename NextLength>
void appendRun(UINT codePage, std::string_view run, NextLength nextLength, std::wstring& out) {
    if (appendStrict(codePage, run, out))
        return;
    while (!run.empty()) {
        const size_t length = nextLength(run);
        if (!appendStrict(codePage, run.substr(0, length), out))
            out.push_back(L'?');
        run.remove_prefix(length);
    }
}

// Splits the text into characters by their lead bytes; a character that cannot be one by
// its shape alone becomes "?" at once, runs of the others go to the system.
template <typename CharacterLength>
std::wstring toWide(UINT codePage, std::string_view text, CharacterLength characterLength) {
    std::wstring out;
    out.reserve(text.size());
    size_t runStart = 0;
    size_t at = 0;
    auto flush = [&](size_t end) {
        appendRun(
            codePage, text.substr(runStart, end - runStart),
            [&](std::string_view rest) { return characterLength(rest).length; }, out);
    };
    while (at < text.size()) {
        const auto character = characterLength(text.substr(at));
        if (!character.wellFormed) {
            flush(at);
            out.push_back(L'?');
            at += character.length;
            runStart = at;
            continue;
        }
        at += character.length;
        if (at - runStart >= kWindowBytes) {
            flush(at);
            runStart = at;
        }
    }
    flush(at);
    return out;
}

struct CharacterShape {
    size_t length;
    bool wellFormed;
};

// GBK: bytes below 0x80 and the euro sign 0x80 stand alone; 0x81-0xFE lead a pair whose
// trail byte is 0x40-0xFE other than 0x7F; 0xFF is never a character.
CharacterShape gbkCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead <= 0x80)
        return {1, true};
    if (lead == 0xFF || text.size() < 2)
        return {1, false};
    const auto trail = static_cast<unsigned char>(text[1]);
    if (trail >= 0x40 && trail != 0x7F && trail != 0xFF)
        return {2, true};
    return {1, false};
}

// UTF-8: the lead byte announces the length; the character is the lead byte with the
// continuation bytes that follow it, at most that many. Whether the bytes are a valid
// character (no overlong form, no surrogate) is the system's judgement.
CharacterShape utf8Character(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t announced = 1;
    if ((lead & 0xE0) == 0xC0)
        announced = 2;
    else if ((lead & 0xF0) == 0xE0)
        announced = 3;
    else if ((lead & 0xF8) == 0xF0)
        announced = 4;
    size_t length = 1;
    while (length < announced && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    const bool continuationLead = (lead & 0xC0) == 0x80;
    return {length, length == announced && !continuationLead && lead < 0xF8};
}

bool isHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The private use area: code page 936 gives its user-defined and unassigned pairs code
// points there, which are no characters of GBK.
bool isPrivateUse(wchar_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

void appendGbk(std::wstring_view run, std::string& out) {
    if (run.empty())
        return;
    const int inLength = static_cast<int>(run.size());
    // A string: the system reads a double-byte code page's default character as up to two
    // bytes.
    const char unmappable[] = "?";
    const int needed = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, run.data(), inLength,
                                           nullptr, 0, unmappable, nullptr);
    if (needed <= 0) {
        out.append(run.size(), '?');
        return;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(needed));
    WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, run.data(), inLength, out.data() + at,
                        needed, unmappable, nullptr);
}

}  // namespace

std::wstring wideFromGbk(std::string_view gbkText) {
    std::wstring wide = toWide(kGbkCodePage, gbkText, gbkCharacter);
    for (wchar_t& c : wide) {
        if (isPrivateUse(c))
            c = L'?';
    }
    return wide;
}

std::wstring wideFromUtf8(std::string_view utf8Text) {
    return toWide(CP_UTF8, utf8Text, utf8Character);
}

std::string gbkFromWide(std::wstring_view wideText) {
    std::string out;
    out.reserve(wideText.size() * 2);
    // Surrogates never reach the system, which would give "??" for a pair; nor does the private
    // use area, which it would give user-defined pairs for.
    size_t runStart = 0;
    size_t at = 0;
    while (at < wideText.size()) {
        const wchar_t c = wideText[at];
        if (!isHighSurrogate(c) && !isLowSurrogate(c) && !isPrivateUse(c)) {
            ++at;
            if (at - runStart >= kWindowBytes) {
                appendGbk(wideText.substr(runStart, at - runStart), out);
                runStart = at;
            }
            continue;
        }
        appendGbk(wideText.substr(runStart, at - runStart), out);
        out.push_back('?');
        const bool pair =
            isHighSurrogate(c) && at + 1 < wideText.size() && isLowSurrogate(wideText[at + 1]);
        at += pair ? 2 : 1;
        runStart = at;
    }
    appendGbk(wideText.substr(runStart, at - runStart), out);
    return out;
}

std::string utf8FromWide(std::wstring_view wideText) {
    std::string out;
    out.reserve(wideText.size());
    while (!wideText.empty()) {
        size_t window = std::min(wideText.size(), kWindowBytes);
        // A surrogate pair stays in one window.
        if (window < wideText.size() && isHighSurrogate(wideText[window - 1]))
            --window;
        const int inLength = static_cast<int>(window);
        const int needed = WideCharToMultiByte(CP_UTF8, 0, wideText.data(), inLength, nullptr, 0,
                                               nullptr, nullptr);
        if (needed > 0) {
            const size_t at = out.size();
            out.resize(at + static_cast<size_t>(needed));
            WideCharToMultiByte(CP_UTF8, 0, wideText.data(), inLength, out.data() + at, needed,
                                nullptr, nullptr);
        }
        wideText.remove_prefix(window);
    }
    return out;
}

}  // namespace kestrum::win32
