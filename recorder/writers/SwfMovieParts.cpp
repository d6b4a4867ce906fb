/*
 * Converts ANSI text to UTF-8, writes font tags into a movie stream and builds the ActionScript
 * actions that describe a clip to accessibility tools. A font the manager already knows by a
 * nonzero id is reused; otherwise it is built through GDI, numbered from the counter behind
 * FlashIDEnabled, streamed and then registered. The script builder only appends to the sequence it
 * is given, after passing the clip's name through the text conversion.
 */
#include "recorder/writers/SwfMovieParts.h"

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashFonts.h"
#include "recorder/writers/FlvUtf8.h"

#include <windows.h>

#include <string>
#include <vector>

std::string AnsiToUtf8(const char* text)
{
    if (!text || !*text)
        return {};
    // The length of -1 makes the count include the terminator, so "abc" gives 4 units.
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return {};
    std::vector<WCHAR> wide(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units) != units)
        return {};
    int size = flv_utf8_encode(nullptr, wide.data());
    if (size <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    flv_utf8_encode(bytes.data(), wide.data());
    // The encoded size counts the terminating zero too, which must not stay inside the string.
    bytes.pop_back();
    return bytes;
}

std::uint16_t WriteTextFont(std::ostream& out, CFontManager& fonts, const char* faceName, BYTE italic, BYTE bold)
{
    if (!faceName)
        return 0;
    const bool isItalic = italic != 0, isBold = bold != 0;
    if (auto id = fonts.GetFontCharacterId(faceName, isItalic, isBold); id && *id != 0)
        return *id;
    HFONT font = CreateFontA(10, 0, 0, 0, isBold ? 700 : 400, isItalic, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
    if (!font)
        return 0;
    char characters[256];
    // Code 1 lands at index 0 and code 255 at index 254, leaving index 255 for the terminator.
    // Code 0 is left out because it would end the string.
    for (int code = 1; code <= 255; ++code)
        characters[code - 1] = static_cast<char>(code);
    characters[255] = '\0';
    fonts.AddFont(font, faceName, characters);
    DeleteObject(font);
    if (auto id = fonts.GetFontCharacterId(faceName, isItalic, isBold); id && *id != 0)
        return *id;
    CEmbeddedFont* embedded = fonts.FindFont(faceName, isItalic, isBold);
    if (!embedded || !embedded->GetFontTag() || FlashIDEnabled::IDCounterExhausted())
        return 0;
    const auto id = static_cast<std::uint16_t>(FlashIDEnabled::GetIDCounter());
    FlashIDEnabled::SetIDCounter(static_cast<std::uint16_t>(id + 1));
    FlashTagDefineFont2ex* tag = embedded->GetFontTag();
    // The id has to be in the tag before the tag is streamed, since text refers to the font by it.
    tag->SetID(id);
    out << *tag;
    if (!fonts.SetFontCharacterId(tag->GetName(), isItalic, isBold, id))
        return 0;
    return id;
}

// SetMember takes the value, the member name and the object off the stack, so each block pushes
// them in the reverse order.
void AppendAccessibilityScript(CActionSequence& seq, const char* target, bool silent, const char* name)
{
    const std::string text = AnsiToUtf8(name);
    auto add = [&seq](FlashActionRecord* record) { seq.AddAction(record, true); };
    // target._accProps = new Object()
    add(new FlashActionPushEx(target));
    add(new FlashActionGetVariable);
    add(new FlashActionPushEx("_accProps"));
    add(new FlashActionPushEx(PushInteger, 0));
    add(new FlashActionPushEx("Object"));
    add(new FlashActionNewObject);
    add(new FlashActionSetMember);
    // target._accProps.silent = silent
    add(new FlashActionPushEx(target));
    add(new FlashActionGetVariable);
    add(new FlashActionPushEx("_accProps"));
    add(new FlashActionGetMember);
    add(new FlashActionPushEx("silent"));
    add(new FlashActionPushEx(PushBoolean, silent ? 1 : 0));
    add(new FlashActionSetMember);
    // target._accProps.name = name
    add(new FlashActionPushEx(target));
    add(new FlashActionGetVariable);
    add(new FlashActionPushEx("_accProps"));
    add(new FlashActionGetMember);
    add(new FlashActionPushEx("name"));
    add(new FlashActionPushEx(text.c_str()));
    add(new FlashActionSetMember);
    // Accessibility.updateProperties()
    add(new FlashActionPushEx(PushInteger, 0));
    add(new FlashActionPushEx("Accessibility"));
    add(new FlashActionGetVariable);
    add(new FlashActionPushEx("updateProperties"));
    add(new FlashActionCallMethod);
    // The method call leaves its result on the stack; dropping it keeps the stack balanced.
    add(new FlashActionPop);
}
