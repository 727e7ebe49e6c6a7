#pragma once

#include <cstddef>

namespace soap {

// How deep an answer may nest before the call ends with a ResponseError. An answer comes from
// outside: a service, or anyone answering in its place, could nest its elements without end,
// and a reader that follows them would run out of stack. Real answers nest a few dozen levels;
// the defaults leave ample room for them while keeping the reader within a megabyte of stack,
// even built with the sanitizers (a few kilobytes a level there).
struct ReadLimits {
    // Objects inside objects, as the contract reads them, references followed included. The
    // contracts' recursive classes (a border's other side, a vehicle's trailers) are the only
    // way past a few dozen levels.
    static constexpr std::size_t kDefaultNesting = 256;
    // Elements inside elements anywhere in the message, whether the contract knows them or not:
    // room for every contract level to be an array item with its element around it.
    static constexpr std::size_t kDefaultXmlDepth = 1024;
    // The largest settings accepted: each level costs the reader stack.
    static constexpr std::size_t kMaxNesting = 1024;
    static constexpr std::size_t kMaxXmlDepth = 8192;

    std::size_t nesting = kDefaultNesting;
    std::size_t xmlDepth = kDefaultXmlDepth;
};

}  // namespace soap
