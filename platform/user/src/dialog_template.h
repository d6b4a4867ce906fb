// Reading DIALOG and DIALOGEX templates (internal). Templates come from
// resources or from callers; every count and text is bounded by the bytes
// given, and a template that runs past its end is refused.
#pragma once

#include <user/winuser.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lintavo::user {

// A class, menu or title: a number (ordinal) or a text.
struct TemplateId {
    bool is_ordinal { false };
    WORD ordinal { 0 };
    std::string text; // UTF-8
};

struct TemplateItem {
    DWORD help_id { 0 };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    DWORD id { 0 };
    TemplateId class_id;
    TemplateId title;
    std::vector<BYTE> data;
};

struct DialogTemplate {
    bool extended { false };
    DWORD help_id { 0 };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    TemplateId menu;
    TemplateId class_id;
    std::string title;
    bool has_font { false };
    WORD point_size { 0 };
    WORD weight { 0 };
    BYTE italic { 0 };
    BYTE charset { 0 };
    std::string face;
    std::vector<TemplateItem> items;
};

// False (and `error` set) when the bytes are not a whole template.
bool ParseDialogTemplate(const BYTE* bytes, size_t size, DialogTemplate* out, std::string* error);

} // namespace lintavo::user
