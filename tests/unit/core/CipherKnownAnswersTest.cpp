// Enciphered texts whose every character is known in advance: worked out by hand from the
// cipher's steps for a fixed series of draws, and texts stored by earlier versions.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <vector>

#include "TestSupport.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"

namespace {

constexpr qint32 kSeed = 300001;

// A utility object that enciphers under kSeed with scripted draws.
struct FixedSeed : ::testing::Test {
    UtilFixture f;
    void SetUp() override { f.util().setMySeed(kSeed); }
};

}  // namespace

// "  Ab", no-break space, "c  " under the seed 300001 (check number = position + 196472):
// - trimmed and escaped: "AbñÑ¶c"; padded to 8: "AbñÑ¶c  ".
// - quarters "Ab", "ñÑ", "¶c", "  "; T = "Ññ" + "  " + "¶c" + "bA",
//   so T(1..8) = Ñ ñ blank blank ¶ c b A.
// - the order, each draw taking place floor(r x left) + 1 of the positions left:
//     r 0.30 of [1 2 3 4 5 6 7 8]: place 3, 3     r 0.10 of [1 2 4 5 6 7 8]: place 1, 1
//     r 0.90 of [2 4 5 6 7 8]: place 6, 8         r 0.50 of [2 4 5 6 7]: place 3, 5
//     r 0.20 of [2 4 6 7]: place 1, 2             r 0.70 of [4 6 7]: place 3, 7
//     r 0.00 of [4 6]: 4                          r 0.00 of [6]: 6
//   P = 3 1 8 5 2 7 4 6. (Moving the last position into each gap would give 6, not 8, third.)
// - piece k: lower-case letter, P(9-k), T(P(k)), P(9-k) + 196472, upper-case letter, no-break
//   space; the letter draws 0.02, 0.06, ... give a to h, and 0.98, 0.94, ... give Z to S:
//     1: a 6 blank 196478 Z    2: b 4 Ñ 196476 Y    3: c 7 A 196479 X    4: d 2 ¶ 196474 W
//     5: e 5 ñ 196477 V        6: f 8 b 196480 U    7: g 1 blank 196473 T    8: h 3 c 196475 S
// - the joined pieces, reversed.
TEST_F(FixedSeed, FixedDrawsGiveTheHandWorkedText) {
    f.random().script({
        0.30, 0.10, 0.90, 0.50, 0.20, 0.70, 0.00, 0.00,  // the order
        0.02, 0.98, 0.06, 0.94, 0.10, 0.90, 0.14, 0.86,  // letters of pieces 1 to 4
        0.18, 0.82, 0.22, 0.78, 0.26, 0.74, 0.30, 0.70,  // letters of pieces 5 to 8
    });
    QString plain = QStringLiteral("  Ab\u00A0c  ");
    const QString stored = f.util().Encode(plain);
    EXPECT_TRUE(f.random().scriptUsedUp());
    EXPECT_EQ(stored, QStringLiteral("\u00A0S574691c3h\u00A0T374691 1g\u00A0U084691b8f"
                                     "\u00A0V774691\u00F15e\u00A0W474691\u00B62d"
                                     "\u00A0X974691A7c\u00A0Y674691\u00D14b\u00A0Z874691 6a"));
    EXPECT_EQ(plain, QStringLiteral("Ab\u00A0c"));
    EXPECT_EQ(f.util().Decode(stored), QStringLiteral("Ab\u00A0c"));
}

// Texts enciphered under the seed 300001 by the version that moved the last position into the
// gap of each draw. The order of the pieces never mattered to deciphering.
TEST_F(FixedSeed, TextsStoredByEarlierVersionsStillDecipher) {
    struct Case {
        QString stored;
        QString plain;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(
             "\u00A0Q094691\u00F181o\u00A0F684691A41g\u00A0X194691S91y\u00A0L484691P21h"
             "\u00A0U884691R61f\u00A0A084691A8r\u00A0P774691A5t\u00A0W584691A31h\u00A0V284691D01u"
             "\u00A0N474691A2m\u00A0V784691\u00DE51h\u00A0Y574691A3o\u00A0N874691A6g\u00A0S184691O9"
             "e"
             "\u00A0V384691A11n\u00A0K674691W4l\u00A0O294691A02f\u00A0L984691A71w\u00A0P974691A7k"
             "\u00A0H374691S1w"),
         modUtil::PaddedKeyName(QStringLiteral("PASSWORD"))},
        {QStringLiteral(
             "\u00A0C984691 71w\u00A0V184691t9y\u00A0C594691b32t\u00A0E994691n72x\u00A0J394691 12y"
             "\u00A0V874691p6v\u00A0Y684691\u00B641u\u00A0G884691\u00D161u\u00A0X374691b1i"
             "\u00A0O894691\u00DF62o\u00A0H084691\u00D18f\u00A0W005691s82d\u00A0L105691r92l"
             "\u00A0L794691\u00F152h\u00A0O294691 02a\u00A0T305691\u00DE13a\u00A0J384691a11a"
             "\u00A0R284691 01x\u00A0K484691 21m\u00A0B494691\t22u\u00A0P574691a3i"
             "\u00A0U094691\u00F181n\u00A0A694691d42l\u00A0P205691 03z\u00A0C974691 7v"
             "\u00A0X194691x91a\u00A0L474691\u00B62x\u00A0W784691G51i\u00A0M774691n5a"
             "\u00A0V674691\u00F64g\u00A0J405691e23b\u00A0D584691\u00F131s"),
         QStringLiteral("tab\tand \u00A0nbsp \u00A0 Gr\u00F6\u00DFe \u00DE\u00F1 x")},
        {QStringLiteral(
             "\u00A0O885691 611q\u00A0M784691z51b\u00A0Q184691N9g\u00A0K005691s82f\u00A0O874691n6k"
             "\u00A0V715691i54f\u00A0Q975691E701k\u00A0S655691e48o\u00A0G415691u24q\u00A0O945691e77"
             "c"
             "\u00A0P325691h15v\u00A0M284691S01y\u00A0B635691j46o\u00A0F815691G64w\u00A0Q375691c101"
             "f"
             "\u00A0E0856914801x\u00A0K694691o42w\u00A0M205691 "
             "03h\u00A0Q765691759v\u00A0I394691112e"
             "\u00A0M185691d901q\u00A0L355691y18x\u00A0T915691J74o\u00A0R155691 97s\u00A0H855691 "
             "68e"
             "\u00A0Y555691Q38k\u00A0R425691 25j\u00A0T774691 5p\u00A0C245691D07s\u00A0W965691R79i"
             "\u00A0Y105691!92l\u00A0D165691M98z\u00A0G295691o021q\u00A0L675691V401h"
             "\u00A0M745691s57m\u00A0J065691,88j\u00A0I615691 44y\u00A0G445691t27j\u00A0I925691Y75t"
             "\u00A0V884691 "
             "61x\u00A0H584691n31v\u00A0O845691U67t\u00A0O115691h93t\u00A0A475691u201v"
             "\u00A0T794691852h\u00A0Q315691314h\u00A0A025691F84d\u00A0L374691b1e\u00A0Y145691 96c"
             "\u00A0I605691r43i\u00A0P194691v91v\u00A0H075691;"
             "89d\u00A0E345691k17t\u00A0Q685691e411w"
             "\u00A0K474691e2w\u00A0N705691E53v\u00A0A505691:33r\u00A0P875691g601t\u00A0B455691 28s"
             "\u00A0T045691Z86g\u00A0P525691 35a\u00A0D225691I05z\u00A0K094691n81z\u00A0J645691O47n"
             "\u00A0Q125691 94h\u00A0H465691m29x\u00A0T095691i811a\u00A0Z485691a211o"
             "\u00A0Q435691m26c\u00A0W565691o39l\u00A0G365691X19x\u00A0Z755691a58r\u00A0O285691e011"
             "l"
             "\u00A0R405691H23q\u00A0D484691 21j\u00A0R974691l7g\u00A0K175691x99g\u00A0E195691P911i"
             "\u00A0V905691T73j\u00A0W935691276o\u00A0H985691 711k\u00A0P625691O45e\u00A0C674691i4k"
             "\u00A0W775691E501y\u00A0B984691O71w\u00A0W865691 69q\u00A0Q515691f34n"
             "\u00A0R575691T301p\u00A0N015691W83z\u00A0B135691t95l\u00A0T955691p78z\u00A0V825691g65"
             "x"
             "\u00A0A235691 06y\u00A0O385691A111t\u00A0I255691C08r\u00A0M535691B36u\u00A0W894691 "
             "62y"
             "\u00A0I805691T63s\u00A0S494691U22j\u00A0O294691r02p\u00A0C684691 41j\u00A0U084691 8s"
             "\u00A0G305691 13m\u00A0C665691a49a\u00A0Q384691o11w\u00A0Z585691 311g\u00A0M035691 "
             "85r"
             "\u00A0D275691t001w\u00A0Y215691504b\u00A0L735691L56z\u00A0J835691H66g"
             "\u00A0J785691O511m\u00A0J994691K72m\u00A0G055691w87v\u00A0P574691R3l\u00A0V545691937c"
             "\u00A0K335691h16c\u00A0J265691609d\u00A0Q594691032e\u00A0D725691q55j"),
         QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789 times; then "
                        "again: THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.util().Decode(c.stored), c.plain);
    }
}

namespace {

// The draws 0.618..., 0.236..., 0.854...: the fractional parts of k times the golden ratio,
// spread over [0, 1) and the same on every machine.
std::vector<double> goldenDraws(int count) {
    std::vector<double> draws;
    double r = 0;
    for (int k = 0; k < count; ++k) {
        r += 0.6180339887498949;
        if (r >= 1) {
            r -= 1;
        }
        draws.push_back(r);
    }
    return draws;
}

// An account's text as the account store writes it: eight tagged fields joined by "¶ÑññÑ¶".
QString accountText() {
    const QString key = QStringLiteral("20240131123456");
    QString note;
    for (int line = 1; note.size() < 300; ++line) {
        note += QStringLiteral("Line %1 of the notes, with ñÑ¶ and{vbCrLf}").arg(line);
    }
    note.truncate(300);
    const QStringList fields = {
        QStringLiteral("PA_") + key + key,
        QStringLiteral("PA_Name_") + key + QStringLiteral("Example account 0001"),
        QStringLiteral("PA_URL_") + key + QStringLiteral("https://www.example.com/login"),
        QStringLiteral("PA_UserName_") + key + QStringLiteral("user.name@example.com"),
        QStringLiteral("PA_Password_") + key + QStringLiteral("x7#Kq2!vR9@mZ4$tL8pW"),
        QStringLiteral("PA_Notes_") + key + note,
        QStringLiteral("PA_DateCreated_") + key + QStringLiteral("2024 01/31 12:34:56"),
        QStringLiteral("PA_DateModified_") + key + QStringLiteral("2024 01/31 12:34:56"),
    };
    return fields.join(QStringLiteral("¶ÑññÑ¶"));
}

QByteArray sha256(const QString& text) {
    return QCryptographicHash::hash(
               QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
               QCryptographicHash::Sha256)
        .toHex();
}

}  // namespace

// Outputs of the cipher for a long series of fixed draws, recorded once: any change to the
// order of the draws or to the way pieces are written shows here.
TEST_F(FixedSeed, FixedDrawsGiveTheRecordedTexts) {
    f.random().script(goldenDraws(3 * 20));  // a 20-character name: 20 order and 40 letter draws
    EXPECT_EQ(f.util().Encode(modUtil::PaddedKeyName(QStringLiteral("PA_20240131123456"))),
              QStringLiteral("\u00A0C584691\u00F131m\u00A0V77469125f\u00A0P094691481z"
                             "\u00A0J284691101t\u00A0D474691A2n\u00A0X784691551h"
                             "\u00A0R97469137b\u00A0L294691302v\u00A0F384691\u00DE11o"
                             "\u00A0Y57469103i\u00A0S884691061c\u00A0M08469118w\u00A0G374691P1q"
                             "\u00A0A684691641k\u00A0U87469146e\u00A0O194691191x"
                             "\u00A0H484691A21r\u00A0B674691_4l\u00A0V984691271f"
                             "\u00A0P18469129z"));
    EXPECT_TRUE(f.random().scriptUsedUp());

    const QString plain = accountText();
    ASSERT_EQ(plain.size(), 678);  // padded to 680
    f.random().script(goldenDraws(3 * 680));
    const QString stored = f.util().Encode(QString(plain));
    EXPECT_TRUE(f.random().scriptUsedUp());
    EXPECT_EQ(stored.size(), 8732);
    EXPECT_EQ(
        sha256(stored),
        QByteArrayLiteral("4314ea6d1b95c28f64fa28baefe51d945c6b7f2c7a5f0fa3907b1f8ccd07f249"));
    EXPECT_EQ(f.util().Decode(stored),
              QString(plain).replace(QStringLiteral("ñÑ¶"), QStringLiteral("\u00A0")));
}

// The longest text the format carries, whose position numbers have one to six digits.
TEST_F(FixedSeed, FixedDrawsGiveTheRecordedTextAtTheFormatsLimit) {
    const qsizetype n = TextCipher::maxPaddedLength() / 4 * 4;
    QString plain(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        plain[i] = QChar(static_cast<char16_t>(u'!' + i * 7 % 90));
    }
    f.random().script(goldenDraws(static_cast<int>(3 * n)));
    const QString stored = f.util().Encode(QString(plain));
    EXPECT_TRUE(f.random().scriptUsedUp());
    EXPECT_EQ(stored.size(), 8202559);
    EXPECT_EQ(
        sha256(stored),
        QByteArrayLiteral("f7c649f0e36976fbe499c1b9c23cffc038fe8b139ca3201d88f1ba642dfa84e2"));
    EXPECT_EQ(f.util().Decode(stored), plain);
}
