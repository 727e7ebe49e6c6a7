#include "apps/erpctl/checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

CheckedOutput::~CheckedOutput() {
    drain();
}

std::string CheckedOutput::failure() const {
    return errno_ ? std::strerror(errno_) : "";
}

// Writes out what the buffer holds; after a failure it writes nothing more, so that the
// output never goes on with a hole in it.
bool CheckedOutput::drain() {
    const char* at = pbase();
    while (errno_ == 0 && at < pptr()) {
        const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
        if (n > 0) {
            at += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            errno_ = n < 0 ? errno : EIO;
        }
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return errno_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CheckedOutput::sync() {
    return drain() ? 0 : -1;
}
