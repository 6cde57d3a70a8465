#pragma once

// Reads choices from a fuzzer's input: each call takes the next bytes, and an exhausted input answers 0, so
// every input, however short, means something.

#include <cstddef>
#include <cstdint>

class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size)
        : m_pos(data)
        , m_end(data + size) {}

    bool empty() const { return m_pos == m_end; }
    std::uint8_t U8() { return m_pos == m_end ? 0 : *m_pos++; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(U16()) | (static_cast<std::uint32_t>(U16()) << 16); }
    // A number below `n` (0 when n is 0), from as few bytes as `n` needs.
    std::size_t Below(std::size_t n) {
        if (n == 0)
            return 0;
        return (n <= 256 ? U8() : n <= 65536 ? U16() : U32()) % n;
    }
    bool Bit() { return U8() & 1; }

private:
    const std::uint8_t* m_pos;
    const std::uint8_t* m_end;
};

// A small, fast generator for record contents: the input chooses the seed, not every byte.
class TSplitMix {
public:
    explicit TSplitMix(std::uint64_t seed)
        : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
    template <class T>
    void Fill(T& value) {
        auto* p = reinterpret_cast<std::uint8_t*>(&value);
        for (std::size_t i = 0; i < sizeof(T); i += 8) {
            const std::uint64_t v = Next();
            for (std::size_t k = 0; k < 8 && i + k < sizeof(T); ++k)
                p[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }

private:
    std::uint64_t m_state;
};
