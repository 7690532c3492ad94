/*
 * Tests the 64-bit hash, the runtime manifest's text form, and the runtime archive appended to a
 * book after its launcher. The fixture's SampleRuntime and WriteBook build the archive and the
 * book file. LocateRuntime reads the footer and manifest from the open book, then UnpackRuntime
 * takes that result and writes each listed file into a directory descriptor. Damage must surface
 * as an ERuntime whose kind tells a file that is not a book from a damaged one.
 */
#include "portable/RuntimeArchive.h"
#include "book/PayloadFormat.h"
#include "portable/Hash64.h"
#include "tests/portable/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct HashCase {
    const char* Text;
    std::uint64_t Expected;
};

// Published XXH64 values (seed 0), below and above one 32-byte stripe.
TEST(Hash64, GivesTheKnownValuesWholeAndInPieces)
{
    // Each text is hashed in one call and again one byte at a time through Add, and both must give
    // the expected digest, so feeding the input in pieces must not change the result.
    for (const HashCase& c : {HashCase{"", 0xef46db3751d8e999ull}, HashCase{"a", 0xd24ec4f1a98c6e5bull},
             HashCase{"abc", 0x44bc2cf5ad770999ull},
             HashCase{"Nobody inspects the spammish repetition", 0xfbcea83c8a378bf1ull}}) {
        const std::string text = c.Text;
        EXPECT_EQ(HashOf(text), c.Expected) << text;
        Hash64 pieces;
        for (const char ch : text)
            pieces.Add(&ch, 1);
        EXPECT_EQ(pieces.Digest(), c.Expected) << text;
    }
}

TEST(RuntimeManifest, ReadsWhatItWritesAndRefusesUnsafeLines)
{
    RuntimeManifest manifest;
    manifest.Glibc = "2.36";
    // Entries are name, mode, size and hash. The second name holds a blank, so the first parse
    // must fail; that entry is dropped before the round trip.
    manifest.Files = {{"bin/quirn", 0755, 12, 0x0123456789abcdefull}, {"lib/a b", 0644, 0, 1}};
    EXPECT_FALSE(ParseManifest(manifest.Text())) << "a blank in a name";
    manifest.Files.pop_back();
    const auto read = ParseManifest(manifest.Text());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text(), manifest.Text());
    EXPECT_EQ(read->Id(), manifest.Id());

    const std::string good = "quirn-runtime 1\nglibc 2.36\n";
    // Each line breaks one rule: a parent, absolute, doubled-slash, dot or trailing-dot-dot path,
    // a set-user-id mode, a 15-digit hash, a negative size, a repeated name, or an unknown line
    // kind.
    for (const char* line : {"f 0644 1 0123456789abcdef ../x\n", "f 0644 1 0123456789abcdef /etc/x\n",
             "f 0644 1 0123456789abcdef a//b\n", "f 0644 1 0123456789abcdef ./a\n", "f 0644 1 0123456789abcdef a/..\n",
             "f 04755 1 0123456789abcdef a\n", "f 0644 1 0123456789abcde a\n", "f 0644 -1 0123456789abcdef a\n",
             "f 0644 1 0123456789abcdef a\nf 0644 1 0123456789abcdef a\n", "l 0644 1 0123456789abcdef a\n"})
        EXPECT_FALSE(ParseManifest(good + line)) << line;
    EXPECT_FALSE(ParseManifest("quirn-runtime 2\nglibc 2.36\n"));
    EXPECT_FALSE(ParseManifest(good + "f 0644 1 0123456789abcdef a"));  // cut short
}

TEST(RuntimeArchive, IsFoundBehindTheLauncherAndUnpacksEveryFile)
{
    const TempFolder temp;
    const std::string book = WriteBook(temp.Path(), SampleRuntime(temp.Path()));
    const int fd = OpenForReading(book);
    const RuntimeLocation location = LocateRuntime(fd);
    // The expected offset is the length of the "#launcher#" text, so the manifest must start
    // directly after the launcher bytes.
    EXPECT_EQ(location.ManifestOffset, std::string("#launcher#").size());
    ASSERT_EQ(location.Manifest.Files.size(), 4u);
    EXPECT_EQ(location.Manifest.Glibc, "2.36");

    const std::string out = temp.Path() + "/out";
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    const int dir = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
    UnpackRuntime(fd, location, dir);
    ::close(dir);
    ::close(fd);
    const std::string sources = temp.Path() + "/sources/";
    EXPECT_EQ(ReadFile(out + "/bin/quirn"), ReadFile(sources + "reader"));
    EXPECT_EQ(ReadFile(out + "/lib/sub/libtwo.so.2"), ReadFile(sources + "two"));
    EXPECT_EQ(ReadFile(out + "/lib/libone.so.1"), "the first library");
    struct stat st { };
    ASSERT_EQ(::stat((out + "/bin/quirn").c_str(), &st), 0);
    // Only permission bits are compared; the empty file must exist with size 0 and its own 0644
    // mode.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((out + "/lib/empty").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

struct DamageCase {
    const char* Label;
    std::function<void(std::string& runtime)> Damage;
    ERuntime::Kind Expected;
};

// Each damage is caught by LocateRuntime or, at the latest, by UnpackRuntime;
// nothing half-written is reported as a runtime.
TEST(RuntimeArchive, DamageIsReportedAsSuch)
{
    // ThinBook and FooterMagic leave no recognisable footer, so the file is NotABook. The rest
    // keep a footer but break a size, the manifest text, its hash or a compressed byte, and must
    // be reported as Damaged.
    const std::vector<DamageCase> cases{
        {"ThinBook", [](std::string& r) { r.clear(); }, ERuntime::Kind::NotABook},
        {"FooterMagic", [](std::string& r) { r[r.size() - 20] ^= 1; }, ERuntime::Kind::NotABook},
        {"FooterOversized", [](std::string& r) { r[r.size() - 2] = 0x7f; }, ERuntime::Kind::Damaged},
        {"ManifestText", [](std::string& r) { r[3] = 'X'; }, ERuntime::Kind::Damaged},
        {"ManifestHash", [](std::string& r) { r[r.find(" bin/quirn") - 1] ^= 1; }, ERuntime::Kind::Damaged},
        {"CompressedByte", [](std::string& r) { r[CompressedByte(r)] ^= 0x40; }, ERuntime::Kind::Damaged},
        {"CutContents",
            [](std::string& r) {
                // Drop the frame's last bytes (its checksum) but keep the footer consistent.
                const std::string footer = r.substr(r.size() - RuntimeFooterSize);
                std::string fixed = footer;
                // Footer bytes 16..19 hold a little-endian 32-bit length. It is lowered by 6 and
                // exactly 6 bytes before the footer are removed, so footer and file stay
                // consistent while the frame comes up short.
                const std::uint64_t data = ReadUInt32LE(reinterpret_cast<const unsigned char*>(footer.data() + 16)) - 6;
                for (int i = 0; i < 4; ++i)
                    fixed[16 + i] = static_cast<char>((data >> (8 * i)) & 0xff);
                r = r.substr(0, r.size() - RuntimeFooterSize - 6) + fixed;
            },
            ERuntime::Kind::Damaged},
    };
    for (const DamageCase& c : cases) {
        const TempFolder temp;
        std::string runtime = SampleRuntime(temp.Path());
        c.Damage(runtime);
        const int fd = OpenForReading(WriteBook(temp.Path(), runtime));
        const std::string out = temp.Path() + "/out";
        ::mkdir(out.c_str(), 0700);
        const int dir = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
        // Either call may throw. If neither does, the case fails; if one does, the thrown kind
        // must match the expected one.
        try {
            UnpackRuntime(fd, LocateRuntime(fd), dir);
            ADD_FAILURE() << c.Label << ": no fault reported";
        } catch (const ERuntime& e) {
            EXPECT_EQ(e.What(), c.Expected) << c.Label << ": " << e.what();
        }
        ::close(dir);
        ::close(fd);
    }
}

}  // namespace
