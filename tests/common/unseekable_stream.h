// A stream buffer over bytes that cannot tell how much is left, as a socket
// or a pipe: for tests of readers that size what they read by the stream.
#pragma once

#include <streambuf>
#include <string>
#include <utility>

class UnseekableBuf : public std::streambuf {
public:
    explicit UnseekableBuf(std::string bytes) : m_bytes(std::move(bytes)) {
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};
