/*
 * Encrypts short secrets to printable text and back with OpenSSL's AES-256-GCM. Sealing joins a
 * random nonce, the ciphertext and the tag, in that order, and writes them in Base64 after the
 * prefix; opening cuts the same layout apart and gives out the text only if the tag matches. Both
 * take their key from one cached value, derived on first need from the key file and the device id
 * and kept until Reset.
 */
#include "engine/io/protected_store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/device.h"

namespace eng {

namespace {
constexpr std::string_view kKeyFile = "protected.key";
// Serves as the length of the file's secret, of the SHA-256 digest and of the AES-256 key, so it
// cannot change for one of them alone.
constexpr std::size_t kKeyBytes = 32;
// GCM's default nonce length; the cipher calls below set no other, so the two must stay equal.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Keeps keys derived here apart from any other use of the same key file.
constexpr std::string_view kKeyPurpose = "mahjong protected store v1";

using Key = std::array<unsigned char, kKeyBytes>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One static behind a reference, so that GetKey fills and Reset clears the same value.
std::optional<Key>& Cached() {
    static std::optional<Key> key;
    return key;
}

// The file's random secret, made on first use.
std::optional<std::string> DeviceSecret() {
    const auto path = DataDir::Get() / kKeyFile;
    // A file that is missing or not exactly 32 bytes long counts as no secret and is replaced;
    // values sealed under an earlier secret then no longer open.
    if (auto bytes = ReadFile(path); bytes && bytes->size() == kKeyBytes) return bytes;
    std::string fresh(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
        Log::Error("ProtectedStore.Key: no random source");
        return std::nullopt;
    }
    // A secret that could not be stored is not used, since values sealed with it could not be
    // opened after a restart.
    if (!ReplaceFile(path, fresh, true)) return std::nullopt;
    return fresh;
}

// The key is the SHA-256 of the purpose text, the secret and the device id, with a zero byte
// between them. Changing any part or their order makes every value sealed before unreadable. A
// failure is not cached, so the next call tries again.
std::optional<Key> GetKey() {
    auto& cached = Cached();
    if (cached) return cached;
    const auto secret = DeviceSecret();
    if (!secret) return std::nullopt;
    const std::string id = Device::Id();
    std::string material(kKeyPurpose);
    material.push_back('\0');
    material += *secret;
    material.push_back('\0');
    material += id;
    Key key{};
    unsigned int len = 0;
    if (EVP_Digest(material.data(), material.size(), key.data(), &len, EVP_sha256(), nullptr) != 1 ||
        len != kKeyBytes) {
        return std::nullopt;
    }
    OPENSSL_cleanse(material.data(), material.size());
    cached = key;
    return cached;
}

// Four characters for every three bytes begun: 28 bytes give 4 * 10 = 40. EVP_EncodeBlock also
// writes a closing zero, which lands on the string's own terminator.
std::string Base64(const std::vector<unsigned char>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(3 * (text.size() / 4));
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes; take them off again.
    std::size_t size = static_cast<std::size_t>(n);
    // "QQ==" decodes to three bytes, of which two stand for the padding, leaving one.
    if (text.ends_with("==")) {
        size -= 2;
    } else if (text.ends_with("=")) {
        size -= 1;
    }
    out.resize(size);
    return out;
}
}  // namespace

std::optional<std::string> ProtectedStore::Seal(std::string_view plain) {
    const auto key = GetKey();
    if (!key) {
        Log::Error("ProtectedStore.Seal: no device key");
        return std::nullopt;
    }
    std::vector<unsigned char> out(kNonceBytes + plain.size() + kTagBytes);
    // A nonce must not repeat under the same key in GCM, so each call draws a new one; sealing the
    // same text twice therefore gives different results.
    if (RAND_bytes(out.data(), static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int tail = 0;
    // GCM adds no padding, so the ciphertext is as long as plain and the tag's place is known
    // beforehand. The tag can be fetched only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            out.data() + kNonceBytes + plain.size()) != 1) {
        Log::Error("ProtectedStore.Seal: encryption failed");
        return std::nullopt;
    }
    return std::string(kPrefix) + Base64(out);
}

std::optional<std::string> ProtectedStore::Open(std::string_view sealed) {
    if (!IsSealed(sealed)) return std::nullopt;
    const auto bytes = Unbase64(sealed.substr(kPrefix.size()));
    // An empty text seals to exactly 12 + 16 = 28 bytes, so anything shorter cannot hold a nonce
    // and a tag.
    if (!bytes || bytes->size() < kNonceBytes + kTagBytes) {
        Log::Warning("ProtectedStore.Open: a sealed value is malformed");
        return std::nullopt;
    }
    const auto key = GetKey();
    if (!key) {
        Log::Error("ProtectedStore.Open: no device key");
        return std::nullopt;
    }
    const std::size_t size = bytes->size() - kNonceBytes - kTagBytes;
    std::string plain(size, '\0');
    // Copied because the control call below takes a pointer to non-const data.
    std::array<unsigned char, kTagBytes> tag{};
    std::copy(bytes->end() - kTagBytes, bytes->end(), tag.begin());
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int tail = 0;
    // The tag must be set before the final step, which is the one that checks it. Until that
    // succeeds, plain holds unverified text, which is wiped on failure.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), bytes->data()) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          bytes->data() + kNonceBytes, static_cast<int>(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &tail) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        Log::Warning("ProtectedStore.Open: a sealed value does not open on this device");
        return std::nullopt;
    }
    return plain;
}

// The next Seal or Open derives the key again from the key file found then.
void ProtectedStore::Reset() {
    Cached().reset();
}

}  // namespace eng
