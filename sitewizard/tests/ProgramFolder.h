// The folder of a site wizard program as the tests install it: the template
// styles of the tests and the script of the SWF pages.
#pragma once

#include <filesystem>
#include <string>

inline void InstallProgramFolder(const std::string& program)
{
    namespace fs = std::filesystem;
    fs::create_directories(program);
    fs::copy(SITEWIZARD_SOURCE_DIR "/tests/templates", program + "DoravelTemplates");
    fs::create_directories(program + "SwfEmbedFiles");
    fs::copy_file(SITEWIZARD_EMBED_SCRIPT, program + "SwfEmbedFiles/flash_embed.js");
}
