/*
 * Checks that DetectSpoolDocument tells PDF and PostScript from DOS text by the first bytes of a
 * spool file, giving where the document itself begins and whether a PJL job header came first. It
 * also checks the two helpers PjlTrailerStart and PdfEndsWhole.
 */
#include "output/SpoolDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillmar::output;

using namespace std::string_literals;

TEST(SpoolDocument, PdfAndPostScriptAreToldFromDosText)
{
    // One expected detection: begin is the byte offset where the document's own header starts, and
    // pjl tells whether a PJL header came before it. Both are checked only when the type is not
    // DOS text.
    struct Case
    {
        std::string head;
        DocumentType type;
        std::size_t begin;
        bool pjl;
    };
    const std::string uel = "\x1b%-12345X";
    // A PJL job header that names a language. Its size is the expected begin in the PostScript
    // case; in the PDF case one more uel follows it, so begin is pjl.size() + uel.size().
    const std::string pjl = uel + "@PJL JOB NAME=\"x\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
    for (const Case& c : {
             Case { "%PDF-1.4\n%\xe2\xe3\n", DocumentType::Pdf, 0, false },
             Case { "%!PS-Adobe-3.0\n", DocumentType::PostScript, 0, false },
             Case { "%!\n/Courier findfont", DocumentType::PostScript, 0, false },
             Case { "\x04%!PS-Adobe-3.0\n", DocumentType::PostScript, 1, false },
             Case { pjl + "%!PS-Adobe-3.0\n", DocumentType::PostScript, pjl.size(), true },
             Case { pjl + uel + "%PDF-1.7\n", DocumentType::Pdf, pjl.size() + uel.size(), true },
             Case { uel + "%PDF-1.7", DocumentType::Pdf, uel.size(), true },
             // DOS text, also when it speaks of documents.
             Case { "Factuur 12\r\n%PDF-1.4", DocumentType::DosText, 0, false },
             Case { " %!PS", DocumentType::DosText, 0, false },
             Case { "%PD", DocumentType::DosText, 0, false },
             Case { "@PJL ENTER LANGUAGE=PCL\r\n%!PS", DocumentType::DosText, 0, false },
             Case { uel
                     + "@PJL ENTER LANGUAGE=PCL\r\n\x1b"
                       "E"
                       "Text",
                 DocumentType::DosText, 0, false },
             Case { uel + "@PJL SET" + std::string(5000, 'X'), DocumentType::DosText, 0, false },
             Case { "", DocumentType::DosText, 0, false },
         }) {
        const SpoolDocument document = DetectSpoolDocument(c.head);
        EXPECT_EQ(document.type, c.type) << c.head;
        // For DOS text the begin offset and the pjl flag have no meaning, so they are left
        // unchecked.
        if (c.type != DocumentType::DosText) {
            EXPECT_EQ(document.begin, c.begin) << c.head;
            EXPECT_EQ(document.pjl, c.pjl) << c.head;
        }
    }
    // The trailer starts at 6, just after the six bytes of "%%EOF\n". A file with no uel has no
    // trailer, and a uel inside parentheses followed by more PostScript does not count as one.
    EXPECT_EQ(PjlTrailerStart("%%EOF\n\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X"), 6u);
    EXPECT_EQ(PjlTrailerStart("%%EOF\n"), std::string::npos);
    EXPECT_EQ(PjlTrailerStart("(\x1b%-12345X) show\n"), std::string::npos);
    // A file that ends with startxref and %%EOF is whole; one cut off inside an object is not.
    EXPECT_TRUE(PdfEndsWhole("trailer\n<<>>\nstartxref\n9\n%%EOF\n"));
    EXPECT_FALSE(PdfEndsWhole("1 0 obj\n<< /Type /Pag"));
}
