#pragma once
// The SHA-256 of bytes given in pieces: a file's fingerprint, so that a
// reader can tell whether a single bit of it changed.
#include <QByteArray>

#include <memory>

class ContentDigest {
public:
    static constexpr int kSize = 32;

    ContentDigest();
    ContentDigest(const ContentDigest& other);
    ContentDigest& operator=(const ContentDigest&) = delete;
    ~ContentDigest();

    void Add(const void* data, qsizetype size);
    // Of everything added so far; more may be added afterwards.
    QByteArray Result() const;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
