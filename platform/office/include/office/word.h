// Word processor documents of a project's pictures.
//
// ExportToWord writes the document itself, as Office Open XML
// (WordprocessingML): a title, then for each picture a "heading 1"
// paragraph, a description paragraph, the picture inline as PNG at 96 dots
// per inch (scaled down to the text width when wider) and a caption
// "Figure N" numbered by a SEQ Figure field. No word processor is driven;
// the finished document is opened with the desktop's opener. A path typed
// with ".doc" gets the same format, which readers recognise by content.
//
// The styles come from the styles part of the template (an Office Open XML
// package, "word_template.dot" beside the program); the four styles the
// document uses are added from the built-in ones when the template lacks
// them. An empty template path means the built-in styles alone.
#pragma once

#include <string>
#include <vector>

// The level of the document format written, which takes the place of an
// installed word processor's version: 12.
int GetWordVersion();

// True when the document was written, and also when the template is missing
// or holds no styles part (which is reported, and no document is made).
// False, after a message naming the document, when the document cannot be
// written; false without one when a picture cannot be read (the document
// then stays as first saved, with the title alone).
bool ExportToWord(const std::string& documentPath, const std::string& templatePath, const std::string& title,
                  const std::vector<std::string>& picturePaths);
