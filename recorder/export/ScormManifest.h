// The manifest of a course package: the template "imsmanifest.xml" of the
// installation, filled with the course's texts from the export settings and
// the list of the package's files.
#pragma once

#include "recorder/export/ExportSettings.h"

#include <afx.h>

// The text with the five characters that XML gives a meaning (& < > " ')
// written as references, so that it stands as itself in an element or an
// attribute value.
CString EscapeXmlText(const CString& text);

// The template's placeholders replaced, every occurrence, in this order:
// the manifest identifier, the course title, the description, the keyword
// elements (one per non-empty comma-separated item, trimmed), the movie
// title, the page's file name and the file elements (the page, the video
// and the movie named after it, the two scripts and, with the control bar,
// "ctrlbar.swf"). Every inserted text and file name is escaped.
CString FillScormManifest(const CString& templateText, const CExportSettings& scorm, const CString& pageFileName,
                          BOOL addCtrlBar);

// Reads the course texts from the settings, fills the template at
// `templatePath` and writes the result to `targetPath` (created or
// replaced). A template that cannot be read whole, or a target that cannot
// be written whole, is reported in a message box naming the file and gives
// FALSE; the export fails then.
BOOL WriteScormManifest(const char* templatePath, const char* targetPath, const char* pageFileName, BOOL addCtrlBar);
