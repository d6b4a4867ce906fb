/*
 * Exports documents into a scratch folder and checks them with outside readers: Python's zipfile,
 * xmllint, LibreOffice, poppler and python-docx. WordExportTest puts recorders in place of process
 * starts and message boxes, so a case can compare what would have been opened or shown.
 * DescribePackage turns a package into text for exact comparison. The cases that need LibreOffice
 * or python-docx skip themselves where it is absent, so a run without failures may have left them
 * out.
 */
#include "office/word.h"

#include "testing/CommandOutput.h"
#include "testing/ScratchFolder.h"

#include <gdiplus.h>
#include <win32/msgbox.h>
#include <win32/process.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;

// Widens byte by byte, which is right for ASCII alone, so the paths given to WriteBmp have to be
// ASCII.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

// A BMP snapshot of one colour, written through GDI+'s BMP encoder.
void WriteBmp(const std::string& path, int width, int height, Color colour)
{
    Bitmap bitmap(width, height, PixelFormat24bppRGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, colour);
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/bmp") {
            // A failed fatal assertion leaves only this function, not the calling test, which goes
            // on without a usable picture file.
            ASSERT_EQ(bitmap.Save(Wide(path).c_str(), &codecs[i].Clsid), Ok);
        }
}

// What Python's zipfile makes of the package: its entry names, then one line
// per body paragraph, "style|text" (a picture as "[picture cx x cy rId]",
// a field's instruction in braces), then per picture its PNG size.
std::string DescribePackage(const std::string& path)
{
    // A picture shows its extent in EMU, then the pixel size from the PNG header, where bytes 16
    // to 23 hold width and height as big-endian numbers: "[picture 3048000 x 1905000 320x200]".
    // The PNG is found the way a reader finds it, from r:embed through the relationships to a
    // target below word/. The script stands in single quotes for the shell, so neither it nor the
    // path may contain one.
    return CommandOutput(
        "python3 -c '"
        "import sys, zipfile, struct, re\n"
        "import xml.etree.ElementTree as ET\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "print(\" \".join(z.namelist()))\n"
        "W = \"{http://schemas.openxmlformats.org/wordprocessingml/2006/main}\"\n"
        "A = \"{http://schemas.openxmlformats.org/drawingml/2006/main}\"\n"
        "WP = \"{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}\"\n"
        "R = \"{http://schemas.openxmlformats.org/officeDocument/2006/relationships}\"\n"
        "rels = ET.fromstring(z.read(\"word/_rels/document.xml.rels\"))\n"
        "target = {r.get(\"Id\"): r.get(\"Target\") for r in rels}\n"
        "body = ET.fromstring(z.read(\"word/document.xml\")).find(W + \"body\")\n"
        "for p in body.findall(W + \"p\"):\n"
        "    s = p.find(W + \"pPr/\" + W + \"pStyle\")\n"
        "    text = \"\"\n"
        "    for e in p.iter():\n"
        "        if e.tag == W + \"t\": text += e.text or \"\"\n"
        "        if e.tag == W + \"instrText\": text += \"{\" + e.text.strip() + \"}\"\n"
        "        if e.tag == WP + \"extent\": text += \"[picture %s x %s \" % (e.get(\"cx\"), e.get(\"cy\"))\n"
        "        if e.tag == A + \"blip\":\n"
        "            png = z.read(\"word/\" + target[e.get(R + \"embed\")])\n"
        "            assert png[:8] == b\"\\x89PNG\\r\\n\\x1a\\n\"\n"
        "            text += \"%dx%d]\" % struct.unpack(\">II\", png[16:24])\n"
        "    print(\"%s|%s\" % (s.get(W + \"val\") if s is not None else \"-\", text))\n"
        "' '"
        + path + "'");
}

// Members are destroyed in reverse order, so the two vectors are declared before the hooks that
// write to them.
class WordExportTest : public ::testing::Test {
protected:
    ScratchFolder folder { "word" };
    std::vector<std::string> opened;
    std::vector<std::string> messages;
    // Records the command with its words joined by single spaces, as in "xdg-open" followed by the
    // path, and starts nothing.
    lintavo::win32::ScopedSpawnHook spawns { [this](const std::vector<std::string>& argv) {
        std::string line;
        for (const std::string& word : argv)
            line += (line.empty() ? "" : " ") + word;
        opened.push_back(line);
        return DWORD(0);
    } };
    // Answers OK at once, so no case waits for a click. An entry is caption, text and icon
    // separated by bars; the mask leaves only the icon bits, and an error box ends in 16.
    ScopedMessageBoxResponder boxes { [this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        messages.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
        return IDOK;
    } };

    // Needs LINTAVO_BINARY_DIR in the environment and the template already placed in its bin
    // folder.
    static std::string Template() { return std::string(std::getenv("LINTAVO_BINARY_DIR")) + "/bin/word_template.dot"; }

    // LibreOffice converts `document` into `outdir`, with a profile in the
    // test's own folder: cases of this program run side by side with one
    // configuration folder, and a second instance started on a shared
    // profile hands its work to the first and writes nothing itself.
    void ConvertWithLibreOffice(const std::string& document, const std::string& format, const std::string& outdir)
    {
        // The result keeps the base name and changes the extension: Manual.doc with the format txt
        // gives Manual.txt in outdir. The command's output is not checked here, so callers notice
        // a failed conversion by what they find there.
        CommandOutput("cd '" + folder.path() + "' && HOME='" + folder.path() + "' soffice -env:UserInstallation=file://"
                      + folder.path() + "/libreoffice-profile --headless --convert-to " + format + " --outdir '"
                      + outdir + "' '" + document + "'");
    }
};

// Pins the whole result for three pictures. The ampersand and angle brackets in the title show
// that text is escaped in the XML and read back unchanged.
TEST_F(WordExportTest, ThreeSnapshotsWithTheShippedTemplate)
{
    // The second is wider than the 6.5-inch text (624 pixels at 96 dpi).
    WriteBmp(folder / "one.bmp", 320, 200, Color(255, 200, 20, 20));
    WriteBmp(folder / "two.bmp", 1248, 100, Color(255, 20, 200, 20));
    WriteBmp(folder / "three.bmp", 64, 48, Color(255, 20, 20, 200));
    std::string document = folder / "Manual.doc";

    EXPECT_EQ(GetWordVersion(), 12);
    ASSERT_TRUE(ExportToWord(document, Template(), "Setting up & <starting>",
                             { folder / "one.bmp", folder / "two.bmp", folder / "three.bmp" }));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened, std::vector<std::string> { "xdg-open " + document });

    // Entry names come in the order in which Save adds its parts, so reordering them there breaks
    // this comparison.
    std::string expected = "[Content_Types].xml _rels/.rels word/document.xml word/_rels/document.xml.rels "
                           "word/styles.xml word/media/image1.png word/media/image2.png word/media/image3.png\n"
                           "Title|Setting up & <starting>\n";
    // The second picture is twice as wide as the text, so its extent is halved both ways, from
    // 11887200 x 952500 to 5943600 x 476250, while its PNG keeps 1248x100. The others fit: 64 *
    // 9525 = 609600 and 48 * 9525 = 457200.
    const char* pictures[] = { "[picture 3048000 x 1905000 320x200]", "[picture 5943600 x 476250 1248x100]",
                               "[picture 609600 x 457200 64x48]" };
    // Eight paragraphs for each picture: heading, blank, description, blank, picture, caption and
    // two blanks. The heading and description are the fallbacks passed to LoadText.
    for (int i = 0; i < 3; ++i)
        expected += std::string("Heading1|<Type heading text>\nNormal|\nNormal|<Type description text>\nNormal|\n")
            + "Normal|" + pictures[i] + "\nCaption|Figure {SEQ Figure \\* ARABIC}" + std::to_string(i + 1)
            + "\nNormal|\nNormal|\n";
    expected += "Normal|\n";
    EXPECT_EQ(DescribePackage(document), expected);

    // Every part is well-formed to an outside reader, and the styles are the
    // template's own.
    std::string parts = folder / "parts";
    // With --noout xmllint is silent on well-formed input, hence the expected empty output.
    ASSERT_EQ(CommandOutput("mkdir -p '" + parts + "' && cd '" + parts + "' && python3 -m zipfile -e '" + document
                            + "' . && xmllint --noout '[Content_Types].xml' _rels/.rels word/*.xml word/_rels/*.rels"),
              "");
    // The built-in styles name no font, so finding this one shows that the text came from the
    // template.
    EXPECT_NE(ScratchFolder::Read(parts + "/word/styles.xml").find("Liberation Sans"), std::string::npos);
}

TEST_F(WordExportTest, LibreOfficeReadsTheTitleHeadingsDescriptionsAndCaptions)
{
    if (CommandOutput("command -v soffice").empty())
        GTEST_SKIP() << "no LibreOffice to read the document back";
    WriteBmp(folder / "one.bmp", 40, 30, Color(255, 200, 20, 20));
    WriteBmp(folder / "two.bmp", 30, 40, Color(255, 20, 200, 20));
    std::string document = folder / "Manual.doc";
    ASSERT_TRUE(ExportToWord(document, Template(), "Setting up", { folder / "one.bmp", folder / "two.bmp" }));
    std::string converted = folder / "converted";
    ConvertWithLibreOffice(document, "txt", converted);
    std::string text = ScratchFolder::Read(converted + "/Manual.txt");
    // Each text in its order, the field showing its number.
    size_t at = 0;
    for (const char* expected : { "Setting up", "<Type heading text>", "<Type description text>", "Figure 1",
                                  "<Type heading text>", "<Type description text>", "Figure 2" }) {
        // Each search starts at the previous match, which checks the order: the second heading
        // counts only when it comes after "Figure 1".
        at = text.find(expected, at);
        ASSERT_NE(at, std::string::npos) << expected << " in " << text;
    }
}

// The document printed to PDF by LibreOffice and read back by poppler: the
// texts in their order with each caption's number, and the three pictures
// at their pixel sizes.
TEST_F(WordExportTest, LibreOfficePrintsItToPdfWithTheTextsAndPictures)
{
    if (CommandOutput("command -v soffice").empty())
        GTEST_SKIP() << "no LibreOffice to read the document back";
    const struct {
        const char* name;
        int width, height;
    } pictures[] = { { "one.bmp", 40, 30 }, { "two.bmp", 30, 40 }, { "three.bmp", 50, 20 } };
    std::vector<std::string> paths;
    for (const auto& p : pictures) {
        WriteBmp(folder / p.name, p.width, p.height, Color(255, 200, 20, 20));
        paths.push_back(folder / p.name);
    }
    std::string document = folder / "Manual.docx";
    ASSERT_TRUE(ExportToWord(document, Template(), "Setting up", paths));
    std::string converted = folder / "pdf";
    ConvertWithLibreOffice(document, "pdf", converted);
    const std::string pdf = converted + "/Manual.pdf";
    ASSERT_TRUE(Exists(pdf));

    std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    size_t at = 0;
    for (const char* expected :
         { "Setting up", "<Type heading text>", "<Type description text>", "Figure 1", "<Type heading text>",
           "<Type description text>", "Figure 2", "<Type heading text>", "<Type description text>", "Figure 3" }) {
        at = text.find(expected, at);
        ASSERT_NE(at, std::string::npos) << expected << " in " << text;
    }
    // The ordered search above would not notice extra captions, so a fourth one is ruled out here.
    EXPECT_EQ(text.find("Figure 4"), std::string::npos) << text;

    // "page num type width height ...": the pictures, without any masks.
    std::string sizes
        = CommandOutput("pdfimages -list '" + pdf + "' | awk 'NR > 2 && $3 == \"image\" { print $4 \"x\" $5 }'");
    // The awk filter skips two header lines and keeps rows of type image, whose columns 4 and 5
    // are the pixel width and height. They equal the sizes of the BMP files, and as the three
    // differ, a swapped picture would show.
    EXPECT_EQ(sizes, "40x30\n30x40\n50x20\n") << CommandOutput("pdfimages -list '" + pdf + "'");
}

TEST_F(WordExportTest, PythonDocxReadsTheStylesAndInlineShapes)
{
    // Debian's python3-docx, for the system's interpreter.
    if (CommandOutput("/usr/bin/python3 -c 'import docx'") != "")
        GTEST_SKIP() << "no python3-docx";
    for (const char* name : { "one.bmp", "two.bmp", "three.bmp" })
        WriteBmp(folder / name, 16, 12, Color(255, 90, 90, 90));
    std::string document = folder / "Manual.doc";
    ASSERT_TRUE(ExportToWord(document, Template(), "Setting up",
                             { folder / "one.bmp", folder / "two.bmp", folder / "three.bmp" }));
    // Paragraphs without text are left out, which drops the blanks and the picture paragraphs.
    // What remains is the title and, per picture, heading, description and caption; the 3 counts
    // the inline shapes.
    EXPECT_EQ(CommandOutput("/usr/bin/python3 -c '"
                            "import sys, docx\n"
                            "d = docx.Document(sys.argv[1])\n"
                            "print(\" \".join(p.style.name for p in d.paragraphs if p.text))\n"
                            "print(len(d.inline_shapes))\n"
                            "' '"
                            + document + "'"),
              "Title Heading 1 Normal Caption Heading 1 Normal Caption Heading 1 Normal Caption\n3\n");
}

// The template made here holds Normal alone, with a font that the built-in Normal lacks, so
// StylesOfTemplate has to add Title, Heading1 and Caption and leave Normal as it is.
TEST_F(WordExportTest, ATemplateLackingStylesKeepsItsOwnAndGetsTheMissingOnes)
{
    std::string parts = folder / "template";
    ASSERT_EQ(CommandOutput("mkdir -p '" + parts + "/word' && cd '" + parts
                            + "' && cat > word/styles.xml <<'XML'\n"
                              "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                              "<w:name w:val=\"Normal\"/><w:rPr><w:rFonts w:ascii=\"DejaVu Serif\"/></w:rPr>"
                              "</w:style></w:styles>\nXML\n"
                              "python3 -m zipfile -c ../own.dot word"),
              "");
    std::string document = folder / "Own.docx";
    ASSERT_TRUE(ExportToWord(document, folder / "own.dot", "Title", {}));
    std::string styles = CommandOutput("python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read("
                                       "\"word/styles.xml\").decode())' '"
                                       + document + "'");
    EXPECT_NE(styles.find("DejaVu Serif"), std::string::npos) << styles;
    for (const char* id : { "\"Normal\"", "\"Title\"", "\"Heading1\"", "\"Caption\"" }) {
        // The w:styleId= prefix keeps out other mentions of a name, such as the w:val of a
        // w:basedOn. The second search starts one character after the first match and must fail,
        // so a style that was added twice is noticed.
        size_t first = styles.find(std::string("w:styleId=") + id);
        EXPECT_NE(first, std::string::npos) << id;
        EXPECT_EQ(styles.find(std::string("w:styleId=") + id, first + 1), std::string::npos) << id;
    }
}

// An empty template path selects kBuiltInStyles, and an empty picture list is valid too: the
// package has no media entries, and the body holds just the title and the closing empty paragraph.
TEST_F(WordExportTest, NoPicturesAndNoTemplateGiveTheTitleInBuiltInStyles)
{
    std::string document = folder / "Empty.docx";
    ASSERT_TRUE(ExportToWord(document, "", "Only a title", {}));
    EXPECT_EQ(DescribePackage(document),
              "[Content_Types].xml _rels/.rels word/document.xml "
              "word/_rels/document.xml.rels word/styles.xml\n"
              "Title|Only a title\nNormal|\n");
    std::string styles = CommandOutput("python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read("
                                       "\"word/styles.xml\").decode())' '"
                                       + document + "'");
    for (const char* id : { "\"Normal\"", "\"Title\"", "\"Heading1\"", "\"Caption\"" })
        EXPECT_NE(styles.find(id), std::string::npos) << id;
    EXPECT_EQ(opened.size(), 1u);
}

// The three templates fail at different steps: the file does not exist, the bytes are no ZIP, or
// the ZIP has no word/styles.xml. They all end in the same message, a result of true and no
// document.
TEST_F(WordExportTest, AMissingOrUnusableTemplateIsReportedAndMakesNoDocument)
{
    ScratchFolder::Write(folder / "plain.dot", "not a package");
    // A package without a styles part.
    ASSERT_EQ(CommandOutput("cd '" + folder.path()
                            + "' && echo '<a/>' > other.xml && python3 -m zipfile -c nostyles.dot "
                              "other.xml"),
              "");
    WriteBmp(folder / "one.bmp", 8, 8, Color(255, 0, 0, 0));
    for (std::string name : { "missing.dot", "plain.dot", "nostyles.dot" }) {
        SCOPED_TRACE(name);
        // Emptied for each name, so that the comparison below sees this round's message alone.
        messages.clear();
        std::string templatePath = folder / name;
        EXPECT_TRUE(ExportToWord(folder / "out.doc", templatePath, "Title", { folder / "one.bmp" }));
        EXPECT_EQ(messages,
                  std::vector<std::string> { "Quorvane Lintavo|The Microsoft Word template file '" + templatePath
                                             + "' was not found or is invalid.|16" });
        // The template is checked before the first save, so not even the empty document exists.
        EXPECT_FALSE(Exists(folder / "out.doc"));
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(WordExportTest, AnUnwritableDocumentOrUnreadablePictureEndsWithFalse)
{
    std::string nowhere = folder / "missing/Out.doc";
    // The parent folder does not exist, so the first save fails and one message names the path as
    // it was passed.
    EXPECT_FALSE(ExportToWord(nowhere, Template(), "Title", {}));
    EXPECT_EQ(messages,
              std::vector<std::string> { "Quorvane Lintavo|The file '" + nowhere
                                         + "' is inaccessible.\nMake sure that it is not read-only or "
                                           "locked by another application.|16" });
    EXPECT_FALSE(Exists(nowhere));

    // A picture that cannot be read stops the filling: the document stays as
    // first saved, and nothing is opened.
    messages.clear();
    // Starts with the letters of a BMP but holds no picture, so LoadPicture refuses it and no
    // message is shown.
    ScratchFolder::Write(folder / "broken.bmp", "BM not really");
    std::string document = folder / "Out.doc";
    EXPECT_FALSE(ExportToWord(document, Template(), "Title", { folder / "broken.bmp" }));
    EXPECT_TRUE(messages.empty());
    // The first line lists the entries and is cut off. Nothing after it means that the body has no
    // paragraph, not even the title, because the second save was never reached.
    EXPECT_EQ(DescribePackage(document).substr(DescribePackage(document).find('\n') + 1), "");
    EXPECT_TRUE(opened.empty());
}

} // namespace
