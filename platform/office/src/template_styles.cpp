/*
 * Reads the styles part out of a template's ZIP bytes and completes it with the built-in styles,
 * so that a document finds its four styles whichever source they come from. StylesOfTemplate
 * copies word/styles.xml into a string, closes the archive, parses the text and appends copies of
 * the absent styles; ToString then turns the tree back into text. Each failure gives an empty
 * string, which the caller must test for before using the result.
 */
#include "template_styles.h"

#include <zip.h>

#include <sstream>

namespace lintavo::office {

// The styles the document uses, for a document without a template and for
// a template that lacks some of them.
const char* const kBuiltInStyles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>
<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>
<w:next w:val="Normal"/><w:qFormat/><w:rPr><w:sz w:val="56"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
<w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="240"/><w:outlineLvl w:val="0"/></w:pPr>
<w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Caption"><w:name w:val="caption"/><w:basedOn w:val="Normal"/>
<w:next w:val="Normal"/><w:qFormat/><w:rPr><w:b/><w:sz w:val="18"/></w:rPr></w:style>
</w:styles>
)";

namespace {

const char* const kUsedStyles[] = { "Normal", "Title", "Heading1", "Caption" };

// Compares the text of w:styleId and takes the first match; a null node, which tests as false,
// means that no style has the id.
pugi::xml_node StyleById(pugi::xml_node styles, const char* id)
{
    for (pugi::xml_node style : styles.children("w:style"))
        if (std::string(style.attribute("w:styleId").value()) == id)
            return style;
    return {};
}

} // namespace

std::string ToString(const pugi::xml_document& document)
{
    std::ostringstream out;
    // pugixml adds the declaration itself when the tree holds none; the raw format adds no line
    // breaks or indentation.
    document.save(out, "", pugi::format_raw);
    return out.str();
}

std::string StylesOfTemplate(std::string_view package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip reads them in place, so package must stay
    // alive until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // The archive takes over the source only when opening succeeds, so after a failure it is
        // released here.
        zip_source_free(source);
        return {};
    }
    std::string text;
    zip_stat_t info;
    zip_stat_init(&info);
    // A styles part is a few kilobytes; a claimed size beyond what any
    // template holds is refused before anything is allocated.
    if (zip_stat(archive, "word/styles.xml", 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE)
        && info.size < (16u << 20)) {
        if (zip_file_t* part = zip_fopen(archive, "word/styles.xml", 0)) {
            text.resize(info.size);
            if (zip_fread(part, text.data(), info.size) != static_cast<zip_int64_t>(info.size))
                text.clear();
            zip_fclose(part);
        }
    }
    zip_discard(archive);
    if (text.empty())
        return {};

    pugi::xml_document styles;
    pugi::xml_document builtIn;
    builtIn.load_string(kBuiltInStyles);
    if (!styles.load_buffer(text.data(), text.size()) || !styles.child("w:styles"))
        return {};
    pugi::xml_node root = styles.child("w:styles");
    // A template with Normal alone keeps its own Normal and gets Title, Heading1 and Caption
    // appended in that order.
    for (const char* id : kUsedStyles)
        if (!StyleById(root, id))
            root.append_copy(StyleById(builtIn.child("w:styles"), id));
    return ToString(styles);
}

} // namespace lintavo::office
