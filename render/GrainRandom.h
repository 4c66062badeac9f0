#pragma once

#include <cstdint>

// The generator of the clock-seeded scatter: PCG32 (a 64-bit linear congruential state whose
// output is permuted by a shift and a rotation, O'Neill's XSH RR). Every fill of every redraw
// seeds a new one, so its state must be cheap to make: two words, where std::mt19937 fills and
// twists 624. Its 32-bit numbers pass the statistical test batteries, which is all the scatter
// asks of them (uniform positions, sprites and shades). A URBG, usable with <random>.
class GrainRandom
{
public:
    using result_type = std::uint32_t;

    // `stream` picks one of 2^63 independent sequences.
    explicit GrainRandom(std::uint64_t seed, std::uint64_t stream = 0)
        : m_increment((stream << 1) | 1u)
    {
        (*this)();
        m_state += seed;
        (*this)();
    }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }

    result_type operator()()
    {
        const std::uint64_t old = m_state;
        m_state = old * 6364136223846793005u + m_increment;
        const auto shifted = std::uint32_t(((old >> 18) ^ old) >> 27);
        const auto rotation = unsigned(old >> 59);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    bool operator==(const GrainRandom &) const = default;

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment;
};
