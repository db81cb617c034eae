/*
 * Checks how a player's identity is made in a folder, opened again, refused or completed, and how
 * the friends list kept beside it is read. Tests that touch the disk take an IdentityFolder, call
 * Identity::open on its save path, alter the files or their modes behind its back, then open again
 * or call rereadFriends. They look at the files with modeOf and readAll as well as at the returned
 * identity, since a refusal must also leave the disk as it was. The other tests call the parsing,
 * naming and id functions on values in memory. The tests share no state but the counter that
 * numbers the folders.
 */
#include "platform/online/identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform::online;

// Owns a directory for one test and removes it at the end. The save folder inside it is named but
// not created, so Identity::open has to make it; a test that puts a file there first must create
// it itself. The process id and the counter keep apart parallel runs and several folders within
// one test. Since save is built from root, root must stay declared first.
struct IdentityFolder {
    std::filesystem::path root = std::filesystem::path(testing::TempDir()) /
                                 ("identity_" + std::to_string(getpid()) + "_" + std::to_string(next()++));
    std::string save = (root / "Save").string();

    IdentityFolder()
    {
        // An earlier process with the same id may have ended before its destructor ran, and its
        // files would pass for this test's.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~IdentityFolder() { std::filesystem::remove_all(root); }
    std::string file(const char* name) const { return save + "/" + name; }
    static int& next()
    {
        static int n = 0;
        return n;
    }
};

// The permission bits alone, without the file type. If stat fails, the zeroed struct gives 0,
// which matches none of the modes expected here.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The whole file as text, for comparing byte for byte. A file that cannot be opened reads as an
// empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Identity, MadeOnceKeptOwnerOnlyAndTheSameOnEveryStart)
{
    IdentityFolder folder;
    std::string error;
    auto first = Identity::open(folder.save, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(isValidUserId(first->userId()));
    EXPECT_EQ(first->userId(), userIdFromPublicKey(first->publicKey()));
    EXPECT_FALSE(first->personaName().empty());
    EXPECT_EQ(modeOf(folder.save), 0700u);
    EXPECT_EQ(modeOf(folder.file(Identity::keyFileName)), 0600u);
    const std::string stored = readAll(folder.file(Identity::keyFileName));

    auto again = Identity::open(folder.save, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->userId(), first->userId());
    EXPECT_EQ(again->publicKey(), first->publicKey());
    EXPECT_EQ(again->personaName(), first->personaName());
    // The second start must not write the file differently, even where the identity it yields is
    // the same.
    EXPECT_EQ(readAll(folder.file(Identity::keyFileName)), stored);

    // Another folder is another player.
    IdentityFolder other;
    auto stranger = Identity::open(other.save, error);
    ASSERT_TRUE(stranger);
    EXPECT_NE(stranger->publicKey(), first->publicKey());
}

// One signature is checked against the right inputs, then with the key, the signature and the
// message each altered in turn, so every refusal has a single cause.
TEST(Identity, SignaturesProveTheKey)
{
    IdentityFolder folder, otherFolder;
    std::string error;
    auto me = Identity::open(folder.save, error);
    auto other = Identity::open(otherFolder.save, error);
    ASSERT_TRUE(me && other);
    const uint8_t challenge[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Signature signature = me->sign(challenge, sizeof challenge);
    EXPECT_TRUE(Identity::verify(me->publicKey(), challenge, sizeof challenge, signature));
    EXPECT_FALSE(Identity::verify(other->publicKey(), challenge, sizeof challenge, signature));
    Signature forged = signature;
    // Flips the lowest bit of one byte, the smallest change a signature can have.
    forged[10] ^= 1;
    EXPECT_FALSE(Identity::verify(me->publicKey(), challenge, sizeof challenge, forged));
    uint8_t changed[sizeof challenge];
    std::copy(std::begin(challenge), std::end(challenge), changed);
    changed[0] = 9;
    EXPECT_FALSE(Identity::verify(me->publicKey(), changed, sizeof changed, signature));
}

TEST(Identity, DamagedFileIsRefusedAndLeftAsItIs)
{
    // In order: an empty file, no seed line, a seed of one byte, 64 digits of which the last is no
    // hex digit, and 65 digits. A seed must be neither padded, cut nor replaced by a new one.
    const char* damaged[] = {
        "", "name Ann\n", "seed 00\nname Ann\n",
        "name Ann\nseed 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg\n",
        "name Ann\nseed 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0\n",
    };
    for (const char* text : damaged) {
        IdentityFolder folder;
        std::filesystem::create_directories(folder.save);
        {
            // The inner scope closes the stream, so the text is on disk before the identity is
            // opened.
            std::ofstream out(folder.file(Identity::keyFileName));
            out << text;
        }
        chmod(folder.file(Identity::keyFileName).c_str(), 0600);
        std::string error;
        EXPECT_FALSE(Identity::open(folder.save, error)) << text;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_EQ(readAll(folder.file(Identity::keyFileName)), text);
    }
}

// One changed digit of the seed makes another key pair: the public key
// kept beside it shows the change as damage, not as another player. A file
// this build wrote always has the key; an older one is given it once.
TEST(Identity, ThePublicKeyKeptBesideTheSeedShowsAChangedDigit)
{
    // This identity supplies the genuine text from which the cases below are made, and the user id
    // that those which open must give again.
    IdentityFolder made;
    std::string error;
    const auto me = Identity::open(made.save, error);
    ASSERT_TRUE(me) << error;
    const std::string written = readAll(made.file(Identity::keyFileName));
    // The helpers below search for these lines without checking that they were found, so their
    // presence is asserted first.
    ASSERT_TRUE(written.starts_with("format 2\n")) << written;
    ASSERT_NE(written.find("public " + toHex(me->publicKey()) + "\n"), std::string::npos) << written;

    const auto changedDigit = [](std::string text, const char* line) {
        // Picks the eleventh digit after the line's key: for "seed " that is 5 + 10 = 15
        // characters from the start of the line. A 0 becomes 1 and anything else becomes 0, so the
        // digit always changes and stays a hex digit.
        const size_t digit = text.find(line) + std::strlen(line) + 10;
        text[digit] = text[digit] == '0' ? '1' : '0';
        return text;
    };
    const auto withoutLine = [](std::string text, const char* key) {
        // Removes the line together with its newline. For "format 2\n" at 0 the newline is at 8,
        // so 8 + 1 - 0 = 9 characters go.
        const size_t at = text.find(key);
        return text.erase(at, text.find('\n', at) + 1 - at);
    };
    const std::string older = withoutLine(written, "format ");
    const std::string cutAfterSeed = withoutLine(written, "public ");
    struct Case {
        const char* what;
        std::string text;
        bool opens;
        bool rewritten; // as this build writes it: written
    };
    // The format line decides what a missing public key means. With it, the file must hold the
    // key, and its absence is damage; without it, the file is an older one, which opens and is
    // rewritten to match the genuine text in full. Where a public key is present it must agree
    // with the seed, so a changed digit in either is refused.
    const Case cases[] = {
        {"as written", written, true, false},
        {"cut after its seed line", cutAfterSeed, false, false},
        {"cut after its seed line, a seed digit changed", changedDigit(cutAfterSeed, "seed "), false, false},
        {"a build's before the format line", older, true, true},
        {"a build's that kept no public key", withoutLine(older, "public "), true, true},
        {"a seed digit changed", changedDigit(written, "seed "), false, false},
        {"a public key digit changed", changedDigit(written, "public "), false, false},
        {"a public key cut short", cutAfterSeed + "public " + toHex(me->publicKey()).substr(2) + "\n", false, false},
        {"a format line of no number", "format two\n" + older, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdentityFolder folder;
        std::filesystem::create_directories(folder.save);
        // create_directories goes by the umask. A folder its group can write would be refused for
        // its mode, which would hide what the case is about.
        chmod(folder.save.c_str(), 0700);
        const std::string file = folder.file(Identity::keyFileName);
        {
            std::ofstream out(file);
            out << c.text;
        }
        chmod(file.c_str(), 0600);
        std::string why;
        const auto opened = Identity::open(folder.save, why);
        ASSERT_EQ(bool(opened), c.opens) << why;
        if (opened) {
            EXPECT_EQ(opened->userId(), me->userId());
            // Completing an older file is not reported as an error.
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find("Your player identity, " + file + ", is damaged. It is kept as it is"),
                      std::string::npos) << why;
        }
        EXPECT_EQ(readAll(file), c.rewritten ? written : c.text) << "kept as it is, or given its key whole";
        EXPECT_EQ(modeOf(file), 0600u) << "still its owner's secret";
        // Neither a rewrite nor a refusal may leave a second file beside the identity.
        EXPECT_FALSE(std::filesystem::exists(file + ".new"));
        if (c.rewritten) {
            // From then on a lost key line is damage.
            std::ofstream(file, std::ios::trunc) << cutAfterSeed;
            // The same seed without a public key would have opened in a file with no format line.
            // The temporary stream above closes at the end of its statement, so this open reads
            // the cut text.
            EXPECT_FALSE(Identity::open(folder.save, why));
        }
    }
}

// Being readable by others does not make open refuse: it succeeds and narrows 0644 to 0600 itself.
// Write access for others is treated differently, as the next test shows.
TEST(Identity, FileOthersCouldReadIsMadeTheOwnersAlone)
{
    IdentityFolder folder;
    std::string error;
    ASSERT_TRUE(Identity::open(folder.save, error));
    chmod(folder.file(Identity::keyFileName).c_str(), 0644);
    ASSERT_TRUE(Identity::open(folder.save, error));
    EXPECT_EQ(modeOf(folder.file(Identity::keyFileName)), 0600u);
}

TEST(Identity, WhatOthersCanChangeIsNotTrustedAndTheRefusalSaysWhatToChange)
{
    // Whoever may write the folder or a file can put their own key in it.
    const std::string friendLine = std::string(64, 'a') + " 127.0.0.1 27015 Ann\n";
    struct Case {
        const char* what;
        const char* name; // in the folder; null for the folder itself
        mode_t mode;
    };
    // Each mode has one write bit that is not the owner's: 0770 and 0620 hold 0020, 0703 and 0602
    // hold 0002. The owner can still read and write everywhere, so a refusal comes from the mode
    // and not from a failed access.
    const Case cases[] = {
        {"a folder its group can write", nullptr, 0770},
        {"a folder everyone can write", nullptr, 0703},
        {"an identity its group can write", Identity::keyFileName, 0620},
        {"an identity everyone can write", Identity::keyFileName, 0602},
        {"a friends list its group can write", Identity::friendsFileName, 0620},
        {"a friends list everyone can write", Identity::friendsFileName, 0602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdentityFolder folder;
        std::string error;
        // Opening once with proper modes creates the folder and the key file that the case then
        // loosens.
        ASSERT_TRUE(Identity::open(folder.save, error)) << error;
        std::ofstream(folder.file(Identity::friendsFileName)) << friendLine;
        const std::string path = c.name ? folder.file(c.name) : folder.save;
        const std::string stored = c.name ? readAll(path) : "";
        chmod(path.c_str(), c.mode);
        auto identity = Identity::open(folder.save, error);
        // The reason arrives by two ways: through error when no identity is returned, and through
        // friendsRefusal when only the friends list is turned down.
        const std::string told = identity ? identity->friendsRefusal() : error;
        EXPECT_NE(told.find(path), std::string::npos) << told;
        EXPECT_NE(told.find("chmod go-w"), std::string::npos) << told;
        if (c.name && std::string(c.name) == Identity::friendsFileName) {
            // The game starts, with nobody listed until the file is mended.
            ASSERT_TRUE(identity) << error;
            EXPECT_TRUE(identity->friends().empty());
            EXPECT_TRUE(identity->unreadFriendLines().empty());
            chmod(path.c_str(), 0600);
            // The identity already open takes up the mended list, with no second open.
            identity->rereadFriends();
            EXPECT_EQ(identity->friends().size(), 1u);
            EXPECT_TRUE(identity->friendsRefusal().empty());
        } else {
            EXPECT_FALSE(identity);
            // Unlike the 0644 file above, a mode that lets others write is not corrected by open,
            // because the contents may already have been changed.
            EXPECT_EQ(modeOf(path), c.mode) << "left for the player to mend";
            if (c.name) {
                EXPECT_EQ(readAll(path), stored);
            }
            chmod(path.c_str(), c.name ? 0600 : 0700);
            EXPECT_TRUE(Identity::open(folder.save, error)) << error;
        }
    }
}

TEST(Identity, FileRecordRoundTrip)
{
    IdentityRecord record;
    record.personaName = "Ann of the Hills";
    // The bytes run 1, 8, 15 and so on; with 32 of them the last is 31 * 7 + 1 = 218. None wraps
    // or repeats, so a lost or swapped byte shows in the comparison.
    for (size_t i = 0; i < record.seed.size(); ++i)
        record.seed[i] = uint8_t(i * 7 + 1);
    const auto parsed = parseIdentityFile(formatIdentityFile(record));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->personaName, record.personaName);
    EXPECT_EQ(parsed->seed, record.seed);
    // Order and foreign lines do not matter; the first of a key counts.
    const auto shuffled = parseIdentityFile("# mine\nseed " + formatIdentityFile(record).substr(22 + 5) +
                                            "colour blue\nname Bo\nname Cy\n");
    ASSERT_TRUE(shuffled);
    EXPECT_EQ(shuffled->personaName, "Bo");
}

TEST(Identity, PersonaNamesAreCleaned)
{
    // Control bytes go, spaces at the ends are trimmed, at most 32 bytes stay, and a name left
    // empty becomes "Player". Trimming must also follow the cut: 31 letters and " yz" are cut to
    // 31 letters and a space, and that space goes too. Of an escape sequence only the control byte
    // is dropped; its printable rest stays.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "Ann"},
        {"  Ann  ", "Ann"},
        {" \x01 Ann \x02", "Ann"},
        {std::string(31, 'x') + " yz", std::string(31, 'x')},
        {"", "Player"},
        {"\t\x01\x7f", "Player"},
        {"A\x1b[31mB", "A[31mB"},
        {std::string(40, 'x'), std::string(32, 'x')},
        // 31 bytes and a two-byte letter: the letter is not cut in half.
        {std::string(31, 'x') + "\xc3\xa9", std::string(31, 'x')},
    };
    for (const auto& [given, shown] : cases) {
        EXPECT_EQ(cleanPersonaName(given), shown) << given;
        // Cleaning a name that is already clean must change nothing, so it may be done more than
        // once.
        EXPECT_EQ(cleanPersonaName(shown), shown) << given;
    }
}

TEST(Identity, FriendsListReadsWellFormedLinesOnly)
{
    const std::string keyA(64, 'a'), keyB(64, 'B'), keyC = std::string(63, '1') + "f";
    const std::string text = "# friends\n\n" + keyA + " 10.0.0.2 27015 Ann of the Hills\n" + keyB +
                             "\thost.example 1 Bo\r\n" + keyA + " 10.0.0.3 27016 Ann again\n" +
                             keyC + " 10.0.0.4 0 Cy\n" + keyC + " 10.0.0.4 65536 Cy\n" + keyC + " 10.0.0.4 80x Cy\n" +
                             keyC.substr(1) + " 10.0.0.4 80 Cy\n" + keyC + " 10.0.0.4\n" + keyC + " h 65535\n";
    std::vector<int32_t> unread;
    const std::vector<Friend> friends = parseFriendsList(text, &unread);
    ASSERT_EQ(friends.size(), 3u);
    // A second line of a key is not damage; the comment and blank line are
    // no friends.
    EXPECT_EQ(unread, (std::vector<int32_t>{6, 7, 8, 9, 10}));
    EXPECT_EQ(friends[0].name, "Ann of the Hills");
    EXPECT_EQ(friends[0].host, "10.0.0.2");
    EXPECT_EQ(friends[0].port, 27015);
    EXPECT_EQ(friends[0].publicKey[0], 0xaa);
    EXPECT_EQ(friends[0].id, userIdFromPublicKey(friends[0].publicKey));
    EXPECT_EQ(friends[1].name, "Bo");
    EXPECT_EQ(friends[1].port, 1);
    // Capital hex digits are read like small ones.
    EXPECT_EQ(friends[1].publicKey[0], 0xbb);
    EXPECT_EQ(friends[2].host, "h");
    EXPECT_EQ(friends[2].port, 65535);
    // A line may end after its port; the friend then gets the default name.
    EXPECT_EQ(friends[2].name, "Player");
}

TEST(Identity, FriendsAreFoundByTheirId)
{
    IdentityFolder folder;
    std::string error;
    auto me = Identity::open(folder.save, error);
    ASSERT_TRUE(me);
    // A missing friends file is an empty list and does not stop the identity from opening.
    EXPECT_TRUE(me->friends().empty());
    IdentityFolder otherFolder;
    auto ann = Identity::open(otherFolder.save, error);
    ASSERT_TRUE(ann);
    std::string key;
    for (uint8_t b : ann->publicKey()) {
        char hex[3];
        // Two digits and the terminator fill the three bytes. The padding matters: 5 must become
        // "05", or the key would come out short and its line would not be read.
        std::snprintf(hex, sizeof hex, "%02x", b);
        key += hex;
    }
    {
        std::ofstream out(folder.file(Identity::friendsFileName));
        out << key << " 127.0.0.1 27015 Ann\n";
    }
    // The list was written after this identity was opened, so it must be read again before the
    // search.
    me->rereadFriends();
    const Friend* found = me->findFriend(ann->userId());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "Ann");
    EXPECT_EQ(me->findFriend(me->userId()), nullptr);
}

TEST(Identity, IdsHaveTheIndividualUserForm)
{
    PublicKey key{};
    for (int i = 0; i < 100; ++i) {
        key[0] = uint8_t(i);
        const uint64_t id = userIdFromPublicKey(key);
        EXPECT_TRUE(isValidUserId(id));
        // The upper half is the same for every key; only the lower 32 bits can tell players apart.
        EXPECT_EQ(id >> 32, 0x01100001u);
    }
    EXPECT_FALSE(isValidUserId(0));
    // The right upper half is not enough: a lower half of zero is no user. The next value has a
    // lower half of 5 but the wrong upper half.
    EXPECT_FALSE(isValidUserId(0x0110000100000000ull));
    EXPECT_FALSE(isValidUserId(0x0120000100000005ull));
}

} // namespace
