/*
 * Hashes the bytes in one OpenSSL call and spells each digest byte as two hex digits, high half
 * first: 0xAF becomes "af", and 16 bytes become 32 characters.
 */
#include "engine/io/md5.h"

#include <openssl/evp.h>

namespace eng {

std::string Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::size_t{len} * 2);
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

}  // namespace eng
