/*
 * Computes a SHA-256 digest with OpenSSL over bytes added piece by piece. Each object owns its own
 * context, and copying duplicates the running state, so both copies can go on independently.
 */
#include "platform/ContentDigest.h"

#include <openssl/evp.h>

#include <new>

struct ContentDigest::Context {
    Context() : ctx(EVP_MD_CTX_new())
    {
        if (!ctx) {
            throw std::bad_alloc();
        }
    }
    ~Context() { EVP_MD_CTX_free(ctx); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    EVP_MD_CTX* ctx;
};

ContentDigest::ContentDigest() : m_context(std::make_unique<Context>())
{
    if (EVP_DigestInit_ex(m_context->ctx, EVP_sha256(), nullptr) != 1) {
        throw std::bad_alloc();
    }
}

ContentDigest::ContentDigest(const ContentDigest& other) : m_context(std::make_unique<Context>())
{
    if (EVP_MD_CTX_copy_ex(m_context->ctx, other.m_context->ctx) != 1) {
        throw std::bad_alloc();
    }
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::Add(const void* data, qsizetype size)
{
    // An empty piece changes nothing, and a negative size would turn into a huge one as size_t.
    if (size > 0) {
        EVP_DigestUpdate(m_context->ctx, data, size_t(size));
    }
}

QByteArray ContentDigest::Result() const
{
    // Finalising ends a context's use, so it is done on a copy and more bytes can still be added
    // here afterwards.
    ContentDigest copy(*this);
    QByteArray out(kSize, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy.m_context->ctx, reinterpret_cast<unsigned char*>(out.data()), &length);
    out.resize(int(length));
    return out;
}
