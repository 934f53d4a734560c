/*
 * Turns numeric passwords into 32-bit words and compares words and texts. Each word mixes the user
 * number, the position and a symbol, which is a digit or the filler, so the same digit gives
 * different words at different places. ScrambleDigits returns as many words as there are digits;
 * ScramblePassword fills the whole record.
 */
#include "protocol/PasswordScramble.h"

namespace {

constexpr uint32_t kSeed = 0x6D2B79F5u;
constexpr uint32_t kUserMul = 0x9E3779B1u;
constexpr uint32_t kPosMul = 0x85EBCA77u;
constexpr uint32_t kSymbolMul = 0xC2B2AE3Du;
// Lies just past the digits 0-9, so a filler word differs from every digit's word at the same user
// and position.
constexpr uint32_t kFillerSymbol = 10;

// A bijection of 32-bit words that spreads every input bit over the output.
uint32_t Mix(uint32_t x) {
  // Each step can be undone: a shifted xor loses nothing, and an odd factor is invertible modulo
  // 2^32. An even factor would let two inputs meet in one word.
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

uint32_t Word(uint32_t user, int position, uint32_t symbol) {
  // The symbol is raised by one so that digit 0 also contributes a term. The products wrap modulo
  // 2^32, as unsigned arithmetic allows.
  uint32_t x = kSeed ^ (user * kUserMul) ^ (static_cast<uint32_t>(position) * kPosMul) ^ ((symbol + 1) * kSymbolMul);
  return Mix(x);
}

}  // namespace

uint32_t ScrambleDigit(uint32_t user, int position, int digit) {
  // The remainder keeps a digit off the filler symbol: 10 would count as 0.
  return Word(user, position, static_cast<uint32_t>(digit) % 10);
}

uint32_t ScrambleFiller(uint32_t user, int position) { return Word(user, position, kFillerSymbol); }

bool IsDigitPassword(const std::string& password) {
  // An empty text passes this and the loop, so it is a valid password of no digits.
  if (password.size() > static_cast<size_t>(kPasswordWords)) return false;
  for (char c : password)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ScrambleDigits(const std::string& password, uint32_t user, std::vector<uint32_t>* words) {
  if (!IsDigitPassword(password) || !words) return false;
  // Cleared after the checks, so a refused password leaves the caller's words as they were.
  words->clear();
  for (size_t i = 0; i < password.size(); ++i)
    words->push_back(ScrambleDigit(user, static_cast<int>(i), password[i] - '0'));
  return true;
}

bool ScramblePassword(const std::string& password, uint32_t user, ScrambledPassword* words) {
  if (!IsDigitPassword(password) || !words) return false;
  // For "12", words 0 and 1 come from the digits and words 2 to 19 are filler.
  for (int i = 0; i < kPasswordWords; ++i) {
    size_t pos = static_cast<size_t>(i);
    (*words)[pos] = pos < password.size() ? ScrambleDigit(user, i, password[pos] - '0') : ScrambleFiller(user, i);
  }
  return true;
}

bool WordsEqual(const uint32_t* a, const uint32_t* b, size_t n) {
  uint32_t diff = 0;
  // Differences gather in diff, so one unequal bit anywhere leaves it nonzero; with n at 0 the two
  // sides count as equal.
  for (size_t i = 0; i < n; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

bool TextEqual(const std::string& a, const std::string& b) {
  size_t n = a.size() > b.size() ? a.size() : b.size();
  // The length has to count by itself, because the shorter text is padded with zeros below and
  // would otherwise equal the same text followed by zero bytes.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
    unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    diff |= ca ^ cb;
  }
  return diff == 0;
}
