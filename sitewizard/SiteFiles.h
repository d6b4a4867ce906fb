// File names of the site wizard: finding the installation's files without
// regard to letter case, and the names under which videos are copied.
#pragma once

#include <string>
#include <vector>

// The folder of the running program, ending with "/", or empty when it
// cannot be told. "DoravelTemplates" and "SwfEmbedFiles" lie there.
std::string ProgramFolder();

// The full path of the entry of `folder` (ending with a separator) whose
// name equals `name` without regard to ASCII letter case; an entry of the
// exact name wins. Empty when there is none. Template styles keep their names
// in lower case while the files on a case-sensitive disk may not be.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

// The names of the files (no folders) of `folder` that begin with `prefix`
// without regard to ASCII letter case, in byte order.
std::vector<std::string> ListFilesWithPrefix(const std::string& folder, const std::string& prefix);

// The part of a path after its last "/" or "\" (the whole path without one).
std::string FileNameOf(const std::string& path);
// The path up to and including its last separator (empty without one).
std::string FolderOf(const std::string& path);

// A name fit to be a file name and a link in a web page: every character
// other than an ASCII letter or digit, a blank, ".", "_" and "-" becomes "_"
// (one "_" for a whole UTF-8 sequence). Ordinary names stay as they are.
std::string SafeSiteName(const std::string& name);

// The name a video gets in the site: its file name with "_" and the index
// inserted before the last ".", or appended without one (clip.swf at index 2
// gives clip_2.swf), made safe as above.
std::string VideoCopyName(const std::string& videoPath, int index);
