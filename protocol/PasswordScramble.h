// The digit scramble of the password stores: every digit position of a
// numeric password becomes one 32-bit word that depends on the digit, its
// position and the user number. Client and simulator use these functions
// alone; docs/password-scramble.md defines the scheme.
//
// The scramble keeps passwords out of the files in clear; it is not a
// one-way hash (a password of at most 12 digits could not be protected by
// one anyway): the files stay readable by their owner only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kPasswordWords = 20;      // words of a PasswordRecord
constexpr int kMaxPasswordDigits = 12;  // digits a user can type

using ScrambledPassword = std::array<uint32_t, kPasswordWords>;

// Word of digit 0-9 at position 0-19 for a user number.
uint32_t ScrambleDigit(uint32_t user, int position, int digit);
// Word of a position after the last digit.
uint32_t ScrambleFiller(uint32_t user, int position);

// True when the text is 0 to 20 decimal digits.
bool IsDigitPassword(const std::string& password);

// The words of the digits only (the counted-word files). False for a text
// that is not IsDigitPassword.
bool ScrambleDigits(const std::string& password, uint32_t user, std::vector<uint32_t>* words);
// All 20 words: the digits' words, then filler words.
bool ScramblePassword(const std::string& password, uint32_t user, ScrambledPassword* words);

// Compares n words without stopping at the first difference.
bool WordsEqual(const uint32_t* a, const uint32_t* b, size_t n);
// Compares two texts in time that depends only on their lengths.
bool TextEqual(const std::string& a, const std::string& b);
