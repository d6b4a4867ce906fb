// Feeds arbitrary bytes to the export's reading of project files, as when a
// damaged project is chosen for an export: the first project's facts, the
// frame statistics and the joining of the file with itself, each of which
// must free what the load made.
#include "recorder/export/ExportProjects.h"
#include "testing/ScratchFolder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static ScratchFolder folder("fuzz-export-projects");
    const std::string path = folder / "project.ltpr";
    ScratchFolder::Write(path, std::string(reinterpret_cast<const char*>(data), size));

    CExportProjectReader reader((folder / "wizard.ltpr").c_str());
    ExportSourceFacts facts;
    reader.LoadFirstProject(path.c_str(), facts);
    const std::vector<CString> twice { CString(path.c_str()), CString(path.c_str()) };
    ExportFrameTotals totals;
    reader.GetProjectsFrameStatistics(twice, totals);
    for (bool sound : { true, false }) {
        CJoinedProject joined;
        reader.JoinProjects(twice, sound, joined);
    }
    return 0;
}
