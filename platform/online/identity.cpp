/*
 * Loads or creates the player's key pair in the save folder, derives the player's id from it, and
 * reads the friends list kept beside it. Identity::open() starts libsodium, makes and checks the
 * folder, reads or writes the key file, and reads the friends last. Both files pass through
 * readSmallFile(), which checks who may change them before reading, and then through parsers built
 * on forEachLine() and firstWord(). Afterwards signing and friend lookups work from memory, and
 * rereadFriends() is the one method that changes the object.
 */
#include "platform/online/identity.h"

#include "platform/files/whole_file_write.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::online {

namespace {

constexpr uint64_t individualUserBits = 0x0110000100000000ull;
// Both files are a few lines; anything far larger is not ours.
constexpr size_t maxIdentityFileBytes = 64 * 1024;
constexpr size_t maxFriendsFileBytes = 1024 * 1024;

// Takes capitals too, though toHex() writes lowercase, so a key typed by hand in either case reads
// the same. -1 marks any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Needs exactly two digits a byte, with no spaces: "1f" gives 1 * 16 + 15 = 31. On failure out may
// be partly filled, so callers must drop it.
template <size_t N>
bool parseHex(std::string_view text, std::array<uint8_t, N>& out)
{
    if (text.size() != N * 2)
        return false;
    for (size_t i = 0; i < N; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = uint8_t(high * 16 + low);
    }
    return true;
}

// Dropping '\r' lets files with Windows line ends read the same. The result is a view into the
// caller's text, which must outlive it.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word (up to a space or tab) of s.
std::string_view firstWord(std::string_view& s)
{
    // Both halves come back trimmed: "name  Ann Lee" gives "name" and leaves "Ann Lee". With
    // nothing left the word is empty, so callers can ask for several words and test them
    // afterwards.
    s = trim(s);
    size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t')
        ++end;
    std::string_view word = s.substr(0, end);
    s = trim(s.substr(end));
    return word;
}

// A closing newline adds no extra line, but empty lines in between are passed on: "a\n\nb\n" gives
// "a", "" and "b". The line numbers in parseFriendsList() rely on this.
template <typename Line>
void forEachLine(std::string_view text, Line line)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

enum class ReadResult { ok, missing, failed, othersMayWrite };

// Whether someone but the player (and the system's administrator) may
// change what the file or folder holds: then a key or a friend in it may be
// anybody's, as for ssh's authorized keys.
bool othersMayChange(const struct stat& info)
{
    // Write permission and ownership decide; read permission plays no part. The player's own file
    // passes with mode 0644 and fails with 0664.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (info.st_uid != getuid() && info.st_uid != 0);
}

std::string tellWhatToChange(const std::string& path, const struct stat& info, const char* what)
{
    const std::string fix = info.st_uid != getuid() && info.st_uid != 0
                                ? "make it yours (chown) and let only you change it (chmod go-w \"" + path + "\")"
                                : "let only you change it (chmod go-w \"" + path + "\")";
    return path + ": other users can change this " + what + ", so it is not trusted. To use it, " + fix + ".";
}

// With tighten, a file others may read is made its owner's alone (tooOpen).
// A file others may change is not read, and `refusal` says what to change.
// The file's permissions, once read, go to mode when given.
ReadResult readSmallFile(const std::string& path, size_t limit, std::string& out, bool tighten, bool& tooOpen,
                         std::string& refusal, mode_t* mode = nullptr)
{
    // With O_NOFOLLOW a symbolic link in the file's place fails to open, and so counts as failed,
    // not missing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a file that does not exist may count as missing, because open() answers that with a new
    // identity. A file that is there but denied must be failed, or the player's key would be
    // replaced.
    if (fd < 0)
        return errno == ENOENT ? ReadResult::missing : ReadResult::failed;
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is changed in between.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > limit) {
        ::close(fd);
        return ReadResult::failed;
    }
    if (othersMayChange(info)) {
        ::close(fd);
        refusal = tellWhatToChange(path, info, "file");
        return ReadResult::othersMayWrite;
    }
    tooOpen = tighten && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    if (tooOpen)
        fchmod(fd, S_IRUSR | S_IWUSR);
    // Lets the caller write the file again without widening its permissions: 0644 with tighten
    // gives 0600, while 0400 stays 0400.
    if (mode)
        *mode = tooOpen ? S_IRUSR | S_IWUSR : info.st_mode & S_IRWXU;
    out.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::failed;
        }
        if (n == 0)
            break;
        out.append(buffer, size_t(n));
        // Checked again while reading, since the file may have grown after fstat().
        if (out.size() > limit) {
            ::close(fd);
            return ReadResult::failed;
        }
    }
    ::close(fd);
    return ReadResult::ok;
}

// Empty when the account has no entry or the entry does not fit the buffer; cleanPersonaName()
// then makes it "Player".
std::string loginName()
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

} // namespace

std::string toHex(const std::array<uint8_t, 32>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

uint64_t userIdFromPublicKey(const PublicKey& key)
{
    std::array<uint8_t, 32> hash{};
    crypto_generichash(hash.data(), hash.size(), key.data(), key.size(), nullptr, 0);
    // Built by shifts, so the id is the same on machines of either byte order: hash bytes 2a 01 00
    // 00 give account 0x12a and id 0x011000010000012a.
    uint32_t account = uint32_t(hash[0]) | uint32_t(hash[1]) << 8 | uint32_t(hash[2]) << 16 | uint32_t(hash[3]) << 24;
    if (account == 0)
        account = 1;
    return individualUserBits | account;
}

bool isValidUserId(uint64_t id)
{
    return (id & 0xFFFFFFFF00000000ull) == individualUserBits && (id & 0xFFFFFFFFull) != 0;
}

std::string cleanPersonaName(std::string_view name)
{
    std::string kept;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // dropped. Line breaks fall below 32, so a cleaned name always fits on one line of the
    // identity file.
    for (char c : name)
        if (uint8_t(c) >= 32 && c != 127)
            kept += c;
    std::string clean(trim(kept));
    if (clean.size() > 32) {
        // With 31 letters and then a two-byte character, byte 32 is a continuation byte, so end
        // steps back to 31 and the whole character goes. The second trim removes a space the cut
        // may leave at the end.
        size_t end = 32;
        // Back to the start of a UTF-8 sequence.
        while (end > 0 && (uint8_t(clean[end]) & 0xC0) == 0x80)
            --end;
        clean = std::string(trim(std::string_view(clean).substr(0, end)));
    }
    return clean.empty() ? std::string("Player") : clean;
}

std::optional<IdentityRecord> parseIdentityFile(std::string_view text)
{
    IdentityRecord record;
    bool haveName = false, haveSeed = false, haveFormat = false, damaged = false;
    // The first line of each kind counts and later ones are ignored. Damage is gathered in one
    // flag and judged after the last line, since the lines may come in any order.
    forEachLine(text, [&](std::string_view line) {
        std::string_view rest = line;
        const std::string_view key = firstWord(rest);
        if (key == "format" && !haveFormat) {
            haveFormat = true;
            // Files without the line are of format 1: a line never says so.
            int32_t format = 0;
            // Six digits at most keep the number within int32_t; anything longer, empty or not all
            // digits is damage.
            damaged |= rest.empty() || rest.size() > 6;
            for (char c : rest.substr(0, 6))
                if (c >= '0' && c <= '9')
                    format = format * 10 + (c - '0');
                else
                    damaged = true;
            // "format 1" is refused, as only files without the line are of that format. A higher
            // number than ours is accepted, and open() then leaves the file as it is.
            damaged |= format < identityFileFormat;
            record.format = format;
        } else if (key == "name" && !haveName) {
            record.personaName = cleanPersonaName(rest);
            haveName = true;
        } else if (key == "seed" && !haveSeed) {
            haveSeed = true;
            damaged |= !parseHex(rest, record.seed);
        } else if (key == "public" && !record.publicKey) {
            // Set before parsing, so a bad first key still counts as the one present and a later
            // line cannot replace it.
            record.publicKey.emplace();
            damaged |= !parseHex(rest, *record.publicKey);
        }
    });
    if (!haveName || !haveSeed || damaged || (haveFormat && !record.publicKey))
        return std::nullopt;
    return record;
}

std::string formatIdentityFile(const IdentityRecord& record)
{
    std::string text;
    if (record.publicKey)
        text = "format " + std::to_string(identityFileFormat) + "\n";
    // Cleaned again here, so a line break in a name cannot start a line of its own, such as a
    // second seed.
    text += "name " + cleanPersonaName(record.personaName) + "\nseed " + toHex(record.seed) + "\n";
    if (record.publicKey)
        text += "public " + toHex(*record.publicKey) + "\n";
    return text;
}

namespace {

// One friend's line, without the comment and blank-line cases.
std::optional<Friend> parseFriendLine(std::string_view line)
{
    std::string_view rest = line;
    Friend entry;
    if (!parseHex(firstWord(rest), entry.publicKey))
        return std::nullopt;
    const std::string_view host = firstWord(rest);
    const std::string_view portText = firstWord(rest);
    // Five digits at most keep the port sum at 99999 or less, so it cannot overflow before the
    // range check below.
    if (host.empty() || host.size() > 255 || portText.empty() || portText.size() > 5)
        return std::nullopt;
    uint32_t port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + uint32_t(c - '0');
    }
    if (port == 0 || port > 65535)
        return std::nullopt;
    entry.host = std::string(host);
    entry.port = uint16_t(port);
    // The name may hold spaces, being all that is left of the line; a line without one gets
    // "Player".
    entry.name = cleanPersonaName(rest);
    entry.id = userIdFromPublicKey(entry.publicKey);
    return entry;
}

} // namespace

std::vector<Friend> parseFriendsList(std::string_view text, std::vector<int32_t>* unreadLines)
{
    std::vector<Friend> friends;
    int32_t number = 0;
    forEachLine(text, [&](std::string_view line) {
        // Counted before anything is skipped, so the numbers match what the player sees in a text
        // editor.
        ++number;
        std::string_view rest = line;
        const std::string_view keyText = firstWord(rest);
        if (keyText.empty() || keyText.front() == '#')
            return;
        std::optional<Friend> entry = parseFriendLine(line);
        if (!entry) {
            if (unreadLines)
                unreadLines->push_back(number);
            return;
        }
        // The first line for a key wins. A repeat is well formed, so it is left out without being
        // reported as unread.
        for (const Friend& known : friends)
            if (known.publicKey == entry->publicKey)
                return;
        friends.push_back(std::move(*entry));
    });
    return friends;
}

std::unique_ptr<Identity> Identity::open(const std::string& folder, std::string& error)
{
    // Must come before any other libsodium call. It returns 1 when the library is already started,
    // so only a negative result is a failure.
    if (sodium_init() < 0) {
        error = "Dravenmoor's encryption could not start. Install the game again, then start it.";
        return nullptr;
    }
    // Makes the last folder of the path only; a missing parent is an error. EEXIST may also mean a
    // plain file of that name, which the check below catches.
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = "The save folder " + folder + " cannot be made (" + std::strerror(errno) +
                "). Make room on the disk, or let Dravenmoor write to its folder, then start it again.";
        return nullptr;
    }
    // Whoever may change the folder may put their own identity or friends
    // file in it, whatever the files' own permissions say.
    struct stat folderInfo {};
    // stat() follows symbolic links, so the save folder itself may be a link, unlike the files in
    // it.
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
        error = folder + ": not a folder";
        return nullptr;
    }
    if (othersMayChange(folderInfo)) {
        error = tellWhatToChange(folder, folderInfo, "folder");
        return nullptr;
    }
    const std::string path = folder + "/" + keyFileName;
    std::string text;
    bool tooOpen = false;
    mode_t mode = S_IRUSR | S_IWUSR;
    IdentityRecord record;
    // The constructor is private, so std::make_unique could not call it. Each early return
    // destroys this object, and its destructor wipes the secret key.
    std::unique_ptr<Identity> identity(new Identity);
    switch (readSmallFile(path, maxIdentityFileBytes, text, true, tooOpen, error, &mode)) {
    case ReadResult::othersMayWrite:
        return nullptr;
    case ReadResult::failed:
        error = "Your player identity, " + path +
                ", cannot be read. Let your user account read the file, then start Dravenmoor again.";
        return nullptr;
    case ReadResult::missing:
        // The seed is all that has to be kept: the same seed makes the same key pair at each
        // start. It is saved before the identity is used, and a failed save returns null, so
        // nobody plays under an id that would be gone at the next start.
        randombytes_buf(record.seed.data(), record.seed.size());
        record.personaName = cleanPersonaName(loginName());
        crypto_sign_seed_keypair(identity->publicKey_.data(), identity->secretKey_.data(), record.seed.data());
        record.publicKey = identity->publicKey_;
        if (!writeWholeFile(path, formatIdentityFile(record), S_IRUSR | S_IWUSR)) {
            sodium_memzero(record.seed.data(), record.seed.size());
            error = "A new player identity cannot be saved as " + path +
                    ": the disk may be full, or the folder read-only. Make room on the disk, or let Dravenmoor "
                    "write to the folder, then start it again.";
            return nullptr;
        }
        std::printf("new identity in %s\n", path.c_str());
        break;
    case ReadResult::ok: {
        auto parsed = parseIdentityFile(text);
        // The text holds the seed in hex; the parsed record has its own copy, so the text can be
        // wiped at once.
        sodium_memzero(text.data(), text.size());
        if (parsed)
            crypto_sign_seed_keypair(identity->publicKey_.data(), identity->secretKey_.data(), parsed->seed.data());
        // The key pair is made before this test because the stored public key is compared with the
        // one the seed gives. An older file without a public key has nothing to compare, and its
        // seed is taken as it stands.
        if (!parsed || (parsed->publicKey && *parsed->publicKey != identity->publicKey_)) {
            if (parsed)
                sodium_memzero(parsed->seed.data(), parsed->seed.size());
            error = "Your player identity, " + path +
                    ", is damaged. It is kept as it is, since your friends know you by it. To play with a new "
                    "identity, move the file out of the folder, then start Dravenmoor again.";
            return nullptr;
        }
        record = *parsed;
        sodium_memzero(parsed->seed.data(), parsed->seed.size());
        if (tooOpen)
            std::printf("%s: others could read it; now its owner alone can\n", path.c_str());
        if (record.format < identityFileFormat) {
            // Until it has the key and the format line, losing a line or a
            // digit would open as another player.
            record.publicKey = identity->publicKey_;
            std::string upgraded = formatIdentityFile(record);
            // Failing here does not stop the start: the keys are already made, and the file still
            // lacks its format line, so the next start tries again.
            if (writeWholeFile(path, upgraded, mode))
                std::printf("%s: its public key is now kept beside its seed\n", path.c_str());
            else
                std::printf("%s cannot be written again with its public key; it is read as it is until it can "
                            "be\n", path.c_str());
            sodium_memzero(upgraded.data(), upgraded.size());
        }
        break;
    }
    }
    // Output to a pipe or file is buffered, so without this the messages above could appear much
    // later.
    std::fflush(stdout);

    identity->folder_ = folder;
    identity->personaName_ = record.personaName;
    // The seed is no longer needed: sign() works from secretKey_ alone.
    sodium_memzero(record.seed.data(), record.seed.size());
    identity->userId_ = userIdFromPublicKey(identity->publicKey_);
    // Needs folder_, set above. Trouble with the friends file does not fail open(); it shows in
    // unreadFriendLines() or friendsRefusal().
    identity->rereadFriends();
    return identity;
}

Identity::~Identity()
{
    sodium_memzero(secretKey_.data(), secretKey_.size());
}

Signature Identity::sign(const uint8_t* message, size_t size) const
{
    Signature signature{};
    // The length pointer is null because an Ed25519 signature is always 64 bytes.
    crypto_sign_detached(signature.data(), nullptr, message, size, secretKey_.data());
    return signature;
}

bool Identity::verify(const PublicKey& key, const uint8_t* message, size_t size, const Signature& signature)
{
    // libsodium returns 0 for a valid signature and -1 otherwise.
    return crypto_sign_verify_detached(signature.data(), message, size, key.data()) == 0;
}

void Identity::rereadFriends()
{
    std::string text;
    bool tooOpen = false;
    // Cleared before reading, so a failed read leaves an empty list, not the old one. Pointers
    // from findFriend() and references to entries end here.
    friends_.clear();
    unreadFriendLines_.clear();
    friendsRefusal_.clear();
    // Passes false for tighten: the list holds public keys, so others may read it and its
    // permissions are left alone.
    switch (readSmallFile(folder_ + "/" + friendsFileName, maxFriendsFileBytes, text, false, tooOpen,
                          friendsRefusal_)) {
    case ReadResult::ok:
        friends_ = parseFriendsList(text, &unreadFriendLines_);
        break;
    case ReadResult::missing:
        break;
    case ReadResult::othersMayWrite:
        // Added to the text readSmallFile() has just put there.
        friendsRefusal_ += " Until then nobody is listed as a friend.";
        break;
    default:
        // Real lines count from 1, so 0 cannot be mistaken for one.
        unreadFriendLines_.push_back(0);
    }
}

// The result points into friends_, so it must not be kept across rereadFriends(). Null when no
// friend has the id.
const Friend* Identity::findFriend(uint64_t id) const
{
    for (const Friend& entry : friends_)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace platform::online
