// Removing the temporary files folder with everything in it.
#pragma once

// Deletes the files and folders inside folder and then the folder itself.
// The files whose full paths are in keep (keepCount of them, compared
// without regard to case) stay. Answers 0 when the folder is gone (or was
// never there), 1 when only kept files stopped it, 2 when something could
// not be deleted; whatever could not be deleted is left and the walk goes on.
//
// Symbolic links are never followed: a link is deleted itself, and every
// step works relative to the folder opened before it, so nothing outside the
// tree is reached even when the tree changes meanwhile. Only a folder named
// "LTTempFiles" is taken, never "/" or the home folder, and never a link:
// any other folder answers 2 with nothing touched.
int DeleteDirectoryTree(const char* folder, const char* const* keep, int keepCount);
