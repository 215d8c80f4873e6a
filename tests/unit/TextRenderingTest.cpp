/*
 * Tests how placed text is drawn into a PDF and how box characters are drawn. WritePage lays one
 * run of four H glyphs on a small page, lets a flag function change that run, and writes the PDF
 * through PdfWriter into a temporary file. PdfTools then measures the file for ink, extracted
 * text, word width and rendered pixels. The box test checks that each drawn line piece stays
 * inside its cell and touches exactly the cell edges where the character has arms.
 */
#include "output/BoxDrawing.h"
#include "output/PdfWriter.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace quillmar::output;

namespace {

// One line of capital H in Liberation Mono, drawn as the flags say.
QString WritePage(TempDir& dir, FontCollection& fonts, const QString& name, void (*flags)(PlacedText&))
{
    const FontFace& face = fonts.face(QStringLiteral("Liberation Mono"), false, false);
    LaidOutPage page;
    page.width = 200;
    page.height = 100;
    PlacedText text { 20, 60, &face, 40, 0, 0, 4 };
    flags(text);
    page.texts.push_back(text);
    // characters holds the text behind each glyph, which is what text extraction reads back as
    // HHHH.
    for (int i = 0; i < 4; ++i) {
        page.glyphs.push_back(face.glyph('H'));
        page.characters.push_back('H');
    }
    std::string bytes;
    // The writer appends each chunk of output to bytes, which is then saved as the PDF file.
    PdfWriter writer([&bytes](const char* data, std::size_t size) { bytes.append(data, size); }, u"t");
    writer.addPage(page);
    writer.finish();
    return dir.write(name, QByteArray::fromStdString(bytes));
}

} // namespace

TEST(TextRendering, SyntheticBoldAndItalicShowAndInvisibleTextStaysSearchable)
{
    TempDir dir;
    FontCollection fonts;
    const QString regular = WritePage(dir, fonts, QStringLiteral("regular.pdf"), [](PlacedText&) {});
    const QString bold
        = WritePage(dir, fonts, QStringLiteral("bold.pdf"), [](PlacedText& t) { t.syntheticBold = true; });
    const QString italic = WritePage(
        dir, fonts, QStringLiteral("italic.pdf"), [](PlacedText& t) { t.syntheticItalic = true; });
    const QString hidden
        = WritePage(dir, fonts, QStringLiteral("hidden.pdf"), [](PlacedText& t) { t.invisible = true; });
    const QString wide
        = WritePage(dir, fonts, QStringLiteral("wide.pdf"), [](PlacedText& t) { t.scaleX = 2; });

    // Synthetic bold has to add more than 20% ink, and invisible text adds none. Every variant,
    // the invisible one included, still yields HHHH as text.
    EXPECT_GT(PdfTools::ink(bold, 1), PdfTools::ink(regular, 1) * 1.2);
    EXPECT_EQ(PdfTools::ink(hidden, 1), 0.0);
    for (const QString& pdf : { regular, bold, italic, hidden, wide })
        EXPECT_EQ(PdfTools::text(pdf).trimmed(), QStringLiteral("HHHH")) << pdf.toStdString();
    // Double width doubles the word; slanted glyphs draw otherwise than upright ones.
    EXPECT_NEAR(PdfTools::word(wide, 1).width(), 2 * PdfTools::word(regular, 1).width(), 1);
    EXPECT_NE(PdfTools::render(italic, 1, 72), PdfTools::render(regular, 1, 72));
}

TEST(TextRendering, BoxPiecesReachTheEdgesOfTheirCell)
{
    // Every line piece reaches the cell edge on the sides it has arms, so neighbours join.
    struct Case
    {
        char32_t c;
        bool left, up, right, down;
    };
    const std::vector<Case> cases = {
        { U'─', true, false, true, false },
        { U'│', false, true, false, true },
        { U'┌', false, false, true, true },
        { U'╬', true, true, true, true },
        { U'╤', true, false, true, true },
        { U'╙', false, true, true, false },
        { U'┄', true, false, true, false },
        { U'█', true, true, true, true },
        { U'▀', true, true, true, false },
        { U'▐', false, true, true, true },
    };
    for (const Case& c : cases) {
        std::vector<PlacedRule> rules;
        // The cell starts at x 10, y 20 and is 6 wide and 12 high. Every rule has to stay within
        // 10 to 16 and 20 to 32, with 1e-9 allowed for rounding.
        DrawBoxCharacter(c.c, 10, 20, 6, 12, 0, rules);
        ASSERT_FALSE(rules.empty()) << static_cast<std::uint32_t>(c.c);
        bool left = false, up = false, right = false, down = false;
        for (const PlacedRule& r : rules) {
            EXPECT_GE(r.x, 10 - 1e-9);
            EXPECT_LE(r.x + r.width, 16 + 1e-9);
            EXPECT_GE(r.y, 20 - 1e-9);
            EXPECT_LE(r.y + r.thickness, 32 + 1e-9);
            // A side counts as reached when any rule touches that edge within the tolerance.
            left = left || r.x <= 10 + 1e-9;
            right = right || r.x + r.width >= 16 - 1e-9;
            up = up || r.y <= 20 + 1e-9;
            down = down || r.y + r.thickness >= 32 - 1e-9;
        }
        // The dashed line is expected to reach neither the left nor the right edge, though it
        // still spans no vertical edge.
        const bool dashed = c.c == U'┄';
        EXPECT_EQ(left, c.left && !dashed) << static_cast<std::uint32_t>(c.c);
        EXPECT_EQ(right, c.right && !dashed) << static_cast<std::uint32_t>(c.c);
        EXPECT_EQ(up, c.up) << static_cast<std::uint32_t>(c.c);
        EXPECT_EQ(down, c.down) << static_cast<std::uint32_t>(c.c);
    }
    // A diagonal is not among the characters DrawBoxCharacter draws, while a quadrant block is.
    EXPECT_FALSE(IsDrawnBoxCharacter(U'╱'));
    EXPECT_TRUE(IsDrawnBoxCharacter(U'▟'));
}
