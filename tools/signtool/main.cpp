// tellaro-sign: signs an installer for the program's update check.
//
//   tellaro-sign keypair <secret-key-file>      writes a new secret key (mode 0600, never overwrites one)
//                                                and prints the public key for [Update] PublicKey
//   tellaro-sign public <secret-key-file>       prints the public key of a secret key file again
//   tellaro-sign sign <secret-key-file> <file>  writes <file>.sig: 64 bytes, Ed25519 over the whole file
//
// The secret key file holds libsodium's 64-byte Ed25519 secret key; it belongs on the signing machine
// only, never into the repository.

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int Usage()
{
    std::fputs("usage: tellaro-sign keypair <secret-key-file>\n"
               "       tellaro-sign public <secret-key-file>\n"
               "       tellaro-sign sign <secret-key-file> <file>\n",
               stderr);
    return 2;
}

// Reads the whole file in 64 KiB chunks and appends each chunk. The vector is cleared only after
// the open succeeds, so a failed open leaves its old contents in place. A read error returns false
// but keeps the bytes read so far, and an empty file gives an empty vector and true.
bool ReadFile(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bytes.clear();
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteNew(const char* path, const unsigned char* bytes, size_t size, mode_t mode, bool replace)
{
    // With replace false, O_EXCL makes open fail if the path already exists, so an existing key is
    // never overwritten; with replace true an existing file is truncated instead. mode only takes
    // effect when the file is newly created.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int fd = ::open(path, flags, mode);
    if (fd < 0)
        return false;
    // A single write call where a short write counts as failure. fsync runs before success is
    // reported so the bytes are on disk, and close is reached on every path after a successful
    // open.
    const bool ok = ::write(fd, bytes, size) == ssize_t(size) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool ReadSecretKey(const char* path, std::vector<unsigned char>& key)
{
    struct stat st {};
    // The permission check only warns when any group or other bit is set. A failing stat is passed
    // over here, and ReadFile then reports the problem.
    if (::stat(path, &st) == 0 && (st.st_mode & 077) != 0)
        std::fprintf(stderr, "warning: %s can be read by other users\n", path);
    // Any other length is rejected, including an empty or missing file.
    if (!ReadFile(path, key) || key.size() != crypto_sign_SECRETKEYBYTES) {
        std::fprintf(stderr, "error: %s is no secret key file (%u bytes expected)\n", path,
                     unsigned(crypto_sign_SECRETKEYBYTES));
        return false;
    }
    return true;
}

void PrintPublicKey(const unsigned char* publicKey)
{
    // The macro's length includes the terminating NUL, so the encoded text fits the buffer and
    // ends properly for printf.
    char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, publicKey, crypto_sign_PUBLICKEYBYTES,
                      sodium_base64_VARIANT_ORIGINAL);
    std::printf("%s\n", text);
}

} // namespace

int main(int argc, char** argv)
{
    // sodium_init must succeed before any other libsodium call, key generation included.
    if (sodium_init() < 0) {
        std::fputs("error: libsodium cannot start\n", stderr);
        return 1;
    }
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const char* keyFile = argv[2];

    // keypair takes exactly one argument; with more, control reaches the Usage call in the else
    // branch below.
    if (command == "keypair" && argc == 3) {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(publicKey, secretKey);
        const bool written = WriteNew(keyFile, secretKey, sizeof secretKey, 0600, false);
        // The stack copy is wiped before the result is checked, so it is cleared on the failure
        // path as well.
        sodium_memzero(secretKey, sizeof secretKey);
        if (!written) {
            // errno comes from whichever of open, write, fsync or close failed.
            std::fprintf(stderr, "error: cannot create %s: %s\n", keyFile, std::strerror(errno));
            return 1;
        }
        // The public key is printed only after the key file exists, so what is printed always
        // matches the stored key.
        PrintPublicKey(publicKey);
        return 0;
    }

    std::vector<unsigned char> secretKey;
    // Only these two argument forms load the key; anything else, such as sign without a file, gets
    // Usage and exit code 2.
    if ((command == "public" && argc == 3) || (command == "sign" && argc == 4)) {
        if (!ReadSecretKey(keyFile, secretKey))
            return 1;
    } else {
        return Usage();
    }
    if (command == "public") {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        // The public key is taken from the 64-byte secret key, so the same key file always prints
        // the same public key.
        crypto_sign_ed25519_sk_to_pk(publicKey, secretKey.data());
        sodium_memzero(secretKey.data(), secretKey.size());
        PrintPublicKey(publicKey);
        return 0;
    }

    const char* file = argv[3];
    std::vector<unsigned char> content;
    if (!ReadFile(file, content)) {
        std::fprintf(stderr, "error: cannot read %s: %s\n", file, std::strerror(errno));
        return 1;
    }
    unsigned char signature[crypto_sign_BYTES];
    // The signature length output is nullptr because a detached Ed25519 signature is always
    // crypto_sign_BYTES long. It covers every byte of content, including an empty file.
    crypto_sign_detached(signature, nullptr, content.data(), content.size(), secretKey.data());
    sodium_memzero(secretKey.data(), secretKey.size());
    const std::string signatureFile = std::string(file) + ".sig";
    // replace is true, so signing again overwrites an earlier .sig; 0644 applies only if the .sig
    // is new.
    if (!WriteNew(signatureFile.c_str(), signature, sizeof signature, 0644, true)) {
        std::fprintf(stderr, "error: cannot write %s: %s\n", signatureFile.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
