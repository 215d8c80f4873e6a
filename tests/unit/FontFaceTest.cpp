/*
 * Checks that FontCollection maps a family name and bold and italic flags to TrueType faces, and
 * that names resolving to the same font share one FontFace object. It also checks that a subset
 * built from chosen glyph ids keeps only their outlines plus the parts of composite glyphs. The
 * subset is loaded back through QRawFont, and its tables are handed to TrueTypeFont to confirm
 * that a glyph's advance survives.
 */
#include "output/FontFace.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace quillmar::output;

TEST(FontFace, FamiliesResolveToSharedTrueTypeFaces)
{
    FontCollection fonts;
    const FontFace& courier = fonts.face(QStringLiteral("Courier New"), false, false);
#ifdef Q_OS_WIN
    // Windows names the face by the family asked for (under Wine: its replacement by Liberation Mono).
    EXPECT_EQ(courier.familyName(), QStringLiteral("Courier New"));
#else
    EXPECT_EQ(courier.familyName(), QStringLiteral("Liberation Mono"));
#endif
    // Advances are in em units: 1229 of the face's 2048 units per em is about 0.6 em.
    EXPECT_NEAR(courier.advance(courier.glyph('A')), 1229.0 / 2048, 1e-9);
    EXPECT_TRUE(courier.metrics().fixedPitch);
    EXPECT_EQ(courier.font().metrics().postScriptName, "LiberationMono");
    EXPECT_EQ(fonts.face(QStringLiteral("Courier New"), true, false).font().metrics().postScriptName,
        "LiberationMono-Bold");
    // Names the system resolves to the same face share it, however many there are.
    EXPECT_EQ(&fonts.face(QStringLiteral("No Such Font 1"), false, false),
        &fonts.face(QStringLiteral("No Such Font 2"), false, false));
}

TEST(FontFace, ASubsetKeepsTheOutlinesOfItsGlyphsOnly)
{
    FontCollection fonts;
    const FontFace& face = fonts.face(QStringLiteral("Arial"), false, false);
    // Å is built from A and a ring (in Liberation Sans): its parts must come along.
    const std::uint16_t a = face.glyph(0xC5);
    const std::uint16_t b = face.glyph('B');
    const std::string subset = face.font().subset({ a });
    // Adding a second glyph must make the subset larger, so the one-glyph subset cannot be the
    // whole font.
    EXPECT_LT(subset.size(), face.font().subset({ a, b }).size());

#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows' font loaders take no bare subset (it has no name or cmap table); "
                    "its outlines are checked on Linux";
#endif
    const QRawFont raw(QByteArray(subset.data(), static_cast<qsizetype>(subset.size())), 100);
    ASSERT_TRUE(raw.isValid());
    EXPECT_FALSE(raw.pathForGlyph(a).isEmpty());
    // The id of plain A is looked up in the full face and must also hold an outline in the subset,
    // since Å is drawn from it.
    EXPECT_FALSE(raw.pathForGlyph(face.glyph('A')).isEmpty()) << "a part of the composite";
    EXPECT_TRUE(raw.pathForGlyph(b).isEmpty());
    // Only the six tables needed for outlines and metrics are passed, so the advance is read from
    // the subset's own hmtx.
    EXPECT_EQ(TrueTypeFont({ { "head", raw.fontTable("head").toStdString() },
                               { "hhea", raw.fontTable("hhea").toStdString() },
                               { "maxp", raw.fontTable("maxp").toStdString() },
                               { "hmtx", raw.fontTable("hmtx").toStdString() },
                               { "loca", raw.fontTable("loca").toStdString() },
                               { "glyf", raw.fontTable("glyf").toStdString() } })
                  .advance(a),
        face.font().advance(a));
}
