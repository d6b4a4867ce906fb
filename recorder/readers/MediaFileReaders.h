// Media files read whole into memory: the sample data of a wave file (the
// click sounds) and a Windows metafile, placeable or plain (image overlays).
#pragma once

#include <windows.h>

// Reads the bytes of the "data" chunk of a RIFF WAVE file into a new block
// that the caller frees with SafeFree, and their count into `size`. Every
// failure is shown in a message box (the message as its caption) and leaves
// `data` null: no block remains. The format is not returned: callers know
// the format of the sounds they load.
void ReadWaveFile(LPCSTR path, BYTE** data, DWORD* size);

// Frees a block from ReadWaveFile; null is allowed.
void SafeFree(void* block);

// A Windows metafile with or without the 22-byte placeable header. `bounds`,
// when given, is emptied and then receives the placeable header's bounding
// box in the file's own units (a plain file leaves it empty). Null when the
// file cannot be read or its records do not form a metafile; nothing is
// reported.
HMETAFILE LoadPlaceableMetafile(LPCSTR path, RECT* bounds = nullptr);
