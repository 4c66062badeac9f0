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
        m_state = old * Multiplier + m_increment;
        return Output(old);
    }

    // Steps back over the last number drawn and returns it: calls of previous() give the
    // numbers of operator() in reverse order, each at the cost of one, so that a sequence can
    // be walked from its end as cheaply as from its start.
    result_type previous()
    {
        m_state = (m_state - m_increment) * InverseMultiplier;
        return Output(m_state);
    }

    // Moves on by `delta` numbers, as that many calls would, in about 2 log2(delta) steps
    // (Brown's jump for linear congruential generators): drawing can start anywhere in the
    // sequence, so that threads can draw consecutive parts of it side by side.
    void advance(std::uint64_t delta)
    {
        std::uint64_t multiplier = Multiplier, increment = m_increment;
        std::uint64_t totalMultiplier = 1, totalIncrement = 0;
        for (; delta > 0; delta >>= 1) {
            if (delta & 1u) {
                totalMultiplier *= multiplier;
                totalIncrement = totalIncrement * multiplier + increment;
            }
            increment = (multiplier + 1) * increment;
            multiplier *= multiplier;
        }
        m_state = totalMultiplier * m_state + totalIncrement;
    }

    bool operator==(const GrainRandom &) const = default;

private:
    static result_type Output(std::uint64_t state)
    {
        const auto shifted = std::uint32_t(((state >> 18) ^ state) >> 27);
        const auto rotation = unsigned(state >> 59);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    static constexpr std::uint64_t Multiplier = 6364136223846793005u;
    // Multiplier x InverseMultiplier = 1 modulo 2^64: the multiplier is odd.
    static constexpr std::uint64_t InverseMultiplier = 13877824140714322085u;
    static_assert(Multiplier * InverseMultiplier == 1u);
    std::uint64_t m_state = 0;
    std::uint64_t m_increment;
};
