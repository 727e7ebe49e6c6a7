#pragma once

#include <array>
#include <streambuf>
#include <string>

// A stream buffer over a file descriptor that remembers why a write failed. Standard output
// may be a full disk, a closed pipe or /dev/full; a listing cut short there must end the
// command with an error that says so, never exit 0 with part of the output lost.
class CheckedOutput : public std::streambuf {
  public:
    explicit CheckedOutput(int fd) : fd_(fd) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~CheckedOutput() override;
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Why the first failed write failed ("No space left on device"); empty while none failed.
    std::string failure() const;

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool drain();

    int fd_;
    int errno_ = 0;
    std::array<char, 1 << 16> buffer_;
};
